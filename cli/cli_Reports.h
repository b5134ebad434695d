#pragma once
// The three reports of a grading, each as the text of its file: a CSV table (one row per
// submission, a column per case), one self-contained HTML page (a class matrix, then each
// student's failing cases with an aligned diff and the source), and JUnit XML for CI systems
// and classroom services. All of them are UTF-8; every text that comes from a submission has
// its control characters shown as signs, and inputs and outputs are cut at a stated size.

#include <string>

#include "cli_Judge.h"

enum TReportLanguage { rlEnglish, rlCzech };

struct TReportOptions {
    bool Spreadsheet = false; // CSV with a byte order mark, semicolons and decimal commas
    TReportLanguage Language = rlEnglish;
};

// The language of the reports' own texts: Czech when the language file says Locale=cs.
TReportLanguage ReportLanguage(const std::string &languageFile);

// What reports show of an input or an output: the first lines up to this many, or bytes.
constexpr size_t ShownLines = 100;
constexpr size_t ShownBytes = 8 * 1024;

// A CSV cell: control characters as signs, quoted when it needs it, and never a formula.
std::string CsvField(const std::string &raw, char separator);

std::string CsvReport(const TGrading &grading, const TReportOptions &options);
std::string HtmlReport(const TGrading &grading, const TReportOptions &options);
std::string JunitReport(const TGrading &grading);
