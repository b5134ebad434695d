#pragma once
// The own texts of the pages a teacher reads about a class beside the grade report (the
// similarity hints) and hands back (the feedback pages), English and Czech like the grade
// report's; a language file whose [Language] says Locale=cs picks Czech.

#include <string>

#include "cli_Reports.h"
#include "vlm_CaseJudging.h"

enum TClassText {
    ctSimilarTitle,    // the heading of the similarity hints
    ctSimilarIntro,    // what the scores mean; %1 the threshold in percent
    ctNoSimilarPair,   // no pair at or above the threshold; %1 the threshold
    ctScore,           // a pair's score
    ctFirst,           // the first submission of a pair
    ctSecond,          // the second
    ctSharedTokens,    // tokens in shared fragments
    ctFragments,       // how many fragments
    ctSharedLit,       // the legend of the side-by-side view
    ctFirstPairsShown, // only the first %1 of %2 pairs are shown side by side
    ctHighestListed,   // %1 pairs reached the threshold, the highest %2 are listed
    ctFeedbackTitle,   // "Feedback"
    ctTask,            // the case file
    ctGradedFile,      // the file that was graded
    ctEarlierFiles,    // the student's earlier files, not graded
    ctYourScore,       // the score
    ctCase,            // a case's name
    ctPoints,          // its points
    ctResult,          // its verdict
    ctHiddenCase,      // a hidden case: only its name and verdict are shown
    ctInput,           // the case's input
    ctExpected,        // what it expects
    ctYourOutput,      // what the submission wrote
    ctWhy,             // the first difference, the error, the limit
    ctDoesNotCompile,  // the check failed
    ctNoInput,         // a case without input
    ctNoOutput,        // a run that wrote nothing
    ctPointsOf,        // "%1 of %2 points (%3 %)"
    ctClassTextCount
};

std::string ClassText(TClassText text, TReportLanguage language);

// A verdict in the page's language ("passed", "prošel", ...).
std::string VerdictIn(TCaseVerdict verdict, TReportLanguage language);

// `text` with %1, %2, %3 replaced.
std::string Filled(std::string text, const std::string &a, const std::string &b = "",
                   const std::string &c = "");
