#include "cli_Test.h"

#include <cstdio>
#include <filesystem>

#include "cli_Cases.h"
#include "cli_Judge.h"
#include "cli_Runner.h"

namespace {

void Print(const std::string &utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int TestAlgorithm(const TCliOptions &options) {
    namespace fs = std::filesystem;
    const std::string &file = options.Operands[0];
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        std::fprintf(stderr, "%s: cannot read the file\n", file.c_str());
        return ceUsage;
    }
    const std::string casesFile =
        options.TestsFile.empty() ? fs::path(file).replace_extension(".tests").string() : options.TestsFile;
    TTestSuite suite;
    if (!ReadCaseFile(casesFile, suite))
        return ceUsage;

    std::vector<TSubmission> submissions(1);
    TSubmission &s = submissions[0];
    s.Name = s.Path = file;
    TJudgeOptions judge;
    judge.RunOptions = ChildRunOptions(options);
    judge.MemoryMegabytes = options.MemoryLimit;
    JudgeSubmissions(judge, suite, submissions);

    if (s.Unreadable) {
        std::fprintf(stderr, "%s\n", s.CheckError.c_str());
        return ceUsage;
    }
    if (!s.Compiled()) {
        Print(s.CheckError);
        for (const TTestCase &c : suite.Cases)
            Print("FAILED  " + c.Name + ": does not compile");
    } else {
        for (size_t i = 0; i < suite.Cases.size(); ++i) {
            const TCaseOutcome &o = s.Cases[i];
            Print(o.Verdict == cvPassed ? "passed  " + suite.Cases[i].Name
                                        : "FAILED  " + suite.Cases[i].Name + ": " + o.Reason);
        }
    }
    const int passed = s.Passed(), count = static_cast<int>(suite.Cases.size());
    Print(std::to_string(passed) + " of " + std::to_string(count) + " cases passed");
    return passed == count ? ceOk : ceError;
}
