#pragma once
// The cases of the recording: the golden algorithms, the examples, the reduced benchmarks and
// the generated programs, each run with a fixed seed for `random`.

#include <algorithm>
#include <sstream>

#include "program_generator.h"
#include "recording.h"
#include "vlm_TestCases.h"

namespace recording {

inline const fs::path SourceDir = VELMORA_SOURCE_DIR;
inline const fs::path RecordingDir = SourceDir / "tests" / "recording";

inline std::vector<fs::path> AlgorithmFiles(const fs::path &dir) {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".vlm")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Every run draws `random` from the same seed, so the recording holds for them too.
inline std::vector<std::string> Options(bool code) {
    std::vector<std::string> options{"--seed", "1"};
    if (code)
        options.insert(options.begin(), "--code");
    return options;
}

// The golden algorithms with the vocabulary and the input their comments give.
inline std::vector<TCase> GoldenCases() {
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
    return cases;
}

// The input of an example's first case, one line a read, as its stdin.
inline std::string FirstCaseInput(const fs::path &algorithm) {
    fs::path casesFile = algorithm;
    casesFile.replace_extension(".tests");
    TTestSuite suite;
    TTestFileError error;
    if (!fs::exists(casesFile) || !ReadTestCases(ReadBytes(casesFile), suite, error))
        return "";
    std::string input;
    for (const std::string &line : suite.Cases.front().Input)
        input += line + "\n";
    return input;
}

inline std::vector<TCase> ExampleCases() {
    std::vector<TCase> cases;
    for (const fs::path &file : AlgorithmFiles(SourceDir / "examples")) {
        const bool code = file.stem().string().ends_with("_code");
        cases.push_back(
            {"examples/" + file.filename().string(), ReadBytes(file), Options(code), FirstCaseInput(file)});
    }
    return cases;
}

// The benchmarks with their sizes cut down, so the trace of every event stays small.
inline std::vector<TCase> BenchCases() {
    std::vector<TCase> cases;
    for (const fs::path &file : AlgorithmFiles(RecordingDir / "bench"))
        cases.push_back({"bench/" + file.filename().string(), ReadBytes(file), Options(false), ""});
    return cases;
}

// Programs first, first + step, ... up to last of the seeded generator; `codeCount` counts
// those in the code vocabulary.
inline std::vector<TCase> GeneratedCases(int first, int last, int step, int *codeCount = nullptr) {
    std::vector<TCase> cases;
    int code = 0;
    for (int n = first; n <= last; n += step) {
        const TGeneratedProgram p = TProgramGenerator(static_cast<uint64_t>(n)).Generate();
        code += p.Code;
        cases.push_back({"generated/" + std::to_string(n), p.Source, Options(p.Code), p.Input});
    }
    if (codeCount)
        *codeCount = code;
    return cases;
}

// A sanitizer build starts each run many times slower, so it checks every tenth program
// (the recording itself is always taken whole).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
// The comparison of both engines runs each program four ways; under the thread sanitizer, the
// slowest, every fortieth is enough: it compares results, which the other builds cover whole.
#if defined(__SANITIZE_THREAD__)
constexpr int ComparedStride = 40;
#else
constexpr int ComparedStride = Sanitized ? 10 : 1;
#endif

} // namespace recording
