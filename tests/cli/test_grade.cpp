// velmora-cli test and grade on one small class: a correct submission, a wrong one, one that
// does not compile, one that loops forever, one that reads more lines than a case gives, one
// in the code vocabulary and one in Windows-1250. The reports of grade are read back with
// Python's own csv, html.parser and xml.etree (read_reports.py).

#include <gtest/gtest.h>

#include <regex>

#include "cli_TestRun.h"

using namespace clitest;

namespace {

const char *const Cases = "# two numbers added\n"
                          "time limit: 1\n"
                          "\n"
                          "=== small\n"
                          "--- input\n"
                          "4\n"
                          "3\n"
                          "--- expected\n"
                          "7\n"
                          "\n"
                          "=== negative\n"
                          "--- input\n"
                          "-4\n"
                          "10\n"
                          "--- expected\n"
                          "6\n";

struct TSubmissionFile {
    const char *Name;
    std::string Bytes;
};

const TSubmissionFile Submissions[] = {
    {"correct.vlm", "// součet\nzačátek\n  čti(a);\n  čti(b);\n  napiš(a + b);\nkonec\n"},
    {"wrong.vlm", "začátek\n  čti(a);\n  čti(b);\n  napiš(a - b);\nkonec\n"},
    {"broken.vlm", "začátek\n  čti(a);\n  napiš(a;\nkonec\n"},
    {"forever.vlm", "začátek\n  čti(a);\n  dokud true opakuj\n    a := a + 1;\nkonec\n"},
    {"greedy.vlm", "začátek\n  čti(a);\n  čti(b);\n  čti(c);\n  napiš(a + b + c);\nkonec\n"},
    {"code.vlm", "{ the same in the code vocabulary }\nbegin\n  read(a);\n  read(b);\n  write(a + b)\nend\n"},
    // "začátek", "čti", "napiš" and a comment in Windows-1250 bytes, with CR LF.
    {"cp1250.vlm", "// sou\xE8\x65t \xE8\xED\x73\x65l\r\nza\xE8\xE1tek\r\n  \xE8ti(a);\r\n  \xE8ti(b);\r\n"
                   "  napi\x9A(b + a);\r\nkonec\r\n"},
};

class Grading : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Folder());
        for (const TSubmissionFile &s : Submissions)
            WriteFile(Folder() / s.Name, s.Bytes);
        CasesFile = Scratch.File("sum.tests", Cases).string();
    }
    fs::path Folder() const { return Scratch.Dir() / "class"; }
    std::string Submission(const std::string &name) const { return (Folder() / name).string(); }

    TScratch Scratch;
    std::string CasesFile;
};

TEST_F(Grading, TestTellsForEverySubmissionWhyEachCaseFailed) {
    const struct {
        const char *Name;
        int Status;
        const char *Out; // a pattern
    } cases[] = {
        {"correct.vlm", 0, "passed  small\npassed  negative\n2 of 2 cases passed\n"},
        {"code.vlm", 0, "passed  small\npassed  negative\n2 of 2 cases passed\n"},
        {"cp1250.vlm", 0, "passed  small\npassed  negative\n2 of 2 cases passed\n"},
        {"wrong.vlm", 1,
         "FAILED  small: line 1: expected \"7\", got \"1\"\n"
         "FAILED  negative: line 1: expected \"6\", got \"-14\"\n"
         "0 of 2 cases passed\n"},
        {"broken.vlm", 1,
         ".*broken.vlm:3:9: error 7: [^\n]*\n"
         "FAILED  small: does not compile\n"
         "FAILED  negative: does not compile\n"
         "0 of 2 cases passed\n"},
        {"forever.vlm", 1,
         "FAILED  small: time limit \\(1 s\\)\nFAILED  negative: time limit \\(1 s\\)\n0 of 2 cases "
         "passed\n"},
        {"greedy.vlm", 1,
         "FAILED  small: waits for input: [^\n]*4[^\n]*\n"
         "FAILED  negative: waits for input: [^\n]*\n0 of 2 cases passed\n"},
    };
    for (const auto &c : cases) {
        const TCliResult r = RunCli({"test", "--tests", CasesFile, Submission(c.Name)});
        EXPECT_EQ(c.Status, r.Status) << c.Name << "\n" << r.Out << r.Err;
        EXPECT_TRUE(std::regex_match(r.Out, std::regex(c.Out))) << c.Name << "\n" << r.Out;
        EXPECT_EQ("", r.Err) << c.Name;
    }
}

