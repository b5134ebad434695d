#pragma once
// Runs an algorithm once for one size of a growth experiment, as a case runs: the check on the
// calling thread, the run on the component's worker with the reads answered from the size's
// input, the run stopped at the experiment's time limit or when the caller cancels. What the
// run did is counted (vlm_StepCounts.h); its output is not kept. The calling thread waits, so
// a host with a window calls this from a thread of its own.

#include <atomic>
#include <string>
#include <vector>

#include "vlm_GrowthExperiment.h"
#include "vlm_KeyWords.h"
#include "vlm_StepCounts.h"
#include "vlm_Value.h"

// How a run for one size ended: only gcDone gives counts that mean what they say.
enum TGrowthEnd : unsigned char {
    geDone,          // the run completed
    geCheckFailed,   // the algorithm does not compile; nothing ran
    geRunError,      // an error event ended the run
    geWaitsForInput, // it read more lines than the size's input has
    geTimeLimit,     // the experiment's time limit ended it
    geEndedEarly,    // a failure outside the error catalogue
    geCancelled      // the caller cancelled
};

// The facts of an end; each front end words them in its own language.
struct TGrowthPoint {
    int N = 0;
    TStepCounts Counts;
    TGrowthEnd End = geDone;
    // geCheckFailed and geRunError through an error event: its code (else -1), place and text.
    int ErrorCode = -1, ErrorLine = 0, ErrorColumn = 0;
    std::string ErrorMessage; // UTF-8
    size_t InputLines = 0;    // geWaitsForInput: the lines the size's input has
    double TimeLimit = 0;     // geTimeLimit: the experiment's limit in seconds
    std::string Reason;       // UTF-8: the failure of geEndedEarly, or of geCheckFailed without a code
};

struct TGrowthSetup {
    TArrayOfString Lines;                      // the algorithm in core text (Windows-1250)
    TKeyWords KeyWords;                        // the vocabulary and words to read it with
    const std::atomic<bool> *Cancel = nullptr; // set by another thread: the run stops soon
};

TGrowthPoint RunGrowthPoint(const TGrowthSetup &setup, const TGrowthExperiment &experiment, int n);
