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
    ccmDraw,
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
    std::string CsvFile, HtmlFile, JunitFile; // grade's reports
    unsigned Jobs = 0;                        // grade: runs at once; 0: one per core
    unsigned MemoryLimit = 512;               // test and grade: megabytes of address space per run
    uint64_t RunMemoryLimit = 1ull << 30;     // run: bytes of variables, elements and texts
    TDrawingKind Drawing = dkFlowchart;       // draw: which picture
    std::string OutputFile;                   // draw: where the SVG goes; empty: stdout
    std::vector<std::string> Operands;        // FILE, FILE SECTION [KEY] for ini, CASES SUBMISSIONS for grade
};

// Fills `options` from the arguments after the program name. On a usage error returns false
// and sets `error` to a one-line explanation.
bool ParseCliArguments(const std::vector<std::string> &args, TCliOptions &options, std::string &error);

extern const char *const CliUsage;
