// velmora-cli test and grade on one small class: a correct submission, a wrong one, one that
// does not compile, one that loops forever, one that reads more lines than a case gives, one
// in the code vocabulary and one in Windows-1250. The reports of grade are read back with
// Python's own csv, html.parser and xml.etree (read_reports.py).

#include <gtest/gtest.h>

#include <regex>

#include "cli_TestRun.h"

using namespace clitest;

namespace {

// Two cases: small (4 and 3 give 7) and negative (-4 and 10 give 6). The expectations below count
// each case as one point, so a full pass reads "2 of 2 points", and the limit of 1 is reported as
// "time limit: 1 s".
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

// Bytes is a std::string so that it can carry the raw Windows-1250 and CR LF bytes of one entry
// unchanged into the file.
struct TSubmissionFile {
    const char *Name;
    std::string Bytes;
};

// Eight entries. The grade summary below expects "8 submissions, 4 passed every case", so adding
// or removing one changes those counts. greedy.vlm reads three numbers where each case gives two,
// and forever.vlm never writes.
const TSubmissionFile Submissions[] = {
    {"correct.vlm", "// součet\nzačátek\n  čti(a);\n  čti(b);\n  napiš(a + b);\nkonec\n"},
    {"wrong.vlm", "začátek\n  čti(a);\n  čti(b);\n  napiš(a - b);\nkonec\n"},
    {"broken.vlm", "začátek\n  čti(a);\n  napiš(a;\nkonec\n"},
    {"forever.vlm", "začátek\n  čti(a);\n  dokud true opakuj\n    a := a + 1;\nkonec\n"},
    {"greedy.vlm", "začátek\n  čti(a);\n  čti(b);\n  čti(c);\n  napiš(a + b + c);\nkonec\n"},
    // One empty line more than the cases expect: blanks at line ends are ignored, so is it.
    {"trailing.vlm", "začátek\n  čti(a);\n  čti(b);\n  napiš(a + b);\n  napiš('');\nkonec\n"},
    {"code.vlm", "{ the same in the code vocabulary }\nbegin\n  read(a);\n  read(b);\n  write(a + b)\nend\n"},
    // "začátek", "čti", "napiš" and a comment in Windows-1250 bytes, with CR LF.
    {"cp1250.vlm", "// sou\xE8\x65t \xE8\xED\x73\x65l\r\nza\xE8\xE1tek\r\n  \xE8ti(a);\r\n  \xE8ti(b);\r\n"
                   "  napi\x9A(b + a);\r\nkonec\r\n"},
};

// Each test gets a fresh scratch folder. The eight submissions go into Folder(), and the case file
// is written through Scratch.File rather than into Folder().
class Grading : public testing::Test {
protected:
    void SetUp() override {
        // The class folder must exist before SetUp writes the submissions into it.
        fs::create_directories(Folder());
        for (const TSubmissionFile &s : Submissions)
            WriteFile(Folder() / s.Name, s.Bytes);
        CasesFile = Scratch.File("sum.tests", Cases).string();
    }
    fs::path Folder() const { return Scratch.Dir() / "class"; }
    // A full path string as the CLI takes it. It is also used for names that are never written,
    // such as missing.vlm, and to build expected messages such as wrong.tests.
    std::string Submission(const std::string &name) const { return (Folder() / name).string(); }

