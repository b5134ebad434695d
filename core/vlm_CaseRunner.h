#pragma once
// Runs one case of a case file in this process, as the workbench does: the check on the
// calling thread, the run on the component's worker, the reads answered from the case's
// input, the written lines kept, and the run stopped at the case's time limit. The caller's
// thread waits for the run, so a host with a window calls this from a thread of its own.
//
// Besides the verdict it tells where the run first went wrong, counted in announced commands
// (1 is the first command the run announces). A run of the same text with the same input and
// the same seed announces the same commands in the same order, so a debug run can pause
// before that very command (TStopMarkSnapshot::PauseAtCommand).

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "vlm_CaseJudging.h"
#include "vlm_KeyWords.h"
#include "vlm_TestCases.h"
#include "vlm_Value.h"

struct TCaseRunSetup {
    TArrayOfString Lines;                      // the algorithm in core text (Windows-1250)
    TKeyWords KeyWords;                        // the vocabulary and words to read it with
    unsigned Seed = 0;                         // for random, when the case names no seed of its own
    size_t OutputLimit = 4 << 20;              // bytes of output kept; more ends the run
    const std::atomic<bool> *Cancel = nullptr; // set by another thread: the run stops soon
};

struct TCaseRun {
    TCaseVerdict Verdict = cvPassed;
    bool Cancelled = false;
    bool CheckFailed = false;        // the algorithm does not compile; nothing ran
    std::vector<std::string> Output; // UTF-8, one entry per line written
    TOutputDifference Difference;    // with cvWrongOutput
    // The first error event (of the check or the run): its code, place and message (UTF-8).
    int ErrorCode = -1, ErrorLine = 0, ErrorColumn = 0;
    std::string ErrorMessage;
    std::string Failure; // why it ended early (UTF-8), with cvEndedEarly
    unsigned Seed = 0;   // the seed the run used
    // Where it first went wrong: the announced command to pause before (0: none, as for a
    // passed case or an output that ended too soon), and that command's line and column.
    uint64_t PauseAt = 0;
    int PauseLine = 0, PauseColumn = 0;
    int InputUsed = 0; // lines of the case's input the reads took
};

TCaseRun RunCaseInProcess(const TCaseRunSetup &setup, const TTestCase &testCase);

// A read answered with a line of input, as a run with input from a file takes it.
Value CaseInputValue(const std::string &utf8Line);
