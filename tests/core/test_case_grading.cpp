// What a teacher sets per case beyond input and output: points, hidden cases and their
// student copy, and the ways output may be compared; and the trailing empty line a student's
// output may end with.

#include <gtest/gtest.h>

#include "vlm_CaseJudging.h"
#include "vlm_TestCases.h"

namespace {

// Read parses a whole test file and turns a refusal into a test failure that shows the reader's
// line and message. It still returns the suite, so the caller can go on checking whatever was
// read.
TTestSuite Read(const std::string &bytes) {
    TTestSuite suite;
    TTestFileError error;
    EXPECT_TRUE(ReadTestCases(bytes, suite, error)) << "line " << error.Line << ": " << error.Message;
    return suite;
}

// Each string of the hidden case is distinct: its name, input, expected text, comparison and
// points "0.5". This lets the student-copy test search for each one. "points: 2" stands before the
// first "===", so "shown" and "words" both get 2 and the hidden case its own 0.5, which gives the
// total of 4.5 checked below.
const char *const Graded = "# the sum\n"
                           "points: 2\n"
                           "=== shown\n"
                           "--- input\n"
                           "4\n"
                           "--- expected\n"
                           "7\n"
                           "\n"
                           "=== secret large numbers\n"
                           "hidden: yes\n"
                           "points: 0.5\n"
                           "compare: numbers within 1%\n"
                           "--- input\n"
                           "SECRET-INPUT-123456\n"
                           "--- expected\n"
                           "SECRET-EXPECTED-987654\n"
                           "\n"
                           "=== words\n"
                           "compare: tokens\n"
                           "--- input\n"
                           "1\n"
                           "--- expected\n"
                           "a b\n"
                           "c\n";

// A case with no "compare:" line is expected to compare exact lines. "numbers within 1%" is
// expected to read as a relative numeric comparison with tolerance 0.01, and ComparisonText is
// expected to give back the very words that were written.
TEST(CaseGrading, PointsHiddenAndComparisonAreReadPerFileAndPerCase) {
    const TTestSuite suite = Read(Graded);
    ASSERT_EQ(3u, suite.Cases.size());
    EXPECT_EQ(2.0, suite.Cases[0].Points);
    EXPECT_FALSE(suite.Cases[0].Hidden);
    EXPECT_EQ(cmExactLines, suite.Cases[0].Compare.Mode);
    EXPECT_EQ(0.5, suite.Cases[1].Points);
    EXPECT_TRUE(suite.Cases[1].Hidden);
    EXPECT_EQ(cmNumbers, suite.Cases[1].Compare.Mode);
    EXPECT_TRUE(suite.Cases[1].Compare.Relative);
    EXPECT_DOUBLE_EQ(0.01, suite.Cases[1].Compare.Tolerance);
    EXPECT_EQ(cmTokens, suite.Cases[2].Compare.Mode);
    EXPECT_EQ(4.5, suite.TotalPoints());
    EXPECT_EQ("numbers within 1%", ComparisonText(suite.Cases[1].Compare));
}

TEST(CaseGrading, AWrongSettingValueIsAnErrorWithItsLine) {
    const struct {
        const char *Text;
        int Line;
        const char *Start;
    } rows[] = {
        {"=== a\ncompare: roughly\n--- expected\n1\n", 2, "unknown comparison \"roughly\""},
        {"compare: numbers within x\n=== a\n--- expected\n1\n", 1, "unknown comparison"},
        {"=== a\npoints: -1\n--- expected\n1\n", 2, "points must be a number of at least 0"},
        {"=== a\nhidden: maybe\n--- expected\n1\n", 2, "hidden must be \"yes\" or \"no\""},
    };
    for (const auto &row : rows) {
        TTestSuite suite;
        TTestFileError error;
        EXPECT_FALSE(ReadTestCases(row.Text, suite, error)) << row.Text;
        EXPECT_EQ(row.Line, error.Line) << row.Text;
        // Only the start of the message is compared: rfind(Start, 0) returns 0 exactly when the
        // message begins with Start.
        EXPECT_EQ(0u, error.Message.rfind(row.Start, 0)) << error.Message;
    }
}

// The copy must keep none of the hidden case's strings, its points included. It must still parse
// to the two visible cases in their order, with the expected lines of "words" unchanged.
TEST(CaseGrading, TheStudentCopyKeepsNoTextOfAHiddenCase) {
    const TTestSuite suite = Read(Graded);
    const std::string copy = WithoutHiddenCases(Graded, suite);
    for (const char *secret : {"secret large numbers", "SECRET-INPUT-123456", "SECRET-EXPECTED-987654",
                               "numbers within 1%", "0.5"})
        EXPECT_EQ(std::string::npos, copy.find(secret)) << secret << " left in:\n" << copy;
    const TTestSuite student = Read(copy);
    ASSERT_EQ(2u, student.Cases.size());
    EXPECT_EQ("shown", student.Cases[0].Name);
    EXPECT_EQ("words", student.Cases[1].Name);
    EXPECT_EQ(suite.Cases[2].Expected, student.Cases[1].Expected);
}

// Worked numbers: "within 0.01" is absolute, so 3.1415 against 3.14 is off by 0.0015 and passes,
// while 3.2 is off by 0.06 and fails. Text around the numbers must still match, so "y =" fails.
// "1%" is taken of the expected 1000 and allows 10, so 1009 passes and 1011 does not. "tokens"
// ignores how words are spread over lines but not how many there are.
TEST(CaseGrading, EachComparisonAcceptsWhatItShouldAndNoMore) {
    const struct {
        const char *Compare;
        std::vector<std::string> Expected, Got;
        bool Same;
    } rows[] = {
        {"exact lines", {"7"}, {"7", ""}, true}, // a trailing empty line is not a difference
        {"exact lines", {"7"}, {"7", "", "  "}, true},
        {"exact lines", {"7"}, {"", "7"}, false},
        {"exact lines", {"a  b"}, {"a b"}, false},
        {"numbers within 0.01", {"x = 3.14"}, {"x = 3.1415"}, true},
        {"numbers within 0.01", {"x = 3.14"}, {"x = 3.2"}, false},
        {"numbers within 0.01", {"x = 3.14"}, {"y = 3.14"}, false},
        {"numbers within 1%", {"1000"}, {"1009"}, true},
        {"numbers within 1%", {"1000"}, {"1011"}, false},
        {"letter case ignored", {"Součet: ŽLUŤOUČKÝ"}, {"SOUČET: žluťoučký"}, true},
        {"letter case ignored", {"a"}, {"b"}, false},
        {"whitespace ignored", {"1 2 3"}, {"1  2\t3"}, true},
        {"whitespace ignored", {"1 2 3"}, {"1 2 4"}, false},
        {"tokens", {"1 2", "3"}, {"1", "2 3"}, true},
        {"tokens", {"1 2", "3"}, {"1 2 3 4"}, false},
    };
    for (const auto &row : rows) {
        TTestCase c;
        c.Expected = row.Expected;
        ASSERT_TRUE(ParseComparison(row.Compare, c.Compare)) << row.Compare;
        const TOutputDifference d = FirstOutputDifference(c, row.Got);
        EXPECT_EQ(!row.Same, d.Differs) << row.Compare << ": " << DifferenceText(d);
    }
    // When blanks matter, an empty line at the end is output like any other.
    TTestCase strict;
    strict.Expected = {"7"};
    strict.BlanksMatter = true;
    EXPECT_TRUE(FirstOutputDifference(strict, {"7", ""}).Differs);
}

// Positions count from 1 and name the unit the comparison works in. With the default comparison
// they are lines. Once "tokens" is set they are words, so "1 3" on a single output line differs at
// word 2.
TEST(CaseGrading, ADifferenceSaysItIsAboutTheOutput) {
    TTestCase c;
    c.Expected = {"1", "2"};
    EXPECT_EQ("output line 2: expected \"2\", got \"3\"",
              DifferenceText(FirstOutputDifference(c, {"1", "3"})));
    ASSERT_TRUE(ParseComparison("tokens", c.Compare));
    EXPECT_EQ("output word 2: expected \"2\", got \"3\"", DifferenceText(FirstOutputDifference(c, {"1 3"})));
}

} // namespace
