#pragma once
// Judging algorithms against a case file: each one checked once, then each case run in a
// child process (cli_Child) that is fenced in as if it were the run's own, all of it spread
// over several threads. What a case
// gave is compared line by line with what it expects. The test and grade commands present
// the outcome; nothing here prints.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vlm_CaseJudging.h"
#include "vlm_Similarity.h"
#include "vlm_TestCases.h"

// What the grader keeps of a run's output for the reports; beyond it only the amount is kept.
constexpr size_t KeptOutputBytes = 16 * 1024;
constexpr size_t KeptErrorBytes = 4 * 1024;

struct TCaseOutcome {
    TCaseVerdict Verdict = cvCrashed;
    std::string Reason;              // one line: the first difference, the error, the limit
    std::vector<std::string> Output; // the lines it wrote (UTF-8), at most KeptOutputBytes
    size_t OutputLines = 0;          // how many lines it wrote in all
    size_t OutputBytes = 0;          // and how many bytes
    std::string Errors;              // what it wrote on stderr, the path shortened to the name
    double Seconds = 0;

    bool OutputCut() const { return Output.size() < OutputLines; }
};

struct TSubmission {
    std::string Name; // the file name, as reports show it
    std::string Path;
    bool Unreadable = false;         // the file could not be read at all
    std::string CheckError;          // the check's error lines ("NAME:LINE:COL: error ..."), else empty
    std::vector<TCaseOutcome> Cases; // one per case when it compiled, else empty

    std::string Source; // the algorithm as UTF-8, for the reports (cut at 64 KB)

    std::string Student;              // whose it is: the file's name without "(N).vlm", or the folder's
    std::vector<std::string> Earlier; // the student's earlier files, not graded, oldest first

    bool Compiled() const { return !Unreadable && CheckError.empty(); }
    int Passed() const;
    // The points of the cases it passed.
    double Score(const TTestSuite &suite) const;
    // The index of the first case that did not pass, or -1.
    int FirstFailing() const;
};

// A file of the folder that was not graded, and why ("a folder", "not a .vlm file", ...).
struct TNotGraded {
    std::string Name;
    std::string Reason;
};

// Everything a grading came to, for every report and for a window that shows it: the cases,
// each graded submission with every case's outcome, and what was left out with its reason.
struct TGrading {
    std::string Title; // the case file's name
    TTestSuite Suite;
    std::vector<TSubmission> Submissions; // sorted by name as people sort (Czech rules)
    std::vector<TNotGraded> NotGraded;
    // The pairs of submissions whose programs are alike (indexes into Submissions), when the
    // grading compared them.
    std::optional<std::vector<TSimilarPair>> Similar;
    double SimilarityThreshold = DefaultSimilarityThreshold;
    size_t SimilarPairsInAll = 0; // that reached the threshold; Similar keeps the highest
};

// What a failed case came to, in one line: "time limit: 2 s", "output line 3: expected ...".
std::string OutcomeText(const TCaseOutcome &outcome);

// The score as "7.5 of 9 (83 %)".
std::string ScoreText(double score, double total);
std::string PointsText(double points);

struct TJudgeOptions {
    std::vector<std::string> RunOptions; // vocabulary and language options for every child
    uint64_t MemoryBytes = 512ull << 20; // what a run's values may take
    unsigned Jobs = 0;                   // 0: one per core
    // Called after each finished run with the number done and the number of all runs, from
    // the thread that finished it (calls never overlap).
    std::function<void(size_t done, size_t total)> Progress;
};

// Judges every submission against every case of `suite`, filling their outcomes.
void JudgeSubmissions(const TJudgeOptions &options, const TTestSuite &suite,
                      std::vector<TSubmission> &submissions);
