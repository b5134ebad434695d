// Running one test case in this process, as the workbench does: the verdicts and where each
// failing case first went wrong, and a debug run that pauses before that very command.
// (Test names start with "Run" so the ThreadSanitizer build takes them too.)

#include <gtest/gtest.h>

#include "algorithm_harness.h"
#include "vlm_CaseRunner.h"
#include "vlm_StopMarkSnapshot.h"

namespace {

TTestCase Case(std::vector<std::string> input, std::vector<std::string> expected, double timeLimit = 5.0) {
    TTestCase c;
    c.Name = "case";
    c.Input = std::move(input);
    c.Expected = std::move(expected);
    c.TimeLimit = timeLimit;
    return c;
}

TCaseRun RunCase(const std::string &source, const TTestCase &c, size_t outputLimit = 4 << 20) {
    TCaseRunSetup setup;
    setup.Lines = SourceLines(source);
    setup.Seed = 7;
    setup.OutputLimit = outputLimit;
    return RunCaseInProcess(setup, c);
}

const char *const Squares = "začátek\n"
                            "  čti(n);\n"
                            "  pro i od 1 do n opakuj\n"
                            "    napiš(i * i);\n"
                            "konec";

} // namespace

TEST(RunCaseInProcess, JudgesEachWayACaseEndsAndWhereItFirstWentWrong) {
    struct TRow {
        const char *What;
        std::string Source;
        TTestCase Case;
        TCaseVerdict Verdict;
        int PauseLine; // 0: no place to pause at
        std::string Detail;
    };
    const TRow rows[] = {
        {"passes", Squares, Case({"3"}, {"1", "4", "9"}), cvPassed, 0, ""},
        {"blanks at line ends ignored", Squares, Case({"2"}, {"1  ", "4\t"}), cvPassed, 0, ""},
        {"a wrong line in a loop", Squares, Case({"3"}, {"1", "4", "8"}), cvWrongOutput, 4,
         "output line 3: expected \"8\", got \"9\""},
        {"a line too many", Squares, Case({"3"}, {"1", "4"}), cvWrongOutput, 4,
         "output line 3: expected the end of the output, got \"9\""},
        {"the output ends too soon", Squares, Case({"2"}, {"1", "4", "9"}), cvWrongOutput, 0,
         "output line 3: expected \"9\", got the end of the output"},
        {"reads more than given", "začátek\n  čti(a);\n  napiš(a);\n  čti(b);\nkonec", Case({"5"}, {"5"}),
         cvWaitsForInput, 4, ""},
        {"a run error", "začátek\n  čti(a);\n  x := 1 div a;\n  napiš(x);\nkonec", Case({"0"}, {"0"}),
         cvRunError, 3, ""},
        {"loops for ever", "začátek\n  x := 0;\n  dokud 1 = 1 opakuj\n    x := x + 1;\nkonec",
         Case({}, {}, 0.3), cvTimeLimit, -1, ""},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.What);
        const TCaseRun r = RunCase(row.Source, row.Case);
        EXPECT_EQ(r.Verdict, row.Verdict) << VerdictText(r.Verdict);
        EXPECT_FALSE(r.CheckFailed);
        if (row.PauseLine >= 0) {
            EXPECT_EQ(r.PauseLine, row.PauseLine);
            EXPECT_EQ(r.PauseAt == 0, row.PauseLine == 0);
        } else {
            EXPECT_GT(r.PauseAt, 0u); // somewhere in the loop
            EXPECT_TRUE(r.PauseLine == 3 || r.PauseLine == 4) << r.PauseLine;
        }
        EXPECT_EQ(DifferenceText(r.Difference), row.Detail);
    }
}

TEST(RunCaseInProcess, ACheckErrorRunsNothingAndNamesTheError) {
    const TCaseRun r = RunCase("začátek\n  napiš('a');\n  x := ;\nkonec", Case({}, {"a"}));
    EXPECT_TRUE(r.CheckFailed);
    EXPECT_EQ(r.Verdict, cvRunError);
    EXPECT_EQ(r.ErrorLine, 3);
    EXPECT_TRUE(r.Output.empty());
}

