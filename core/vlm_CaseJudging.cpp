/*
 * Judges a case's output. Both sides are reduced the same way, to words under token comparison or
 * else to lines with empty lines at the end trimmed, and then compared pairwise with
 * SameOutputLine. The first mismatch is recorded, and DifferenceText turns it into a message.
 */
#include "vlm_CaseJudging.h"

#include <algorithm>

namespace {

std::string Quoted(const std::string &line) {
    return "\"" + line + "\"";
}

} // namespace

const char *VerdictText(TCaseVerdict verdict) {
    switch (verdict) {
    case cvPassed:
        return "passed";
    case cvWrongOutput:
        return "wrong output";
    case cvTimeLimit:
        return "time limit";
    case cvWaitsForInput:
        return "waits for input";
    case cvRunError:
        return "error";
    case cvEndedEarly:
        return "ended early";
    case cvCrashed:
        return "crashed";
    case cvOutputLimit:
        return "too much output";
    }
    // Reached only for a value outside the enum, which gets empty text.
    return "";
}

namespace {

bool EmptyLine(const TTestCase &c, const std::string &line) {
    // When blanks do not matter, a line of only blanks and tabs counts as empty.
    return c.BlanksMatter ? line.empty() : line.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

std::vector<std::string> ComparedOutput(const TTestCase &c, const std::vector<std::string> &got) {
    size_t n = got.size();
    // Example: got {"7", "  ", ""} with blanks not mattering takes n from 3 to 1, keeping {"7"}.
    while (!c.BlanksMatter && n > 0 && EmptyLine(c, got[n - 1]))
        --n;
    return std::vector<std::string>(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(n));
}

TOutputDifference FirstOutputDifference(const TTestCase &c, const std::vector<std::string> &output) {
    TOutputDifference d;
    const bool words = c.Compare.Mode == cmTokens;
    const std::vector<std::string> expected = words ? OutputWords(c.Expected) : ComparedOutput(c, c.Expected);
    const std::vector<std::string> got = words ? OutputWords(output) : ComparedOutput(c, output);
    // Running to the longer length makes a missing line a difference: expected {"7","8"} and got
    // {"7"} stop at i=1 with HasGot false.
    const size_t n = std::max(expected.size(), got.size());
    for (size_t i = 0; i < n; ++i) {
        d.HasExpected = i < expected.size();
        d.HasGot = i < got.size();
        if (d.HasExpected && d.HasGot && SameOutputLine(c, expected[i], got[i]))
            continue;
        d.Differs = true;
        d.InWords = words;
        d.Line = i;
        if (d.HasExpected)
            d.Expected = expected[i];
        if (d.HasGot)
            d.Got = got[i];
        return d;
    }
    // All positions matched, so Differs stays false.
    return TOutputDifference{};
}

std::string DifferenceText(const TOutputDifference &d) {
    if (!d.Differs)
        return "";
    return std::string(d.InWords ? "output word " : "output line ") + std::to_string(d.Line + 1) +
           ": expected " + (d.HasExpected ? Quoted(d.Expected) : "the end of the output") + ", got " +
           (d.HasGot ? Quoted(d.Got) : "the end of the output");
}
