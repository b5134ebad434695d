// The memory bound of a run and the nesting limit's cost. Runaway programs of every kind of
// store (elements of one, two and three coordinates, texts in elements, a text doubled in a
// variable, elements made downwards) end with the bound's reason on the line that went over
// it, by both engines; a program within the bound is not touched by it, also when it runs
// again; the prepared program counts against the bound and keeps to its share of it; the text
// with its tables counts first, in a check as in a run; and an expression nested far beyond
// the limit ends the run before it has taken much.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <set>

#include "algorithm_harness.h"
#include "vlm_CheckedCommands.h"

namespace {

struct TOutcome {
    std::vector<std::string> Output;
    std::vector<TErrorEvent> Errors;
    std::string Failure; // UTF-8
};

// Whether a handler hears of every command: without one, the kept loops run their compiled
// bodies.
enum TAttendance : unsigned char { atBeforeCommand, atNobody };

TOutcome RunAlgorithm(TAlgorithm &a, const std::string &source, TAttendance attendance = atBeforeCommand) {
    TRecorder r;
    r.TraceBefore = false;
    r.Attach(a);
    a.OnVarValueChange = nullptr; // the fast stores, as a run without watchers has them
    a.OnVarArrayChange = nullptr;
    if (attendance == atNobody)
        a.OnBeforeDoCommand = nullptr;
    a.Algoritmus = SourceLines(source);
    EXPECT_TRUE(RunToEnd(a));
    std::lock_guard lock(r.Mutex);
    return {r.Output, r.Errors, Cp1250ToUtf8(a.LastFailure())};
}

TOutcome RunAlgorithm(const std::string &source, size_t limit, TEngine engine = enPrepared,
                      TAttendance attendance = atBeforeCommand) {
    TAlgorithm a;
    a.MemoryLimit = limit;
    a.Engine = engine;
    return RunAlgorithm(a, source, attendance);
}

std::string Loop(const std::string &body) {
    return "začátek\n  i := 1;\n  dokud 1 = 1 opakuj\n  začátek\n    " + body +
           ";\n    i := i + 1;\n  konec;\nkonec";
}

constexpr size_t MB = size_t(1) << 20;

TEST(MemoryBound, EveryKindOfRunawayStoreEndsTheRunOnItsLine) {
    const struct {
        const char *What;
        std::string Source;
        int Line;
    } cases[] = {
        {"elements of one coordinate", Loop("a[i] := i"), 5},
        {"elements made downwards", Loop("a[-i] := i"), 5},
        {"elements far apart", Loop("a[i * 3000] := i"), 5},
        {"elements of two coordinates", Loop("b[i, i] := i"), 5},
        {"elements of three coordinates", Loop("c[i, 1, i] := i"), 5},
        {"texts in elements", Loop("t[i] := 'element number ' + i"), 5},
        {"elements inside a branch", Loop("jestliže i mod 2 = 0 pak a[i] := i jinak b[i] := 'odd ' + i"), 5},
        {"a text doubled", "začátek\n  s := 'x';\n  dokud 1 = 1 opakuj\n    s := s + s;\nkonec", 4},
        {"a text doubled in an element",
         "začátek\n  s[1] := 'x';\n  dokud 1 = 1 opakuj\n    s[1] := s[1] + s[1];\nkonec", 4},
    };
    for (TEngine engine : {enPrepared, enLiteral}) {
        for (TAttendance attendance : {atBeforeCommand, atNobody}) {
            for (const auto &c : cases) {
                const TOutcome o = RunAlgorithm(c.Source, 4 * MB, engine, attendance);
                EXPECT_TRUE(o.Errors.empty()) << c.What;
                EXPECT_EQ("Řádek " + std::to_string(c.Line) +
                              ": Algoritmus potřebuje víc paměti, než dovoluje mez 4 MB",
                          o.Failure)
                    << c.What << (engine == enLiteral ? " (literal)" : "")
                    << (attendance == atNobody ? " (nobody attending)" : "");
            }
        }
    }
}

TEST(MemoryBound, AProgramWithinTheBoundRunsAsWithoutItAlsoAgain) {
    // About 2.5 MB of numbers in one array and 1 MB of texts in another, under an 8 MB bound:
    // the array's growth needs its old and its new block at once, which still fits.
    const std::string source =
        "začátek\n"
        "  pro i od 1 do 160000 opakuj a[i] := i;\n"
        "  pro i od 1 do 10000 opakuj t[i, 1] := 'abcdefghijklmnopqrstuvwxyz0123456789' + i;\n"
        "  s := '';\n"
        "  pro i od 1 do 1000 opakuj s := s + 'abcdefghij';\n"
        "  napiš(a[160000], ' ', t[10000, 1], ' ', length(s))\n"
        "konec";
    TAlgorithm a;
    a.MemoryLimit = 8 * MB;
    for (int pass = 0; pass < 3; ++pass) {
        const TOutcome o = RunAlgorithm(a, source);
        EXPECT_EQ("", o.Failure) << "pass " << pass;
        EXPECT_EQ(std::vector<std::string>{"160000 abcdefghijklmnopqrstuvwxyz012345678910000 10000"},
                  o.Output);
    }
}

// The prepared program counts too, within a share of the bound. A loop whose body is long
// keeps a prepared entry for each of its commands from the second round on (about 600 bytes
// each, 12 MB here); once the kept program reaches half the bound, the rest of the body is read
// anew each round, as the literal run reads it, so the run ends as it does without the bound.
// Its check keeps no tree to draw (that would take about as much) but checks all the same.
TEST(MemoryBound, ThePreparedProgramKeepsToItsShareOfTheBound) {
    std::string commands;
    for (int i = 0; i < 20000; ++i)
        commands += "    x := " + std::to_string(i) + " + 1;\n";
    const std::string loop =
        "začátek\n  pro k od 1 do 2 opakuj\n  začátek\n" + commands + "  konec;\n" + "  napiš(x)\nkonec";
    for (TEngine engine : {enPrepared, enLiteral}) {
        const TOutcome small = RunAlgorithm(loop, 4 * MB, engine);
        EXPECT_TRUE(small.Errors.empty());
        EXPECT_EQ("", small.Failure);
        EXPECT_EQ(small.Output, std::vector<std::string>{"20000"});
    }
    // The same commands once: nothing of them is kept (their text with its tables takes 2 MB).
    const TOutcome once = RunAlgorithm("začátek\n" + commands + "  napiš(x)\nkonec", 3 * MB);
    EXPECT_EQ("", once.Failure);
    EXPECT_EQ(once.Output, std::vector<std::string>{"20000"});

    TAlgorithm a;
    a.MemoryLimit = 4 * MB;
    a.Algoritmus = SourceLines(loop);
    a.SetMode(mdControl);
    a.Execute();
    ASSERT_NE(a.CheckedCommands(), nullptr);
    EXPECT_EQ(a.CheckedCommands()->Extent, teTooLarge);
    EXPECT_TRUE(a.CheckedCommands()->Commands.empty());
    EXPECT_EQ(a.CommandLines().size(), 20002u) << "the check's own record is whole";
    // A twentieth of it is drawn whole.
    const std::string shorter = "začátek\n  pro k od 1 do 2 opakuj\n  začátek\n" +
                                commands.substr(0, commands.find("x := 1000 ")) + "  konec;\nkonec";
    a.Algoritmus = SourceLines(shorter);
    a.Execute();
    ASSERT_NE(a.CheckedCommands(), nullptr);
    EXPECT_EQ(a.CheckedCommands()->Extent, teWhole);
    ASSERT_EQ(a.CheckedCommands()->Commands.size(), 1u);
    EXPECT_EQ(a.CheckedCommands()->Commands[0].Body.size(), 1000u);
}

// A command met the first time prepares its expressions for that one run and drops them after
// it; while it runs they count against the bound. A write of twenty thousand parts is 100 kB of
// text but some megabytes of forms; the literal run keeps none of them.
TEST(MemoryBound, AWriteOfManyPartsCountsItsFormsWhileItRuns) {
    std::string parts;
    for (int i = 0; i < 20000; ++i)
        parts += (i ? ", '" : "'") + std::string(1, char('a' + i % 26)) + "'";
    const std::string source = "začátek\n  napiš(" + parts + ");\n  napiš(1)\nkonec";
    const TOutcome bounded = RunAlgorithm(source, 3 * MB);
    EXPECT_EQ("Řádek 2: Algoritmus potřebuje víc paměti, než dovoluje mez 3 MB", bounded.Failure);
    EXPECT_TRUE(bounded.Output.empty());
    for (TEngine engine : {enPrepared, enLiteral}) {
        const TOutcome wide = RunAlgorithm(source, 64 * MB, engine);
        EXPECT_EQ("", wide.Failure);
        ASSERT_EQ(wide.Output.size(), 2u);
        EXPECT_EQ(wide.Output[0].size(), 20000u);
        EXPECT_EQ(wide.Output[1], "1");
    }
    EXPECT_EQ("", RunAlgorithm(source, 3 * MB, enLiteral).Failure);
}

// The text, the host's lines and the tables made of them count against the bound before
// anything is joined or checked: fifty thousand short lines are half a megabyte of text but
// 2.6 to 3.2 MB with their structures (each line an entry of 32 bytes in a vector, which may
// have room for more, its break in the line table, room for its command line). A check and a run end alike,
// with no line to name; a bound that holds them lets both through.
TEST(MemoryBound, TheTextAndItsTablesCountFirst) {
    std::string source = "začátek\n";
    for (int i = 0; i < 50000; ++i)
        source += "  x := 1;\n";
    source += "  napiš(x)\nkonec";
    const TArrayOfString lines = SourceLines(source);
    ASSERT_GT(AlgorithmFootprint(lines), 2 * MB);
    ASSERT_LT(AlgorithmFootprint(lines), 4 * MB);
    const struct {
        size_t Limit;
        std::string Failure;
    } cases[] = {
        {2 * MB, "Algoritmus potřebuje víc paměti, než dovoluje mez 2 MB"},
        {6 * MB, ""},
    };
    for (const auto &c : cases) {
        TAlgorithm a;
        a.MemoryLimit = c.Limit;
        TRecorder r;
        r.Attach(a);
        a.Algoritmus = lines;
        a.SetMode(mdControl);
        a.Execute();
        EXPECT_EQ(c.Failure, Cp1250ToUtf8(a.LastFailure())) << c.Limit;
        EXPECT_EQ(a.CommandLines().size(), c.Failure.empty() ? 50001u : 0u) << c.Limit;
        for (TEngine engine : {enPrepared, enLiteral}) {
            const TOutcome o = RunAlgorithm(source, c.Limit, engine);
            EXPECT_EQ(c.Failure, o.Failure) << c.Limit;
            EXPECT_TRUE(o.Errors.empty()) << c.Limit;
            EXPECT_EQ(o.Output,
                      c.Failure.empty() ? std::vector<std::string>{"1"} : std::vector<std::string>{})
                << c.Limit;
        }
    }
}

// A host that holds the text whole may ask before it splits it: the answer is the one for
// its lines, whatever their lengths and breaks.
TEST(MemoryBound, TheFootprintOfATextIsThatOfItsLines) {
    const std::string longLine(100, 'x');
    for (const std::string &text :
         {std::string(), std::string("\r\n"), std::string("a\rb\r\n\r\nc"),
          "začátek\r\n" + longLine + "\r\n  x := 1;\r\nkonec\r", longLine + "\r\n" + longLine}) {
        TArrayOfString lines;
        for (size_t start = 0;;) {
            const size_t end = text.find("\r\n", start);
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
        lines.shrink_to_fit();
        EXPECT_EQ(AlgorithmFootprint(text), AlgorithmFootprint(lines)) << Escaped(text);
    }
}

// Nested calls and elements: the text is looked through before it is evaluated, so a text
// far beyond the limit ends the run at once; the boundary stays where the levels themselves
// put it (the body is one level, the expression one, each call or element one more).
TEST(NestingLimit, ADeepExpressionEndsTheRunAtTheSameLevelWithoutItsCost) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Under the sanitizers' debug build these runs at the limit, through the recorder, take
    // longer than the test's time; the release build runs them on every CI.
    GTEST_SKIP() << "too slow under the sanitizers";
#endif
    auto nested = [](int levels, const std::string &open, const std::string &close) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += open;
        text += "1";
        for (int i = 0; i < levels; ++i)
            text += close;
        return text;
    };
    const std::string tooDeep = "Řádek 3: Algoritmus je vnořen příliš hluboko (nejvýše 2000 úrovní)";
    constexpr int Deep = 100000;
    const struct {
        int Levels;
        std::string Open, Close;
        std::string Failure;
    } cases[] = {
        {1998, "length(", ")", ""},   {1999, "length(", ")", tooDeep},
        {1998, "a[", "]", ""},        {1999, "a[", "]", tooDeep},
        {1999, "a[(", ")]", tooDeep}, // parentheses of their own are no level
        {1998, "length((", "))", ""}, {Deep, "length(", ")", tooDeep},
        {Deep, "a[", "]", tooDeep},   {Deep / 2, "a[length(", ")]", tooDeep},
    };
    for (TEngine engine : {enPrepared, enLiteral}) {
        for (const auto &c : cases) {
            const TOutcome o = RunAlgorithm(
                "začátek\n  a[1] := 1;\n  x := " + nested(c.Levels, c.Open, c.Close) + ";\n  napiš(1)\nkonec",
                DefaultMemoryLimit, engine);
            EXPECT_EQ(c.Failure, o.Failure) << c.Levels << " " << c.Open;
            EXPECT_TRUE(o.Errors.empty()) << c.Levels << " " << c.Open;
        }
    }
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The whole test, both engines: far below what the levels' copies of the text once took
    // (gigabytes).
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "peak kilobytes";
#endif
}

