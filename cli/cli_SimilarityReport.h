#pragma once
// How similarity hints are shown: a line per pair for the terminal, a CSV table, and an HTML
// section (a table of pairs, then each pair's two sources side by side with the shared
// fragments lit in matching colours and numbers) that stands alone as a page or closes the
// grade report.

#include <string>
#include <vector>

#include "cli_Reports.h"
#include "vlm_Similarity.h"

// A compared submission as reports show it.
struct TComparedFile {
    std::string Name;   // UTF-8, as the reports name it
    std::string Source; // UTF-8; empty: no side-by-side view
};

struct TSimilarityFindings {
    std::vector<TComparedFile> Files;
    std::vector<TSimilarPair> Pairs; // indexes into Files, the highest score first
    double Threshold = DefaultSimilarityThreshold;
    size_t PairsInAll = 0; // that reached the threshold; more than Pairs when they were too many
};

// The pairs shown side by side, the highest first; the table lists every pair. A class of
// many copies of one model solution would otherwise give a page of hundreds of megabytes.
constexpr size_t SideBySidePairs = 100;

std::string PercentOf(double score);

// "87 %  anna.vlm ~ petr.vlm  (120 shared tokens of 140 and 150, 3 fragments)" per pair.
std::vector<std::string> SimilarityLines(const TSimilarityFindings &findings);
std::string SimilarityCsv(const TSimilarityFindings &findings, bool spreadsheet);
std::string SimilarityHtmlSection(const TSimilarityFindings &findings, TReportLanguage language);
std::string SimilarityHtmlPage(const std::string &title, const TSimilarityFindings &findings,
                               TReportLanguage language);