    TScratch Scratch;
    std::string CasesFile;
};

// Status 0 means every case passed and 1 means some case failed. Out is a regex, so the
// parentheses of "(100 %)" are escaped. For a wrong result the actual value is the difference, as
// wrong.vlm subtracts: 4 - 3 = 1 and -4 - 10 = -14.
TEST_F(Grading, TestTellsForEverySubmissionWhyEachCaseFailed) {
    const struct {
        const char *Name;
        int Status;
        const char *Out; // a pattern
    } cases[] = {
        {"correct.vlm", 0,
         "passed  small\npassed  negative\n2 of 2 cases passed; 2 of 2 points \\(100 %\\)\n"},
        {"code.vlm", 0, "passed  small\npassed  negative\n2 of 2 cases passed; 2 of 2 points \\(100 %\\)\n"},
        {"cp1250.vlm", 0,
         "passed  small\npassed  negative\n2 of 2 cases passed; 2 of 2 points \\(100 %\\)\n"},
        {"trailing.vlm", 0,
         "passed  small\npassed  negative\n2 of 2 cases passed; 2 of 2 points \\(100 %\\)\n"},
        {"wrong.vlm", 1,
         "FAILED  small: output line 1: expected \"7\", got \"1\"\n"
         "FAILED  negative: output line 1: expected \"6\", got \"-14\"\n"
         "0 of 2 cases passed; 0 of 2 points \\(0 %\\)\n"},
        {"broken.vlm", 1,
         ".*broken.vlm:3:9: error 7: [^\n]*\n"
         "FAILED  small: does not compile\n"
         "FAILED  negative: does not compile\n"
         "0 of 2 cases passed; 0 of 2 points \\(0 %\\)\n"},
        {"forever.vlm", 1,
         "FAILED  small: time limit: 1 s\nFAILED  negative: time limit: 1 s\n0 of 2 cases "
         "passed; 0 of 2 points \\(0 %\\)\n"},
        {"greedy.vlm", 1,
         "FAILED  small: waits for input: [^\n]*4[^\n]*\n"
         "FAILED  negative: waits for input: [^\n]*\n0 of 2 cases passed; 0 of 2 points \\(0 %\\)\n"},
    };
    for (const auto &c : cases) {
        // Each submission gets its own CLI process with the explicit --tests file, so one result
        // cannot affect the next.
        const TCliResult r = RunCli({"test", "--tests", CasesFile, Submission(c.Name)});
        EXPECT_EQ(c.Status, r.Status) << c.Name << "\n" << r.Out << r.Err;
        // regex_match must cover the whole output, so a line missing or added anywhere fails the
        // check.
        EXPECT_TRUE(std::regex_match(r.Out, std::regex(c.Out))) << c.Name << "\n" << r.Out;
        // Err stays empty even for broken.vlm: its compiler message is expected on Out, ahead of
        // its FAILED lines.
        EXPECT_EQ("", r.Err) << c.Name;
    }
}

// A text that doubles until the memory limit stops it: whether the run then reports that it
// ran out of memory, is ended by a signal or meets the time limit first, the case fails with
// that reason and the grader itself carries on.
TEST_F(Grading, ASubmissionThatEatsMemoryFailsOnlyItsOwnCases) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // This test skips on sanitizer builds, which run without the memory limit it relies on.
    GTEST_SKIP() << "a sanitizer build runs without the memory limit";
#endif
    // The program reads one number, then doubles an 8-character text forever: 8, 16, 32 and so on,
    // until a limit stops it.
    WriteFile(Folder() / "hog.vlm", "začátek\n  čti(a);\n  s := 'xxxxxxxx';\n  dokud true opakuj\n"
                                    "    s := s + s;\nkonec\n");
    // The test passes the bound 100 through --memory; the defects test shows such a bound reported
    // as MB.
    const TCliResult r = RunCli({"test", "--memory", "100", "--tests", CasesFile, Submission("hog.vlm")});
    EXPECT_EQ(1, r.Status) << r.Out << r.Err;
    // The reason may be in English or Czech wording, or be the time limit. [a-z]+ matches the case
    // names small and negative.
    const std::string failure = "FAILED  [a-z]+: [^\n]*(memory|time limit|paměť|paměti)[^\n]*\n";
    // Two failure lines must be followed by the summary line, which shows the grader kept going
    // after the run was stopped.
    EXPECT_TRUE(std::regex_match(r.Out, std::regex(failure + failure + "0 of 2 cases passed; [^\n]*\n")))
        << r.Out;
}

TEST_F(Grading, TestFindsTheCaseFileBesideTheAlgorithm) {
    // Without --tests, the case file is looked up as the algorithm's name with .tests in place of
    // .vlm, in the same folder.
    WriteFile(Folder() / "correct.tests", Cases);
    TCliResult r = RunCli({"test", Submission("correct.vlm")});
    EXPECT_EQ(0, r.Status) << r.Out << r.Err;
    // This is an exact comparison, not a regex, so the parentheses here are literal.
    EXPECT_EQ("passed  small\npassed  negative\n2 of 2 cases passed; 2 of 2 points (100 %)\n", r.Out);

    // No case file, or none at all of the algorithm: usage errors, not failed cases.
    r = RunCli({"test", Submission("wrong.vlm")});
    // Status 2 marks a usage error, distinct from the 1 that failed cases give.
    EXPECT_EQ(2, r.Status);
    EXPECT_EQ(Submission("wrong.tests") + ": cannot read the case file: no such file\n", r.Err);
    r = RunCli({"test", Submission("missing.vlm")});
    EXPECT_EQ(2, r.Status);
    // For a missing algorithm, the error names the algorithm itself rather than the case file
    // derived from it.
    EXPECT_EQ(Submission("missing.vlm") + ": cannot read the file\n", r.Err);
}

