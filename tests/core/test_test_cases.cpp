// The reader of case files: what a good file gives, in both encodings and with any line
// breaks, and the line and reason of every kind of broken file.

#include <gtest/gtest.h>

#include "vlm_TestCases.h"

namespace {

// Reads a file that must be valid. A failure is reported with its line and message, and the test
// goes on with whatever the suite then holds.
TTestSuite Read(const std::string &bytes) {
    TTestSuite suite;
    TTestFileError error;
    EXPECT_TRUE(ReadTestCases(bytes, suite, error)) << "line " << error.Line << ": " << error.Message;
    return suite;
}

TEST(TestCases, AGoodFileGivesItsCasesWithTheirSettings) {
    // The comment line, the file-level time limit and the blank line all come before the first
    // "===". The trailing "===" after "small numbers" is not part of the name. Case "negative"
    // gives its parts in the order expected, then input. Its setting key is written in other
    // capitals and its value carries an "s" unit.
    const TTestSuite suite = Read("# Sum of two numbers\n"
                                  "time limit: 2\n"
                                  "\n"
                                  "=== small numbers ===\n"
                                  "--- input\n"
                                  "4\n"
                                  "3\n"
                                  "--- expected\n"
                                  "7\n"
                                  "\n"
                                  "=== negative\n"
                                  "# settings of one case come before its parts\n"
                                  "Time Limit: 0.5 s\n"
                                  "blanks at line ends: matter\n"
                                  "seed: 17\n"
                                  "--- expected\n"
                                  "  -1  \n"
                                  "--- input\n"
                                  "-4\n"
                                  "# not a comment here\n"
                                  "\n"
                                  "=== no output\n"
                                  "--- expected\n");
    ASSERT_EQ(3u, suite.Cases.size());
    const TTestCase &a = suite.Cases[0];
    EXPECT_EQ("small numbers", a.Name);
    EXPECT_EQ((std::vector<std::string>{"4", "3"}), a.Input);
    EXPECT_EQ((std::vector<std::string>{"7"}), a.Expected);
    // 2.0 comes from the file-level "time limit: 2", because case "small numbers" sets nothing
    // itself.
    EXPECT_EQ(2.0, a.TimeLimit);
    EXPECT_FALSE(a.BlanksMatter);
    // Seed stays empty unless a "seed:" setting is given.
    EXPECT_FALSE(a.Seed);
    EXPECT_EQ(4, a.Line);

    const TTestCase &b = suite.Cases[1];
    EXPECT_EQ("negative", b.Name);
    // Inside a part a "#" line is content. The empty line that follows it ends the part, so it is
    // dropped.
    EXPECT_EQ((std::vector<std::string>{"-4", "# not a comment here"}), b.Input);
    // Stored expected lines keep their leading and trailing blanks as written.
    EXPECT_EQ((std::vector<std::string>{"  -1  "}), b.Expected);
    EXPECT_EQ(0.5, b.TimeLimit);
    EXPECT_TRUE(b.BlanksMatter);
    ASSERT_TRUE(b.Seed);
    EXPECT_EQ(17u, *b.Seed);

    // The file's settings hold for every case; a case's own only for itself.
    const TTestCase &c = suite.Cases[2];
    // Case "no output" has no input part, and its expected part has no lines, so both vectors are
    // empty.
    EXPECT_TRUE(c.Input.empty());
    EXPECT_TRUE(c.Expected.empty());
    EXPECT_EQ(2.0, c.TimeLimit);
    EXPECT_FALSE(c.BlanksMatter);
}

TEST(TestCases, ContentLinesAreTakenAsTheyStandSaveOneLeadingBackslash) {
    // Trace of the input part: one backslash is removed from the front of "\=== not a case" and
    // "\\x". The empty line is kept. "\" becomes a kept empty line. The two empty lines after it
    // are dropped as trailing. In the expected part, "time limit: 3" is content, not a setting.
    const TTestSuite suite = Read("=== markers\n"
                                  "--- input\n"
                                  "\\=== not a case\n"
                                  "\\\\x\n"
                                  "\n"
                                  "\\\n"
                                  "\n"
                                  "\n"
                                  "--- expected\n"
                                  "time limit: 3\n"
                                  "\t tab and blanks \t\n");
    ASSERT_EQ(1u, suite.Cases.size());
    // Empty lines at the end of a part are dropped, up to a kept one written "\".
    EXPECT_EQ((std::vector<std::string>{"=== not a case", "\\x", "", ""}), suite.Cases[0].Input);
    EXPECT_EQ((std::vector<std::string>{"time limit: 3", "\t tab and blanks \t"}), suite.Cases[0].Expected);
    // 5.0 is the limit when neither the file nor the case sets one.
    EXPECT_EQ(5.0, suite.Cases[0].TimeLimit);
}

TEST(TestCases, EncodingsAndLineBreaksDoNotChangeTheCases) {
    const std::string utf8 = "=== čtení\n--- input\nžluťoučký kůň\n--- expected\nŘádek 1\n";
    // The same text in Windows-1250, with CR LF, with CR alone, and as UTF-8 with a BOM.
    const std::string cp1250 = "=== \xE8ten\xED\r\n--- input\r\n\x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n"
                               "--- expected\r\n\xD8\xE1\x64\x65k 1\r\n";
    // The CR-only variant is made by turning every LF of the UTF-8 text into CR.
    std::string cr = utf8;
    for (char &c : cr)
        if (c == '\n')
            c = '\r';
    // Each of the four byte forms must give the same UTF-8 name and lines. Read fails the test if
    // any form is refused.
    for (const std::string &bytes : {utf8, cp1250, cr, "\xEF\xBB\xBF" + utf8}) {
        const TTestSuite suite = Read(bytes);
        ASSERT_EQ(1u, suite.Cases.size());
        EXPECT_EQ("čtení", suite.Cases[0].Name);
        EXPECT_EQ((std::vector<std::string>{"žluťoučký kůň"}), suite.Cases[0].Input);
        EXPECT_EQ((std::vector<std::string>{"Řádek 1"}), suite.Cases[0].Expected);
    }
}

TEST(TestCases, ABrokenFileIsReportedWithItsLine) {
    const struct {
        const char *Bytes;
        int Line;
        const char *MessagePart;
    } cases[] = {
        {"", 1, "no case"},
        {"# only a comment\n\n", 2, "no case"},
        {"time limit: 2\n4\n=== a\n--- expected\n", 2, "expected a setting"},
        {"--- input\n1\n", 1, "before the first case"},
        {"===\n--- expected\n", 1, "needs a name"},
        {"=== ===\n--- expected\n", 1, "needs a name"},
        {"=== a\n--- expected\n=== a\n--- expected\n", 3, "a second case named \"a\""},
        {"=== a\n--- input\n1\n=== b\n--- expected\n", 1, "case \"a\" has no \"--- expected\""},
        {"=== a\n--- expected\n\n=== b\n--- input\n", 4, "case \"b\" has no \"--- expected\""},
        {"=== a\n--- output\n1\n", 2, "unknown part"},
        {"=== a\n--- input\n--- expected\n--- input\n", 4, "a second \"--- input\""},
        {"=== a\n--- expected\n--- expected\n", 3, "a second \"--- expected\""},
        {"=== a\ntimelimit: 2\n--- expected\n", 2, "unknown setting \"timelimit\""},
        {"=== a\ntime limit: 0\n--- expected\n", 2, "time limit"},
        {"=== a\ntime limit: -1\n--- expected\n", 2, "time limit"},
        {"=== a\ntime limit: two\n--- expected\n", 2, "time limit"},
        {"=== a\ntime limit: 3601\n--- expected\n", 2, "time limit"},
        {"=== a\ntime limit:\n--- expected\n", 2, "time limit"},
        {"=== a\r\n\r\nblanks at line ends: maybe\r\n--- expected\r\n", 3, "blanks at line ends"},
        {"seed: -1\n=== a\n--- expected\n", 1, "seed"},
        {"seed: 1.5\n=== a\n--- expected\n", 1, "seed"},
        {"=== a\n7\n--- expected\n", 2, "expected a setting"},
    };
    for (const auto &c : cases) {
        TTestSuite suite;
        TTestFileError error;
        EXPECT_FALSE(ReadTestCases(c.Bytes, suite, error)) << c.Bytes;
        EXPECT_EQ(c.Line, error.Line) << c.Bytes << "\n" << error.Message;
        EXPECT_NE(std::string::npos, error.Message.find(c.MessagePart)) << c.Bytes << "\n" << error.Message;
        // A refused file leaves no cases behind, even those read before the error.
        EXPECT_TRUE(suite.Cases.empty()) << c.Bytes;
    }
}

// Cases whose lines outgrow the memory bound end the reading with a clear reason at the line
// where they would; lines that are not kept (blank lines between cases) cost nothing.
TEST(TestCases, CasesBeyondTheMemoryBoundAreRefusedAtTheirLine) {
    std::string bytes = "=== big\n--- input\n";
    for (int i = 0; i < 10000; ++i)
        bytes += "''\n";
    bytes += "--- expected\n1\n";
    TTestSuite suite;
    TTestFileError error;
    EXPECT_FALSE(ReadTestCases(bytes, suite, error, 100 * 1024));
    EXPECT_NE(error.Message.find("more memory than the limit"), std::string::npos) << error.Message;
    EXPECT_GT(error.Line, 2);
    EXPECT_LT(error.Line, 10002);
    EXPECT_TRUE(suite.Cases.empty());
    // The same bytes pass under the default bound, and the suite left empty by the failure is
    // reused.
    EXPECT_TRUE(ReadTestCases(bytes, suite, error)) << error.Message;
    ASSERT_EQ(suite.Cases.size(), 1u);
    EXPECT_EQ(suite.Cases[0].Input.size(), 10000u);

    // 200000 trailing empty lines under a 1 << 20 byte bound are not kept, so the read succeeds.
    const std::string blank = "=== a\n--- expected\n1\n" + std::string(200000, '\n');
    EXPECT_TRUE(ReadTestCases(blank, suite, error, 1 << 20)) << error.Message;
}

TEST(TestCases, BlanksAtLineEndsAreComparedOnlyWhenTheyMatter) {
    // The third argument is the blanks-matter setting. When it is false, trailing blanks and tabs
    // on either line are ignored.
    EXPECT_TRUE(SameOutputLine("7", "7  \t", false));
    EXPECT_TRUE(SameOutputLine("7 ", "7", false));
    EXPECT_FALSE(SameOutputLine("7", " 7", false)); // leading blanks always count
    // When blanks matter, one trailing blank is already a difference.
    EXPECT_FALSE(SameOutputLine("7", "7 ", true));
    EXPECT_TRUE(SameOutputLine("7 ", "7 ", true));
}

} // namespace
