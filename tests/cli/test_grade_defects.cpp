// What a real class brings to the grader and what must not mislead the teacher: output up to a
// time-out, file names that are not UTF-8, control characters that would forge a summary,
// reports that would overwrite inputs, entries that are not submissions, spreadsheet formulas,
// huge outputs, Czech names in order and a memory bound too small for the grader's own use.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "cli_TestRun.h"

using namespace clitest;

namespace {

// A single case worth one point, so every summary in this file reads "1 of 1".
const char *const Cases = "time limit: 1\n"
                          "=== small\n"
                          "--- input\n"
                          "4\n"
                          "3\n"
                          "--- expected\n"
                          "7\n";

const char *const Correct = "začátek\n  čti(a);\n  čti(b);\n  napiš(a + b);\nkonec\n";

// Unlike Grading, the class folder starts empty and each test adds only the entries it needs.
class GradeDefects : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Folder());
        CasesFile = Scratch.File("sum.tests", Cases).string();
    }
    fs::path Folder() const { return Scratch.Dir() / "class"; }
    void Add(const std::string &name, const std::string &bytes) const { WriteFile(Folder() / name, bytes); }
    // These paths are in the scratch folder, outside Folder(), so reports written there are never
    // seen as class entries.
    std::string Path(const std::string &name) const { return (Scratch.Dir() / name).string(); }
    // The options come first, then the case file and folder as the last two arguments. options is
    // taken by value so it can be extended in place.
    TCliResult Grade(std::vector<std::string> options) const {
        options.insert(options.begin(), "grade");
        options.push_back(CasesFile);
        options.push_back(Folder().string());
        return RunCli(options);
    }

    TScratch Scratch;
    std::string CasesFile;
};

TEST_F(GradeDefects, OutputWrittenBeforeATimeOutIsKept) {
    Add("loops.vlm", "začátek\n  napiš('first line');\n  dokud true opakuj\n    a := 1;\nkonec\n");
    // Status 0 is the grader's own result; loops.vlm itself fails the 1-second limit.
    const TCliResult r = Grade({"--junit", Path("r.xml")});
    ASSERT_EQ(0, r.Status) << r.Err;
    const std::string xml = ReadFile(Path("r.xml"));
    // The JUnit report keeps what the program wrote before it was stopped, under "Actual:".
    EXPECT_NE(std::string::npos, xml.find("Actual:\nfirst line\n")) << xml;
}

