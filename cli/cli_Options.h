#pragma once
// The command line of velmora-cli, taken apart: the command, its options and its operands.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vlm_Drawing.h"

enum TCliCommand {
    ccmCheck,
    ccmRun,
    ccmFormat,
    ccmTranslate,
    ccmIni,
    ccmTest,
    ccmGrade,
    ccmCases,
    ccmExport,
    ccmGrowth,
    ccmDraw,
    ccmSimilar,
    ccmHelp,
    ccmVersion
};

struct TCliOptions {
    TCliCommand Command = ccmHelp;
    bool PseudoMode = true;
    bool VocabularyGiven = false; // --code or --pseudo; else each algorithm's own is detected
    std::string LanguageFile;     // empty: the built-in words and texts
    bool Trace = false;
    std::string TraceFile;                    // empty: stderr
    std::optional<unsigned> Seed;             // for `random`
    bool Literal = false;                     // the run's literal path (TEngine)
    std::string TestsFile;                    // test: the case file, else NAME.tests beside NAME.vlm
    std::string CsvFile, HtmlFile, JunitFile; // grade's reports; growth's table (CsvFile)
    std::string SvgFile;                      // growth: the plot
    std::string Experiment;                   // growth: its name; empty: the first one
    bool LogScale = false;                    // growth: the plot's axes logarithmic
    unsigned Jobs = 0;                        // grade: runs at once; 0: one per core
    bool Spreadsheet = false;                 // grade: the CSV with a BOM and semicolons
    bool StudentCopy = false;                 // cases --student
    std::string OutputFile;                   // cases, export, draw: -o FILE (draw, export: empty for stdout)
    // What one run's variables, elements and texts may take, in bytes (--memory or
    // --memory-limit); unset: 1G for run, 512M for each run of test and grade.
    std::optional<uint64_t> MemoryLimit;
    std::vector<std::string> Operands;  // FILE, FILE SECTION [KEY] for ini, CASES SUBMISSIONS for grade
    TDrawingKind Drawing = dkFlowchart; // draw: which picture
    std::string ExportTo;               // export: python, pascal or c
    std::string FeedbackDir;            // grade: a page per student into this folder
    std::optional<double> Threshold;    // grade, similar: the similarity score listed (0 to 1)
};

// Fills `options` from the arguments after the program name. On a usage error returns false
// and sets `error` to a one-line explanation.
bool ParseCliArguments(const std::vector<std::string> &args, TCliOptions &options, std::string &error);

// The bound in force for the command: the one given, else the command's default.
uint64_t MemoryLimitOf(const TCliOptions &options);

extern const char *const CliUsage;
