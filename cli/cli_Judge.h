#pragma once
// Judging algorithms against a case file: each one checked once, then each case run in a
// child process of its own (cli_Child), all of it spread over several threads. What a case
// gave is compared line by line with what it expects. The test and grade commands present
// the outcome; nothing here prints.

#include <functional>
#include <string>
#include <vector>

#include "vlm_CaseJudging.h"
#include "vlm_TestCases.h"

struct TCaseOutcome {
    TCaseVerdict Verdict = cvCrashed;
    std::string Reason;              // one line: the first difference, the error, the limit
    std::vector<std::string> Output; // the lines it wrote (UTF-8)
    std::string Errors;              // what it wrote on stderr, the path shortened to the name
    double Seconds = 0;
};

struct TSubmission {
    std::string Name; // the file name, as reports show it
    std::string Path;
    bool Unreadable = false;         // the file could not be read at all
    std::string CheckError;          // the check's error lines ("NAME:LINE:COL: error ..."), else empty
    std::vector<TCaseOutcome> Cases; // one per case when it compiled, else empty

    bool Compiled() const { return !Unreadable && CheckError.empty(); }
    int Passed() const;
    // The index of the first case that did not pass, or -1.
    int FirstFailing() const;
};

struct TJudgeOptions {
    std::vector<std::string> RunOptions; // vocabulary and language options for every child
    unsigned MemoryMegabytes = 512;
    unsigned Jobs = 0; // 0: one per core
    // Called after each finished run with the number done and the number of all runs, from
    // the thread that finished it (calls never overlap).
    std::function<void(size_t done, size_t total)> Progress;
};

// Judges every submission against every case of `suite`, filling their outcomes.
void JudgeSubmissions(const TJudgeOptions &options, const TTestSuite &suite,
                      std::vector<TSubmission> &submissions);
