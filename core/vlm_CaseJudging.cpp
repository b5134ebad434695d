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
    return "";
}

TOutputDifference FirstOutputDifference(const TTestCase &c, const std::vector<std::string> &got) {
    TOutputDifference d;
    const size_t n = std::max(c.Expected.size(), got.size());
    for (size_t i = 0; i < n; ++i) {
        d.HasExpected = i < c.Expected.size();
        d.HasGot = i < got.size();
        if (d.HasExpected && d.HasGot && SameOutputLine(c.Expected[i], got[i], c.BlanksMatter))
            continue;
        d.Differs = true;
        d.Line = i;
        if (d.HasExpected)
            d.Expected = c.Expected[i];
        if (d.HasGot)
            d.Got = got[i];
        return d;
    }
    return TOutputDifference{};
}

std::string DifferenceText(const TOutputDifference &d) {
    if (!d.Differs)
        return "";
    return "line " + std::to_string(d.Line + 1) + ": expected " +
           (d.HasExpected ? Quoted(d.Expected) : "the end of the output") + ", got " +
           (d.HasGot ? Quoted(d.Got) : "the end of the output");
}