TEST_F(Grading, ABrokenCaseFileIsToldWithItsLineAndNothingRuns) {
    const std::string broken = Scratch.File("broken.tests", "=== a\n--- input\n1\n--- result\n2\n").string();
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"test", "--tests", broken, Submission("correct.vlm")},
          std::vector<std::string>{"grade", broken, Folder().string()}}) {
        // test and grade must give the same message, with status 2 and an empty Out, so no
        // submission ran.
        const TCliResult r = RunCli(args);
        EXPECT_EQ(2, r.Status);
        EXPECT_EQ("", r.Out);
        EXPECT_EQ(broken + ":4: unknown part \"--- result\" (use \"--- input\" or \"--- expected\")\n",
                  r.Err);
    }
}

TEST_F(Grading, GradeWritesASummaryAndThreeReportsThatReadBack) {
    // ReadReports needs this interpreter; without it the test is skipped rather than failed.
    if (!fs::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3 to read the reports";
    const std::string csv = (Scratch.Dir() / "r.csv").string(), html = (Scratch.Dir() / "r.html").string(),
                      xml = (Scratch.Dir() / "r.xml").string();
    const TCliResult r =
        RunCli({"grade", "--csv", csv, "--html=" + html, "--junit", xml, CasesFile, Folder().string()});
    // grade's status is 0 even though four submissions fail. Only a grader error makes it nonzero,
    // and ASSERT stops the test before the reports are read.
    ASSERT_EQ(0, r.Status) << r.Out << r.Err;
    // Not a terminal: no progress line, only the summary.
    EXPECT_EQ("", r.Err);
    // Lines are in name order. A submission that does not compile shows its compiler message;
    // other failures show their first failing case. The 4 that passed every case are code,
    // correct, cp1250 and trailing.
    EXPECT_TRUE(std::regex_match(
        r.Out,
        std::regex("broken.vlm: 0 of 2 passed, 0 of 2 points \\(0 %\\); does not compile: broken.vlm:3:9: "
                   "error 7: [^\n]*\n"
                   "code.vlm: 2 of 2 passed, 2 of 2 points \\(100 %\\)\n"
                   "correct.vlm: 2 of 2 passed, 2 of 2 points \\(100 %\\)\n"
                   "cp1250.vlm: 2 of 2 passed, 2 of 2 points \\(100 %\\)\n"
                   "forever.vlm: 0 of 2 passed, 0 of 2 points \\(0 %\\); first failing: small: time "
                   "limit: 1 s\n"
                   "greedy.vlm: 0 of 2 passed, 0 of 2 points \\(0 %\\); first failing: small: waits for "
                   "input: [^\n]*\n"
                   "trailing.vlm: 2 of 2 passed, 2 of 2 points \\(100 %\\)\n"
                   "wrong.vlm: 0 of 2 passed, 0 of 2 points \\(0 %\\); first failing: small: output line 1: "
                   "expected \"7\", got \"1\"\n"
                   "8 submissions, 4 passed every case\n")))
        << r.Out;

    // Facts are checked by substring. Entries that stop before a newline leave the compiler
    // message text free.
    const std::string facts = ReadReports(csv, html, xml);
    // JUnit totals: 8 submissions times 2 cases is 16 tests. The 2 errors are broken.vlm's two
    // cases, and the 6 failures are two cases each of wrong, forever and greedy. "Failed by" is 4
    // of 8 submissions per case, which is 50 %.
    const char *const expected[] = {
        "csv name|score|of|percent|passed|failed|first failing case|reason|check error|small|negative\n",
        "csv broken.vlm|0|2|0|0|2|||broken.vlm:3:9: error 7: ",
        "csv code.vlm|2|2|100|2|0||||passed|passed\n",
        "csv forever.vlm|0|2|0|0|2|small|time limit: 1 s||time limit|time limit\n",
        "csv wrong.vlm|0|2|0|0|2|small|output line 1: expected \"7\", got \"1\"||wrong output|wrong output\n",
        // The matrix: a sign per case, the reason on hover.
        "matrix correct.vlm|2|100|\u2713{passed}|\u2713{passed}\n",
        "matrix wrong.vlm|0|0|\u2717{output line 1: expected \"7\", got \"1\"}|\u2717{output line 1: "
        "expected \"6\", got "
        "\"-14\"}\n",
        "matrix forever.vlm|0|0|\u221e{time limit: 1 s}|",
        "matrix broken.vlm|0|0|\u2205{does not compile}|",
        "matrix Failed by|||50 %{4 / 8}|50 %{4 / 8}\n",
        "p wrong.vlm||Score: 0 of 2 points (0 %)\n",
        "p wrong.vlm|small|output line 1: expected \"7\", got \"1\"\n",
        "p forever.vlm|small|time limit: 1 s\n",
        "diff wrong.vlm|small|changed|1|7\u21b5|1|1\u21b5\n",
        "p correct.vlm||Every case passed.\n",
        "junit-root testsuites tests=16 failures=6 errors=2\n",
        "junit broken.vlm tests=2 failures=0 errors=2\n",
        "jcase broken.vlm|small|error does not compile|broken.vlm:3:9: error 7: ",
        "jcase correct.vlm|negative|passed\n",
        "jcase forever.vlm|small|failure time limit|time limit: 1 s\n",
        "jcase greedy.vlm|negative|failure waits for input|waits for input: ",
        "jcase wrong.vlm|negative|failure wrong output|output line 1: expected \"6\", got \"-14\"\n",
    };
    for (const char *fact : expected)
        EXPECT_NE(std::string::npos, facts.find(fact)) << "missing: " << fact << "\nin:\n" << facts;
    EXPECT_EQ(std::string::npos, facts.find("external")) << facts;
    // A reason must not repeat its own label, as in "time limit: time limit".
    EXPECT_EQ(std::string::npos, facts.find("time limit: time limit")) << facts;
}

// One child serves run after run while they end cleanly. A run that left input unread, one
// that ended with an error and one cut at its time limit come before runs that must not
// notice them: with one thread (one child for everything) the grades are those of three.
TEST_F(Grading, ARunInAChildThatServedOthersGradesAsInAChildOfItsOwn) {
    // This program reads and writes only the first number, leaving the second input line unread.
    // small therefore gets 4 where 7 is expected.
    WriteFile(Folder() / "a_reads_one.vlm", "začátek\n  čti(a);\n  napiš(a);\nkonec\n");
    // This program divides by 0 after reading both numbers, so it ends with an error rather than
    // an output.
    WriteFile(Folder() / "a_divides.vlm", "začátek\n  čti(a);\n  čti(b);\n  napiš(a div 0);\nkonec\n");
    const std::string csv1 = (Scratch.Dir() / "1.csv").string(), csv3 = (Scratch.Dir() / "3.csv").string();
    // With one job a single child serves every run in turn; with three, the runs are spread across
    // children.
    const TCliResult one = RunCli({"grade", "--jobs", "1", "--csv", csv1, CasesFile, Folder().string()});
    const TCliResult three = RunCli({"grade", "--jobs", "3", "--csv", csv3, CasesFile, Folder().string()});
    ASSERT_EQ(0, one.Status) << one.Out << one.Err;
    // Summary and CSV must be byte-equal between the two runs, so neither order nor grades may
    // depend on --jobs.
    EXPECT_EQ(three.Out, one.Out);
    EXPECT_EQ(ReadFile(csv3), ReadFile(csv1));
    // The folder now holds 10 files. Still only 4 pass every case, because both new programs fail.
    for (const char *line :
         {"a_reads_one.vlm: 0 of 2 passed, 0 of 2 points (0 %); first failing: small: "
          "output line 1: expected \"7\", got \"4\"\n",
          "code.vlm: 2 of 2 passed, 2 of 2 points (100 %)\n",
          "cp1250.vlm: 2 of 2 passed, 2 of 2 points (100 %)\n", "greedy.vlm: 0 of 2 passed",
          "trailing.vlm: 2 of 2 passed", "10 submissions, 4 passed every case\n"})
        EXPECT_NE(std::string::npos, one.Out.find(line)) << line << "\nin:\n" << one.Out;
    // The division error must be reported with its own file, place and error number, not as the
    // state left behind by an earlier run.
    EXPECT_TRUE(std::regex_search(
        one.Out, std::regex("a_divides.vlm: 0 of 2 passed[^\n]*small: a_divides.vlm:4:9: error 9: ")))
        << one.Out;

    // The child's own argument, given by hand, is refused: there is no grader at the other end.
    const TCliResult alone = RunCli({"--serve-runs"});
    // Status 2 and this message: the option is refused when no grader started the process.
    EXPECT_EQ(2, alone.Status);
    EXPECT_EQ("velmora-cli: --serve-runs is started by grade and test themselves\n", alone.Err);
}

// Each row is a usage error with status 2 and the exact message. A report path in a missing folder
// is refused along with the folder's name.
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
         (Scratch.Dir() / "no" / "such" / "r.html").string() + ": cannot write the file: the folder " +
             (Scratch.Dir() / "no" / "such").string() + " does not exist\n"},
    };
    for (const auto &c : cases) {
        const TCliResult r = RunCli(c.Args);
        EXPECT_EQ(2, r.Status) << c.Err;
        EXPECT_EQ(c.Err, r.Err);
    }
    // A case file with no folder, and --jobs 0, are both rejected with status 2.
    EXPECT_EQ(2, RunCli({"grade", CasesFile}).Status);
    EXPECT_EQ(2, RunCli({"grade", "--jobs", "0", CasesFile, Folder().string()}).Status);
}

} // namespace