// A text that doubles until the memory limit stops it: whether the run then reports that it
// ran out of memory, is ended by a signal or meets the time limit first, the case fails with
// that reason and the grader itself carries on.
TEST_F(Grading, ASubmissionThatEatsMemoryFailsOnlyItsOwnCases) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer build runs without the memory limit";
#endif
    WriteFile(Folder() / "hog.vlm", "začátek\n  čti(a);\n  s := 'xxxxxxxx';\n  dokud true opakuj\n"
                                    "    s := s + s;\nkonec\n");
    const TCliResult r = RunCli({"test", "--memory", "100", "--tests", CasesFile, Submission("hog.vlm")});
    EXPECT_EQ(1, r.Status) << r.Out << r.Err;
    const std::string failure = "FAILED  [a-z]+: [^\n]*(memory|time limit|paměť|paměti)[^\n]*\n";
    EXPECT_TRUE(std::regex_match(r.Out, std::regex(failure + failure + "0 of 2 cases passed\n"))) << r.Out;
}

TEST_F(Grading, TestFindsTheCaseFileBesideTheAlgorithm) {
    WriteFile(Folder() / "correct.tests", Cases);
    TCliResult r = RunCli({"test", Submission("correct.vlm")});
    EXPECT_EQ(0, r.Status) << r.Out << r.Err;
    EXPECT_EQ("passed  small\npassed  negative\n2 of 2 cases passed\n", r.Out);

    // No case file, or none at all of the algorithm: usage errors, not failed cases.
    r = RunCli({"test", Submission("wrong.vlm")});
    EXPECT_EQ(2, r.Status);
    EXPECT_EQ(Submission("wrong.tests") + ": cannot read the case file: no such file\n", r.Err);
    r = RunCli({"test", Submission("missing.vlm")});
    EXPECT_EQ(2, r.Status);
    EXPECT_EQ(Submission("missing.vlm") + ": cannot read the file\n", r.Err);
}

TEST_F(Grading, ABrokenCaseFileIsToldWithItsLineAndNothingRuns) {
    const std::string broken = Scratch.File("broken.tests", "=== a\n--- input\n1\n--- result\n2\n").string();
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"test", "--tests", broken, Submission("correct.vlm")},
          std::vector<std::string>{"grade", broken, Folder().string()}}) {
        const TCliResult r = RunCli(args);
        EXPECT_EQ(2, r.Status);
        EXPECT_EQ("", r.Out);
        EXPECT_EQ(broken + ":4: unknown part \"--- result\" (use \"--- input\" or \"--- expected\")\n",
                  r.Err);
    }
}

