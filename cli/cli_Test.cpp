// What test prints is what a student may see: a hidden case shows only its name and whether it
// passed, never its input, its expected output or a difference that would quote them.

#include "cli_Test.h"

#include <cstdio>
#include <filesystem>

#include "cli_Cases.h"
#include "cli_Judge.h"
#include "cli_Runner.h"
#include "cli_Text.h"

namespace {

void Print(const std::string &utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
}

// For a hidden case the reason is dropped entirely, so a failed line ends at the name, as in
// "FAILED  c3 (hidden)".
std::string CaseLine(const TTestCase &c, bool passed, const std::string &reason) {
    const std::string name = Visible(c.Name) + (c.Hidden ? " (hidden)" : "");
    if (passed)
        return "passed  " + name;
    return "FAILED  " + name + (c.Hidden ? "" : ": " + Visible(reason));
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
    // Without --tests the case file sits beside the algorithm with its extension swapped:
    // tasks/sum.vlm gives tasks/sum.tests.
    const std::string casesFile =
        options.TestsFile.empty() ? fs::path(file).replace_extension(".tests").string() : options.TestsFile;
    TTestSuite suite;
    if (!ReadCaseFile(casesFile, suite))
        return ceUsage;

    // The algorithm is judged as a lone submission, named by its path, under the child run options
    // and the memory bound from the command line.
    std::vector<TSubmission> submissions(1);
    TSubmission &s = submissions[0];
    s.Name = s.Path = file;
    TJudgeOptions judge;
    judge.RunOptions = ChildRunOptions(options);
    judge.MemoryBytes = MemoryLimitOf(options);
    JudgeSubmissions(judge, suite, submissions);

    if (s.Unreadable) {
        std::fprintf(stderr, "%s\n", s.CheckError.c_str());
        return ceUsage;
    }
    // A program that does not compile prints its check error with line feeds kept, then lists
    // every case as failed.
    if (!s.Compiled()) {
        Print(Visible(s.CheckError, lfKept));
        for (const TTestCase &c : suite.Cases)
            Print(CaseLine(c, false, "does not compile"));
    } else {
        for (size_t i = 0; i < suite.Cases.size(); ++i)
            Print(CaseLine(suite.Cases[i], s.Cases[i].Verdict == cvPassed, OutcomeText(s.Cases[i])));
    }
    const int passed = s.Passed(), count = static_cast<int>(suite.Cases.size());
    Print(std::to_string(passed) + " of " + std::to_string(count) + " cases passed; " +
          ScoreText(s.Score(suite), suite.TotalPoints()));
    // Any failed case gives ceError. A case file with no cases counts as all passed.
    return passed == count ? ceOk : ceError;
}
