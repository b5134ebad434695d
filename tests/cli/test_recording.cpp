// The recording of today's behaviour: velmora-cli's exit status, stdout, stderr and trace for
// the golden algorithms, the examples, reduced benchmarks and 5,000 generated programs, kept
// in tests/recording/*.rec. Any difference fails and prints the program and the first
// differing byte of each stream; VELMORA_REBASELINE=1 takes the recording anew (do so only
// for a change meant to alter what users see, and say so in the commit).

#include <gtest/gtest.h>

#include "recording_cases.h"

using namespace recording;

namespace {

void CheckCases(const std::string &recFile, const std::vector<TCase> &cases,
                std::vector<TOutcome> *outcomesOut = nullptr) {
    const std::vector<TOutcome> outcomes = RunCases(cases);
    for (const std::string &report : CheckAgainstRecording(RecordingDir / recFile, cases, outcomes))
        ADD_FAILURE() << report;
    if (outcomesOut)
        *outcomesOut = outcomes;
}

TEST(Recording, GoldenAlgorithms) {
    const std::vector<TCase> cases = GoldenCases();
    ASSERT_GT(cases.size(), 15u);
    CheckCases("golden.rec", cases);
}

TEST(Recording, Examples) {
    const std::vector<TCase> cases = ExampleCases();
    ASSERT_GT(cases.size(), 15u);
    CheckCases("examples.rec", cases);
}

TEST(Recording, ReducedBenchmarks) {
    const std::vector<TCase> cases = BenchCases();
    ASSERT_EQ(cases.size(), 6u);
    CheckCases("bench.rec", cases);
}

TEST(Recording, GeneratedPrograms) {
    const char *rebase = std::getenv("VELMORA_REBASELINE");
    const int step = Sanitized && !(rebase && std::string(rebase) == "1") ? 10 : 1;
    int code = 0;
    const std::vector<TCase> cases = GeneratedCases(1, 5000, step, &code);
    std::vector<TOutcome> outcomes;
    CheckCases("generated.rec", cases, &outcomes);

    // The programs must reach every way a run ends, in both vocabularies, or the recording
    // would guard little: runs that finish, errors of the check and of the run, and runs
    // that end early.
    const int Count = static_cast<int>(cases.size());
    int finished = 0, errors = 0, ended = 0, checkErrors = 0;
    for (const TOutcome &o : outcomes) {
        finished += o.Status == 0;
        errors += o.Status == 1;
        ended += o.Status == 3;
        checkErrors += o.Status == 1 && o.Trace.rfind("error\t", 0) == 0;
    }
    EXPECT_GT(finished, Count / 5);
    EXPECT_GT(errors, Count / 5);
    EXPECT_GT(checkErrors, Count / 20);
    EXPECT_GT(ended, Count / 100);
    EXPECT_GT(code, Count / 3);
    EXPECT_GT(Count - code, Count / 3);
}

} // namespace