TEST(RunCaseInProcess, EndlessOutputStopsAtTheLimit) {
    const TCaseRun r = RunCase("začátek\n  dokud 1 = 1 opakuj\n    napiš('abc');\nkonec", Case({}, {}), 1000);
    EXPECT_EQ(r.Verdict, cvOutputLimit);
    EXPECT_LE(r.Output.size(), 260u);
}

TEST(RunCaseInProcess, TheCaseSeedOrTheGivenOneMakesRandomRepeat) {
    const char *source = "začátek\n  napiš(random);\n  napiš(random);\nkonec";
    TTestCase c = Case({}, {});
    const TCaseRun a = RunCase(source, c), b = RunCase(source, c);
    EXPECT_EQ(a.Seed, 7u);
    EXPECT_EQ(a.Output, b.Output);
    c.Seed = 99;
    const TCaseRun d = RunCase(source, c);
    EXPECT_EQ(d.Seed, 99u);
    EXPECT_NE(d.Output, a.Output);
}

// The place found by judging is where a debug run of the same text and input pauses: before
// the write of the first wrong line, after every right line, and one step on the wrong line
// is written.
TEST(RunCaseDebug, PausesBeforeTheWriteWhoseLineFirstDiffers) {
    const TTestCase c = Case({"4"}, {"1", "4", "8", "16"});
    const TCaseRun judged = RunCase(Squares, c);
    ASSERT_EQ(judged.Verdict, cvWrongOutput);
    ASSERT_GT(judged.PauseAt, 0u);

    TStopMarkSnapshot marks;
    TRecorder r;
    r.TraceBefore = false;
    r.Inputs = c.Input;
    TAlgorithm a;
    r.Attach(a);
    a.StopMarks = &marks;
    a.Algoritmus = SourceLines(Squares);
    a.SeedRandom(judged.Seed);
    marks.PauseAtCommand(judged.PauseAt);
    a.SetMode(mdRun);
    a.Execute();
    ASSERT_TRUE(r.WaitFor([&] { return r.Pauses == 1 || r.Idles == 1; }));
    ASSERT_EQ(r.Pauses, 1);
    EXPECT_TRUE(marks.TakeTargetReached());
    EXPECT_FALSE(marks.TakeTargetReached());
    {
        std::lock_guard lock(r.Mutex);
        EXPECT_EQ(r.Output, std::vector<std::string>({"1", "4"}));
        EXPECT_EQ(r.Trace[r.Trace.size() - 2], "debug 4 5");
    }
    // One step: the wrong line appears, and the run pauses again before the next command.
    a.SetMode(mdDebug);
    a.Continue();
    ASSERT_TRUE(r.WaitFor([&] { return r.Pauses == 2; }));
    {
        std::lock_guard lock(r.Mutex);
        EXPECT_EQ(r.Output, std::vector<std::string>({"1", "4", "9"}));
    }
    // On to the end: the pause was asked for once only.
    ASSERT_TRUE(RunToEnd(a));
    EXPECT_EQ(r.Idles, 1);
    EXPECT_EQ(r.Pauses, 2);
    EXPECT_EQ(r.Output.size(), 4u);
}

TEST(RunStopMarkSnapshot, APauseAtACommandCountsFromWhenItIsSetAndComesOnce) {
    TStopMarkSnapshot marks;
    marks.PauseAtCommand(3);
    EXPECT_FALSE(marks.Empty());
    EXPECT_FALSE(marks.PausesBefore(10));
    marks.Replace({20}); // a change of the marks does not restart the count
    EXPECT_FALSE(marks.PausesBefore(11));
    EXPECT_TRUE(marks.PausesBefore(12));
    EXPECT_TRUE(marks.TakeTargetReached());
    EXPECT_FALSE(marks.PausesBefore(12));
    EXPECT_TRUE(marks.PausesBefore(20)); // the marks still count
    EXPECT_FALSE(marks.TakeTargetReached());
    marks.PauseAtCommand(2);
    EXPECT_FALSE(marks.PausesBefore(1));
    marks.PauseAtCommand(0); // taken back
    EXPECT_FALSE(marks.PausesBefore(1));
    EXPECT_FALSE(marks.PausesBefore(1));
    marks.Replace({});
    EXPECT_TRUE(marks.Empty());
}
