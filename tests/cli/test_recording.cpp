// The recording of today's behaviour: velmora-cli's exit status, stdout, stderr and trace for
// the golden algorithms, the examples, reduced benchmarks and 5,000 generated programs, kept
// in tests/recording/*.rec. Any difference fails and prints the program and the first
// differing byte of each stream; VELMORA_REBASELINE=1 takes the recording anew (do so only
// for a change meant to alter what users see, and say so in the commit).

#include <gtest/gtest.h>

#include <algorithm>

#include "program_generator.h"
#include "recording.h"

using namespace recording;

namespace {

const fs::path SourceDir = VELMORA_SOURCE_DIR;
const fs::path RecordingDir = SourceDir / "tests" / "recording";

std::vector<fs::path> AlgorithmFiles(const fs::path &dir) {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".vlm")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Every run draws `random` from the same seed, so the recording holds for them too.
std::vector<std::string> Options(bool code) {
    std::vector<std::string> options{"--seed", "1"};
    if (code)
        options.insert(options.begin(), "--code");
    return options;
}

void CheckCases(const std::string &recFile, const std::vector<TCase> &cases,
                std::vector<TOutcome> *outcomesOut = nullptr) {
    const std::vector<TOutcome> outcomes = RunCases(cases);
    for (const std::string &report : CheckAgainstRecording(RecordingDir / recFile, cases, outcomes))
        ADD_FAILURE() << report;
    if (outcomesOut)
        *outcomesOut = outcomes;
}

// The golden algorithms with the vocabulary and the input their comments give.
TEST(Recording, GoldenAlgorithms) {
    std::vector<TCase> cases;
    for (const fs::path &file : AlgorithmFiles(SourceDir / "tests" / "algorithms")) {
        TCase c{"algorithms/" + file.filename().string(), ReadBytes(file), {}, {}};
        std::istringstream lines(c.Source);
        bool code = false;
        for (std::string line; std::getline(lines, line);) {
            if (line == "// vocabulary: code")
                code = true;
            else if (line.rfind("// stdin: ", 0) == 0)
                c.Input += line.substr(10) + "\n";
        }
        c.Options = Options(code);
        cases.push_back(c);
    }
    ASSERT_GT(cases.size(), 15u);
    CheckCases("golden.rec", cases);
}

TEST(Recording, Examples) {
    std::vector<TCase> cases;
    for (const fs::path &file : AlgorithmFiles(SourceDir / "examples")) {
        fs::path input = file;
        input.replace_extension(".input");
        const bool code = file.stem().string().ends_with("_code");
        cases.push_back({"examples/" + file.filename().string(), ReadBytes(file), Options(code),
                         fs::exists(input) ? ReadBytes(input) : ""});
    }
    ASSERT_GT(cases.size(), 15u);
    CheckCases("examples.rec", cases);
}

// The benchmarks with their sizes cut down, so the trace of every event stays small.
TEST(Recording, ReducedBenchmarks) {
    std::vector<TCase> cases;
    for (const fs::path &file : AlgorithmFiles(RecordingDir / "bench"))
        cases.push_back({"bench/" + file.filename().string(), ReadBytes(file), Options(false), ""});
    ASSERT_EQ(cases.size(), 6u);
    CheckCases("bench.rec", cases);
}

// A sanitizer build starts each run many times slower, so it checks every tenth program
// (the recording itself is always taken whole).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

TEST(Recording, GeneratedPrograms) {
    const char *rebase = std::getenv("VELMORA_REBASELINE");
    const int step = Sanitized && !(rebase && std::string(rebase) == "1") ? 10 : 1;
    std::vector<TCase> cases;
    int code = 0;
    for (int n = 1; n <= 5000; n += step) {
        const TGeneratedProgram p = TProgramGenerator(static_cast<uint64_t>(n)).Generate();
        code += p.Code;
        cases.push_back({"generated/" + std::to_string(n), p.Source, Options(p.Code), p.Input});
    }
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