TEST_F(Grading, GradeWritesASummaryAndThreeReportsThatReadBack) {
    if (!fs::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3 to read the reports";
    const std::string csv = (Scratch.Dir() / "r.csv").string(), html = (Scratch.Dir() / "r.html").string(),
                      xml = (Scratch.Dir() / "r.xml").string();
    const auto start = std::chrono::steady_clock::now();
    const TCliResult r =
        RunCli({"grade", "--csv", csv, "--html=" + html, "--junit", xml, CasesFile, Folder().string()});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(0, r.Status) << r.Out << r.Err;
    // Not a terminal: no progress line, only the summary.
    EXPECT_EQ("", r.Err);
    EXPECT_TRUE(
        std::regex_match(r.Out, std::regex("broken.vlm: 0 of 2 passed; does not compile: broken.vlm:3:9: "
                                           "error 7: [^\n]*\n"
                                           "code.vlm: 2 of 2 passed\n"
                                           "correct.vlm: 2 of 2 passed\n"
                                           "cp1250.vlm: 2 of 2 passed\n"
                                           "forever.vlm: 0 of 2 passed; first failing: small: time "
                                           "limit \\(1 s\\)\n"
                                           "greedy.vlm: 0 of 2 passed; first failing: small: waits for "
                                           "input: [^\n]*\n"
                                           "wrong.vlm: 0 of 2 passed; first failing: small: line 1: "
                                           "expected \"7\", got \"1\"\n"
                                           "7 submissions, 3 passed every case\n")))
        << r.Out;
    // The two endless runs of forever.vlm take their second each, side by side on two cores;
    // nothing waits for a run that ended.
    EXPECT_LT(seconds, 20.0);

    const std::string dump = "dump.txt";
    const std::string command = "/usr/bin/python3 " + std::string(VELMORA_TEST_DATA) +
                                "/cli/read_reports.py " + csv + " " + html + " " + xml + " > " +
                                (Scratch.Dir() / dump).string() + " 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << ReadFile(Scratch.Dir() / dump);
    const std::string facts = ReadFile(Scratch.Dir() / dump);

    const std::string brokenError = "broken.vlm:3:9: error 7: ";
    const char *const expected[] = {
        "csv-header name|passed|failed|first failing case|check error|reason\n",
        "csv broken.vlm|0|2||broken.vlm:3:9: error 7: ",
        "csv code.vlm|2|0||\n",
        "csv correct.vlm|2|0||\n",
        "csv cp1250.vlm|2|0||\n",
        "csv forever.vlm|0|2|small|\n",
        "csv greedy.vlm|0|2|small|\n",
        "csv wrong.vlm|0|2|small|\n",
        "summary broken.vlm|0|2||broken.vlm:3:9: error 7: ",
        "summary correct.vlm|2|0||\n",
        "summary wrong.vlm|0|2|small|\n",
        // The first failing case side by side: input, expected, actual.
        "section wrong.vlm|First failing case: small|4/3|7|1\n",
        "section greedy.vlm|First failing case: small|4/3|7|\n",
        "section forever.vlm|First failing case: small|4/3|7|\n",
        "section correct.vlm|\n",
        "paragraph correct.vlm|Passed 2 of 2 cases: small, negative.\n",
        "paragraph wrong.vlm|wrong output: line 1: expected \"7\", got \"1\"\n",
        "paragraph forever.vlm|time limit: time limit (1 s)\n",
        "paragraph broken.vlm|Does not compile; no case ran.\n",
        "junit-root testsuites tests=14 failures=6 errors=2\n",
        "junit broken.vlm tests=2 failures=0 errors=2\n",
        "case broken.vlm|small|error does not compile|broken.vlm:3:9: error 7: ",
        "junit correct.vlm tests=2 failures=0 errors=0\n",
        "case correct.vlm|negative|passed\n",
        "case cp1250.vlm|small|passed\n",
        "case code.vlm|negative|passed\n",
        "case forever.vlm|small|failure time limit|time limit (1 s)\n",
        "case greedy.vlm|negative|failure waits for input|waits for input: ",
        "case wrong.vlm|small|failure wrong output|line 1: expected \"7\", got \"1\"\n",
        "case wrong.vlm|negative|failure wrong output|line 1: expected \"6\", got \"-14\"\n",
    };
    for (const char *fact : expected)
        EXPECT_NE(std::string::npos, facts.find(fact)) << "missing: " << fact << "\nin:\n" << facts;
    EXPECT_EQ(std::string::npos, facts.find("external")) << facts;
    EXPECT_NE(std::string::npos, facts.find(brokenError)) << facts;
}

TEST_F(Grading, GradeNeedsACaseFileAndAFolderWithSubmissions) {
    const fs::path empty = Scratch.Dir() / "empty";
    fs::create_directories(empty);
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"grade", CasesFile, empty.string()}, empty.string() + ": no .vlm file in the folder\n"},
        {{"grade", CasesFile, (Scratch.Dir() / "none").string()},
         (Scratch.Dir() / "none").string() + ": cannot read the folder\n"},
        {{"grade", (Scratch.Dir() / "none.tests").string(), Folder().string()},
         (Scratch.Dir() / "none.tests").string() + ": cannot read the case file: no such file\n"},
        {{"grade", "--html", (Scratch.Dir() / "no" / "such" / "r.html").string(), CasesFile,
          Folder().string()},
         (Scratch.Dir() / "no" / "such" / "r.html").string() + ": cannot write the report\n"},
    };
    for (const auto &c : cases) {
        const TCliResult r = RunCli(c.Args);
        EXPECT_EQ(2, r.Status) << c.Err;
        EXPECT_EQ(c.Err, r.Err);
    }
    EXPECT_EQ(2, RunCli({"grade", CasesFile}).Status);
    EXPECT_EQ(2, RunCli({"grade", "--jobs", "0", CasesFile, Folder().string()}).Status);
}

} // namespace
