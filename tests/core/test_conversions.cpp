// One rule turns a value into a number and one into a truth value, wherever a value is used
// that way: the operators, conditions of if and while, loop bounds, function arguments and
// chr. Each row gives one value and what every place makes of it; a place that disagrees
// with the operators shows up as one differing column.

#include <gtest/gtest.h>

#include "algorithm_harness.h"

namespace {

// Runs one command inside a block and gives the writes joined by "|", then "!CODE" for the
// first error event, or "!F" when the run ended outside the catalogue.
std::string RunCommand(const std::string &command) {
    TAlgorithm a;
    TRecorder r;
    r.Attach(a);
    a.Algoritmus = SourceLines("začátek\n  " + command + "\nkonec\n");
    EXPECT_TRUE(RunToEnd(a)) << command;
    std::lock_guard lock(r.Mutex);
    std::string result;
    for (size_t i = 0; i < r.Output.size(); ++i)
        result += (i ? "|" : "") + r.Output[i];
    if (!r.Errors.empty())
        result += "!" + std::to_string(r.Errors[0].Code);
    if (!a.LastFailure().empty())
        result += "!F";
    return result;
}

struct TRow {
    const char *value;  // source of the value
    const char *number; // source of the number it stands for ("" for none)
    const char *asNumber, *asTruth, *inIf, *inWhile, *asBound, *inFunction, *inChr;
};

// clang-format off
// A table, one value a line: it reads by its columns.
const TRow Rows[] = {
    // value          number        E * 1         E and true  if    while  bound  cos    ord(chr)
    {"' 8'",          "8",          "8",          "True",     "T",  "T",   "8",   "0",   "8"},
    {"'2.5 '",        "2.5",        "2.5",        "True",     "T",  "T",   "2",   "0",   "2"},
    {"'-3.5'",        "-3.5",       "-3.5",       "True",     "T",  "T",   "-4",  "0",   "252"},
    {"' 0 '",         "0",          "0",          "False",    "F",  "",    "0",   "0",   "0"},
    {"'1e1'",         "10",         "10",         "True",     "T",  "T",   "10",  "0",   "10"},
    {"true",          "-1",         "-1",         "True",     "T",  "T",   "-1",  "0",   "255"},
    {"'4000000000'",  "4000000000", "4000000000", "True",     "T",  "T",   "!F",  "0",   "!9"},
    {"'False'",       "",           "!9",         "False",    "F",  "",    "!F",  "!9",  "!9"},
    {"'abc'",         "",           "!9",         "!9",       "!F", "!F",  "!F",  "!9",  "!9"},
    {"''",            "",           "!9",         "!9",       "!F", "!F",  "!F",  "!9",  "!9"},
};
// clang-format on

TEST(OneRuleForNumbersAndTruth, EveryPlaceTakesAValueAsTheOperatorsDo) {
    for (const TRow &row : Rows) {
        const std::string e = row.value;
        // The number the value stands for, so the function's result can be compared exactly.
        const std::string n = *row.number ? row.number : "0";
        struct {
            const char *place;
            std::string command;
            const char *expected;
        } places[] = {
            {"operator *", "napiš(" + e + " * 1);", row.asNumber},
            {"operator and", "napiš(" + e + " and true);", row.asTruth},
            {"if", "jestliže " + e + " pak napiš('T') jinak napiš('F');", row.inIf},
            {"while", "s := " + e + "; dokud s opakuj začátek napiš('T'); s := false; konec;", row.inWhile},
            {"for bounds", "pro i od " + e + " do " + e + " opakuj napiš(i);", row.asBound},
            {"function", "napiš(cos(" + e + ") - cos(" + n + "));", row.inFunction},
            {"chr", "napiš(ord(chr(" + e + ")));", row.inChr},
        };
        for (const auto &p : places)
            EXPECT_EQ(RunCommand(p.command), p.expected) << p.place << " of " << e;
    }
}

TEST(OneRuleForNumbersAndTruth, LogTakesNumberTextsAndWantsTwoNumbers) {
    struct {
        const char *command, *expected;
    } cases[] = {
        {"napiš(log(' 2', '8 '));", "3"},
        {"napiš(log(10, ' 1000'));", "3"},
        {"napiš(log('x', 8));", "!21"},
        {"napiš(log(2));", "!21"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RunCommand(c.command), c.expected) << c.command;
}

TEST(TextsHoldingApostrophes, WorkInEveryExpression) {
    struct {
        const char *command, *expected;
    } cases[] = {
        {"napiš(chr(39) + 'a');", "'a"},
        {"x := chr(39); napiš(x + x + x, length(x + x));", "'''2"},
        {"x := \"it's\"; napiš(x + '!', x = \"it's\", x < 'j');", "it's!TrueTrue"},
        {"x := \"it's\"; napiš(x[3] + x[3], ord(x[3]));", "''39"},
        {"x := \"''\"; a[1] := x; napiš(a[1] + a[1], length(a[1]));", "''''2"},
        {"x := \"a'\"; jestliže x = \"a'\" pak napiš(sin(length(x)) = sin(2));", "True"},
        {"x := \"'\"; y := x + 1; napiš(y);", "'1"},
        {"x := \"'\"; y := x * 1;", "!9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RunCommand(c.command), c.expected) << c.command;
}

} // namespace
