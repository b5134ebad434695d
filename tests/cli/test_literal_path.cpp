// The prepared run against the literal one: every algorithm of the recording's corpus and
// 3,000 further generated programs run both ways, and the exit status, stdout, stderr and the
// trace must agree byte for byte. A difference prints the program and where the streams part.
// Without --trace nobody attends to the commands and the prepared run takes its unattended
// walk; the untraced prepared run must give the literal run's status, stdout and stderr too.

#include <gtest/gtest.h>

#include "recording_cases.h"

using namespace recording;

namespace {

void ExpectSameBothWays(const std::vector<TCase> &traced) {
    std::vector<TCase> cases = traced;
    for (const TCase &c : traced) {
        cases.push_back(c);
        cases.back().Name += " (untraced)";
        cases.back().Tracing = trUntraced;
    }
    std::vector<TCase> literal = cases;
    for (TCase &c : literal)
        c.Options.push_back("--literal");
    const std::vector<TOutcome> prepared = RunCases(cases), reference = RunCases(literal);
    for (size_t i = 0; i < cases.size(); ++i) {
        const TOutcome &p = prepared[i], &r = reference[i];
        if (p == r)
            continue;
        std::string report = cases[i].Name + ": the prepared run differs from the literal one\n";
        report += FirstDifference("status", std::to_string(r.Status), std::to_string(p.Status));
        report += FirstDifference("stdout", r.Out, p.Out);
        report += FirstDifference("stderr", r.Err, p.Err);
        report += FirstDifference("trace", r.Trace, p.Trace);
        ADD_FAILURE() << report << "--- program\n" << cases[i].Source << "\n--- stdin\n" << cases[i].Input;
    }
}

TEST(LiteralPath, TheCorpusRunsTheSameBothWays) {
    std::vector<TCase> cases = GoldenCases();
    for (auto more : {ExampleCases(), BenchCases()})
        cases.insert(cases.end(), more.begin(), more.end());
    ExpectSameBothWays(cases);
}

TEST(LiteralPath, GeneratedProgramsRunTheSameBothWays) {
    ExpectSameBothWays(GeneratedCases(5001, 8000, ComparedStride));
}

} // namespace