TEST_F(GradeDefects, NamesThatAreNotUtf8StayReadableAndEveryReportStaysValid) {
    if (!fs::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3 to read the reports";
    Add("\xE8\xED\x73lo.vlm", Correct); // "číslo" in Windows-1250
    Add("x\x81\x90y.vlm", Correct);     // bytes Windows-1250 does not define
    const TCliResult r = Grade({"--csv", Path("r.csv"), "--html", Path("r.html"), "--junit", Path("r.xml")});
    ASSERT_EQ(0, r.Status) << r.Err;
    // A name decodable as Windows-1250 is shown converted to UTF-8.
    EXPECT_NE(std::string::npos, r.Out.find("číslo.vlm: 1 of 1 passed")) << r.Out;
    // Bytes that cannot be decoded are shown as \x escapes (the C++ literal holds backslashes),
    // and the same text is used in the reports.
    EXPECT_NE(std::string::npos, r.Out.find("x\\x81\\x90y.vlm: 1 of 1 passed")) << r.Out;
    const std::string facts = ReadReports(Path("r.csv"), Path("r.html"), Path("r.xml"));
    EXPECT_NE(std::string::npos, facts.find("csv číslo.vlm|1|")) << facts;
    EXPECT_NE(std::string::npos, facts.find("junit x\\x81\\x90y.vlm tests=1")) << facts;
}

TEST_F(GradeDefects, ControlCharactersInOutputAreShownAndForgeNothing) {
    // The program writes a carriage return (chr(13)), a forged summary text and an escape
    // (chr(27)) followed by "[2K".
    Add("forger.vlm", "začátek\n  napiš(chr(13) + '1 of 1 passed' + chr(27) + '[2K');\nkonec\n");
    const TCliResult r = Grade({"--csv", Path("r.csv"), "--html", Path("r.html")});
    ASSERT_EQ(0, r.Status) << r.Err;
    // The summary, the CSV and the HTML are each checked the same way.
    for (const std::string &text : {r.Out, ReadFile(Path("r.csv")), ReadFile(Path("r.html"))}) {
        EXPECT_EQ(std::string::npos, text.find('\x1b')) << text;
        EXPECT_EQ(std::string::npos, text.find("\r1 of 1")) << text;
        // Each control character must appear as the visible bytes shown, with the surrounding text
        // kept.
        EXPECT_NE(std::string::npos, text.find("\xE2\x90\x8D"
                                               "1 of 1 passed\xE2\x90\x9B[2K"))
            << text;
    }
    // The forged text does not change the real result: the program's output is not 7, so it scores
    // 0 of 1.
    EXPECT_NE(std::string::npos, r.Out.find("forger.vlm: 0 of 1 passed")) << r.Out;
}

// Each row must be refused with status 2 and nothing on Out, which shows the check runs before any
// program.
TEST_F(GradeDefects, AnOutputThatWouldOverwriteAnInputOrAnotherOutputIsRefusedBeforeAnyRun) {
    Add("good.vlm", Correct);
    const std::string good = (Folder() / "good.vlm").string();
    const std::string algorithm = Scratch.File("p.vlm", Correct).string();
    const struct {
        std::vector<std::string> Args;
        const char *Err;
    } rows[] = {
        {{"grade", "--csv", CasesFile, CasesFile, Folder().string()}, "would overwrite the input"},
        {{"grade", "--html", good, CasesFile, Folder().string()}, "would overwrite the input"},
        {{"grade", "--csv", Path("x"), "--html", Path("x"), CasesFile, Folder().string()},
         "named for two outputs"},
        {{"grade", "--html", Path("no/such/r.html"), "--csv", Path("c.csv"), CasesFile, Folder().string()},
         "does not exist"},
        {{"run", "--trace=" + algorithm, algorithm}, "would overwrite the algorithm"},
        {{"cases", "--student", CasesFile, "-o", CasesFile}, "would overwrite the input"},
    };
    for (const auto &row : rows) {
        const TCliResult r = RunCli(row.Args);
        EXPECT_EQ(2, r.Status) << row.Err;
        EXPECT_EQ("", r.Out) << row.Err; // nothing was graded or run
        EXPECT_NE(std::string::npos, r.Err.find(row.Err)) << r.Err;
    }
    // Byte-for-byte checks that no input was touched by the refused runs.
    EXPECT_EQ(Cases, ReadFile(CasesFile));
    EXPECT_EQ(Correct, ReadFile(good));
    EXPECT_EQ(Correct, ReadFile(algorithm));
    // c.csv's folder exists, yet it is not written: the missing folder for the HTML report stops
    // every report.
    EXPECT_FALSE(fs::exists(Path("c.csv"))); // no report written when another cannot be
}

TEST_F(GradeDefects, EveryEntryThatIsNotGradedIsListedWithItsReason) {
    Add("good.vlm", Correct);
    Add("notes.txt", "hello");
    fs::create_directories(Folder() / "anna");
    // A submission inside a subfolder is graded under its relative name, anna/ukol.vlm.
    WriteFile(Folder() / "anna" / "ukol.vlm", Correct);
    fs::create_directories(Folder() / "dir.vlm");
    // mkfifo must succeed, or the FIFO line below could not appear.
    ASSERT_EQ(0, mkfifo((Folder() / "pipe.vlm").c_str(), 0600));
    // The relative target "loop.vlm" resolves to the link itself.
    fs::create_symlink("loop.vlm", Folder() / "loop.vlm");
    fs::create_symlink("/dev/zero", Folder() / "zero.vlm");
    const TCliResult r = Grade({"--html", Path("r.html")});
    ASSERT_EQ(0, r.Status) << r.Err;
    // 2 graded entries (good.vlm and anna/ukol.vlm) and 5 not graded: dir, loop, notes, pipe and
    // zero.
    for (const char *line :
         {"anna/ukol.vlm: 1 of 1 passed", "dir.vlm: not graded: a folder, not an algorithm file\n",
          "loop.vlm: not graded: a symbolic link that leads nowhere (or in a loop)\n",
          "notes.txt: not graded: not an algorithm file (.vlm)\n",
          "pipe.vlm: not graded: a FIFO, not an algorithm file\n",
          "zero.vlm: not graded: a device, not an algorithm file\n",
          "2 submissions, 2 passed every case; 5 not graded\n"})
        EXPECT_NE(std::string::npos, r.Out.find(line)) << line << "\nin:\n" << r.Out;
    EXPECT_NE(std::string::npos, ReadFile(Path("r.html")).find("a FIFO, not an algorithm file"));
}

TEST_F(GradeDefects, ACsvCellIsNeverAFormulaAndTheSpreadsheetFormHasABomAndSemicolons) {
    Add("=HYPERLINK(1).vlm", Correct);
    Add("-2+3.vlm", Correct);
    ASSERT_EQ(0, Grade({"--csv", Path("r.csv")}).Status);
    const std::string csv = ReadFile(Path("r.csv"));
    // A name starting with "-" or "=" gets a leading apostrophe. Rows end in CR LF and, by
    // default, cells are separated by commas.
    EXPECT_NE(std::string::npos, csv.find("\r\n'-2+3.vlm,1,1,100,")) << csv;
    EXPECT_NE(std::string::npos, csv.find("\r\n'=HYPERLINK(1).vlm,1,1,100,")) << csv;

    ASSERT_EQ(0, Grade({"--spreadsheet", "--csv", Path("s.csv")}).Status);
    const std::string sheet = ReadFile(Path("s.csv"));
    // rfind at 0 is a prefix check: the file must open with the leading bytes the test name calls
    // a BOM, then a semicolon-separated header.
    EXPECT_EQ(0u, sheet.rfind("\xEF\xBB\xBFname;score;of;percent;", 0)) << sheet;
    EXPECT_NE(std::string::npos, sheet.find("\r\n'-2+3.vlm;1;1;100;")) << sheet;
}

TEST_F(GradeDefects, ReportsCutLongOutputsAndInputsAndSayHowMuchThereWas) {
    // The input is the numbers 0 to 1999, one per line. Their text with newlines is 10·2 + 90·3 +
    // 900·4 + 1000·5 = 8890 bytes, the total the report must state.
    std::string cases = "=== long\n--- input\n";
    for (int i = 0; i < 2000; ++i)
        cases += std::to_string(i) + "\n";
    cases += "--- expected\n0\n";
    // This overwrites the case file SetUp wrote, before grading starts.
    WriteFile(CasesFile, cases);
    Add("chatty.vlm", "začátek\n  pro i od 1 do 3000 opakuj\n    napiš('line ', i);\nkonec\n");
    ASSERT_EQ(0, Grade({"--junit", Path("r.xml"), "--html", Path("r.html")}).Status);
    const std::string xml = ReadFile(Path("r.xml")), html = ReadFile(Path("r.html"));
    EXPECT_LT(xml.size(), 20'000u);
    EXPECT_NE(std::string::npos, xml.find("... the first 100 of 3000 lines (")) << xml.substr(0, 3000);
    EXPECT_NE(std::string::npos, xml.find("... the first 100 of 2000 lines (8890 bytes in all)"));
    EXPECT_NE(std::string::npos, html.find("... the first 100 of 3000 lines ("));
    EXPECT_EQ(std::string::npos, html.find("line 2999"));
}

TEST_F(GradeDefects, NamesSortTheCzechWay) {
    for (const char *name :
         {"hana.vlm", "chrt.vlm", "čáp.vlm", "cyril.vlm", "dan.vlm", "Řehoř.vlm", "rudolf.vlm"})
        Add(name, Correct);
    const TCliResult r = Grade({});
    ASSERT_EQ(0, r.Status) << r.Err;
    // ^ anchors at the start of the output. The order puts "ch" after "h", "č" after "c" and "Ř"
    // after "r", and ignores letter case.
    EXPECT_TRUE(
        std::regex_search(r.Out, std::regex("^cyril[^\n]*\nčáp[^\n]*\ndan[^\n]*\nhana[^\n]*\nchrt[^\n]*\n"
                                            "rudolf[^\n]*\nŘehoř")))
        << r.Out;
}

TEST_F(GradeDefects, ASmallMemoryBoundNeverBlamesTheStudent) {
    Add("good.vlm", Correct);
    // These bounds are too small to matter; a correct program must still pass, rather than fail
    // because of the bound.
    for (const char *bound : {"1", "15", "1M"}) {
        const TCliResult r = Grade({"--memory", bound});
        EXPECT_EQ(0, r.Status) << r.Err;
        EXPECT_NE(std::string::npos, r.Out.find("good.vlm: 1 of 1 passed")) << bound << ": " << r.Out;
    }
    // The bound a hog meets is the one given.
    Add("hog.vlm", "začátek\n  s := 'xxxxxxxx';\n  dokud true opakuj\n    s := s + s;\nkonec\n");
    const TCliResult r = Grade({"--memory", "64", "--csv", Path("r.csv")});
    // The message must not name some other bound, such as "32 MB", in place of the one given.
    EXPECT_EQ(std::string::npos, r.Out.find("32 MB")) << r.Out;
    EXPECT_TRUE(std::regex_search(r.Out, std::regex("hog.vlm: 0 of 1 passed[^\n]*(64 MB|time limit)")))
        << r.Out;
}

TEST_F(GradeDefects, HiddenCasesShowOnlyTheirNameToTheStudentAndTheCopyLeavesThemOut) {
    // The hidden case adds 3 points, so the total is 1 + 3 = 4, and its expected text must never
    // be shown.
    WriteFile(CasesFile, std::string(Cases) + "\n=== secret\nhidden: yes\npoints: 3\n--- input\n1\n2\n"
                                              "--- expected\nSECRET-42\n");
    const std::string wrong =
        Scratch.File("wrong.vlm", "začátek\n  čti(a);\n  čti(b);\n  napiš(a - b);\nkonec\n");
    const TCliResult r = RunCli({"test", "--tests", CasesFile, wrong});
    EXPECT_EQ(1, r.Status);
    EXPECT_EQ("FAILED  small: output line 1: expected \"7\", got \"1\"\nFAILED  secret (hidden)\n"
              "0 of 2 cases passed; 0 of 4 points (0 %)\n",
              r.Out);

    const TCliResult copy = RunCli({"cases", "--student", CasesFile, "-o", Path("student.tests")});
    ASSERT_EQ(0, copy.Status) << copy.Err;
    const std::string student = ReadFile(Path("student.tests"));
    // The student copy is everything before the hidden case, including the blank line that
    // separated them.
    EXPECT_EQ(std::string(Cases) + "\n", student);
    EXPECT_EQ(std::string::npos, student.find("SECRET"));
}

TEST_F(GradeDefects, WithACzechLanguageFileTheReportSpeaksCzech) {
    Add("good.vlm", Correct);
    // The language file comes from the source tree and switches the HTML's lang attribute and its
    // wording.
    const std::string czech = std::string(VELMORA_SOURCE_DIR) + "/Languages/Čeština.lng";
    ASSERT_EQ(0, Grade({"--language", czech, "--html", Path("r.html")}).Status);
    const std::string html = ReadFile(Path("r.html"));
    EXPECT_NE(std::string::npos, html.find("<html lang=\"cs\">"));
    EXPECT_NE(std::string::npos, html.find("<h1>Hodnocení: sum.tests</h1>"));
    EXPECT_NE(std::string::npos, html.find("Prošly všechny případy."));
}

} // namespace
