#pragma once
// What a case's run came to, judged the same way wherever cases run: the verdicts, and the
// first line where the output differs from what the case expects. The grader (cases in child
// processes) and the workbench (cases on the component's worker) both judge with this.

#include <cstddef>
#include <string>
#include <vector>

#include "vlm_TestCases.h"

enum TCaseVerdict {
    cvPassed,
    cvWrongOutput,   // ran to its end, wrote something else
    cvTimeLimit,     // still running at the case's time limit
    cvWaitsForInput, // read more lines than the case gives
    cvRunError,      // an error of the language stopped it
    cvEndedEarly,    // stopped without an error (a failure outside the catalogue)
    cvCrashed,       // ended by a signal, or out of memory
    cvOutputLimit    // wrote more than is kept
};

// The verdict as one word or two for people: "passed", "wrong output", "time limit", ...
const char *VerdictText(TCaseVerdict verdict);

// The first output line that differs from the expected one.
struct TOutputDifference {
    bool Differs = false;
    bool InWords = false;      // "compare: tokens": Line counts words of the output, not lines
    size_t Line = 0;           // 0-based index of the line (or word)
    bool HasExpected = false;  // false: the output should have ended here
    bool HasGot = false;       // false: the output ended here
    std::string Expected, Got; // UTF-8, when present
};

// Under the case's comparison; empty lines at the end of the output count only when blanks at
// line ends matter.
TOutputDifference FirstOutputDifference(const TTestCase &c, const std::vector<std::string> &got);

// The output's lines as they are compared: without its empty lines at the end, unless blanks
// at line ends matter.
std::vector<std::string> ComparedOutput(const TTestCase &c, const std::vector<std::string> &got);

// "output line 3: expected "7", got "8"" ("output word 3" under tokens; a missing line is "the
// end of the output"); empty when nothing differs. "output" tells it from a line of the source.
std::string DifferenceText(const TOutputDifference &difference);