// A loop's body compiled for the quiet run enters its levels without testing each: its
// limit is tested where the body is entered, and an expression at the limit inside a branch of
// it ends the run exactly where the literal run ends.
TEST(NestingLimit, ACompiledLoopBodyEndsAtTheSameLevel) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "too slow under the sanitizers";
#endif
    std::set<std::string> failures;
    for (int levels = 1994; levels <= 1998; ++levels) {
        std::string deep;
        for (int i = 0; i < levels; ++i)
            deep += "length(";
        deep += "1" + std::string(levels, ')');
        const std::string source = "začátek\n  pro k od 1 do 4 opakuj\n  začátek\n    jestliže k > 0 pak\n"
                                   "      x := " +
                                   deep + ";\n    y := k;\n  konec;\n  napiš(x, y)\nkonec";
        const TOutcome literal = RunAlgorithm(source, DefaultMemoryLimit, enLiteral);
        const TOutcome quiet = RunAlgorithm(source, DefaultMemoryLimit, enPrepared, atNobody);
        EXPECT_EQ(literal.Failure, quiet.Failure) << levels;
        EXPECT_EQ(literal.Output, quiet.Output) << levels;
        failures.insert(literal.Failure);
    }
    EXPECT_EQ(failures.size(), 2u) << "the limit lies within the levels tried";
}

} // namespace
