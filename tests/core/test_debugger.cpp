// The debugger's aids in the core: the one-time mark of run to cursor, watches evaluated at
// pauses and at the end without changing the run, and watchpoints that pause right after the
// command that made them fire.
#include <gtest/gtest.h>

#include <memory>

#include "algorithm_harness.h"
#include "vlm_StopMarkSnapshot.h"
#include "vlm_Watches.h"

namespace {

// A component whose handlers run on its worker, with stop marks and a watch list. Every
// pause records its line, the trigger of a watchpoint and the watches' texts at that moment.
struct TDebugged {
    TStopMarkSnapshot Marks;
    TWatchList Watches;
    TRecorder R;
    std::vector<std::string> Pauses; // "line: trigger | watch texts..."
    std::unique_ptr<TAlgorithm> A = std::make_unique<TAlgorithm>();

    explicit TDebugged(const std::string &source) {
        R.TraceBefore = false;
        R.Attach(*A);
        A->StopMarks = &Marks;
        A->Watches = &Watches;
        A->Algoritmus = SourceLines(source);
        A->OnDebug = [this](TAlgorithm &, int line, int) {
            std::string entry = std::to_string(line);
            const TWatchTrigger trigger = Watches.TakeTrigger();
            if (trigger.Index >= 0)
                entry += " " + Escaped(Watches.Watches()[trigger.Index].Text) + ": " +
                         Escaped(trigger.Before) + " -> " + Escaped(trigger.After);
            R.Add("debug " + entry);
            std::lock_guard lock(R.Mutex);
            Pauses.push_back(entry);
        };
    }
    ~TDebugged() { A.reset(); }

    // Runs in mdRun and goes on with F9 after every pause, up to `limit` pauses.
    bool RunThrough(int limit = 20) {
        int base;
        {
            std::lock_guard lock(R.Mutex);
            base = R.Pauses;
        }
        A->SetMode(mdRun);
        A->Execute();
        for (int pause = base + 1; pause <= base + limit; ++pause) {
            if (!R.WaitFor([&] { return R.Pauses >= pause || R.Idles > 0; }))
                return false;
            {
                std::lock_guard lock(R.Mutex);
                if (R.Idles > 0)
                    return true;
            }
            A->SetMode(mdRun);
            A->Execute();
        }
        return R.WaitFor([&] { return R.Idles > 0; });
    }
    std::vector<std::string> PauseList() {
        std::lock_guard lock(R.Mutex);
        return Pauses;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const TWatchResult &result : Watches.Results())
            texts.push_back((result.Failed ? "! " : "") + Escaped(result.Text));
        return texts;
    }
};

const char *Straight = "začátek\n  x := 1;\n  a[5] := 7;\n  x := 1;\n  m[2, 3] := 'p';\n  a[5] := 2;\n"
                       "  x := 4;\n  m[2, 3] := 'q';\n  napiš(x);\nkonec";

} // namespace

// --- Run to cursor --------------------------------------------------------------------------

TEST(DebugRunToCursor, PausesOnceAtTheLineFromIdleAndFromAPause) {
    TDebugged t("začátek\n  pro i od 1 do 3 opakuj\n  začátek\n    x := i;\n    y := i;\n  konec;\n"
                "  napiš(x + y);\nkonec");
    // From idle: the first time line 5 is about to run, and never again.
    t.Marks.SetOneTime(5);
    ASSERT_TRUE(t.RunThrough());
    EXPECT_EQ(t.PauseList(), (std::vector<std::string>{"5"}));
    EXPECT_EQ(t.Marks.OneTime(), 0);

    // From a pause: stepped to the loop, then to the cursor on the next pass over line 4.
    TDebugged u("začátek\n  pro i od 1 do 3 opakuj\n  začátek\n    x := i;\n    y := i;\n  konec;\n"
                "  napiš(x + y);\nkonec");
    u.A->SetMode(mdDebug);
    u.A->Execute();
    ASSERT_TRUE(u.R.WaitFor([&] { return u.R.Pauses == 1; }));
    u.A->SetMode(mdDebug);
    u.A->Continue();
    ASSERT_TRUE(u.R.WaitFor([&] { return u.R.Pauses == 2; })); // before x := i, i = 1
    u.Marks.SetOneTime(4);
    ASSERT_TRUE(u.RunThrough());
    EXPECT_EQ(u.PauseList(), (std::vector<std::string>{"2", "4", "4"}));
    EXPECT_EQ(u.R.Output, (std::vector<std::string>{"6"}));
}

TEST(DebugRunToCursor, AMarkNeverReachedIsNoPauseAndStopMarksStillCount) {
    TDebugged t(Straight);
    t.Marks.Replace({4});
    t.Marks.SetOneTime(40);
    ASSERT_TRUE(t.RunThrough());
    EXPECT_EQ(t.PauseList(), (std::vector<std::string>{"4"}));
    EXPECT_EQ(t.R.Output, (std::vector<std::string>{"4"}));
}

// --- Watchpoints ----------------------------------------------------------------------------

struct TWatchpointCase {
    const char *Text;
    TWatchStop Stop;
    std::vector<std::string> Pauses;
};

// Each kind on a scalar, an element of one and of two coordinates, and an expression: the
// pause lands on the command that made it so; an unchanged assignment stops nothing.
TEST(DebugWatchpoints, PauseRightAfterTheCommandThatMadeThemFire) {
    const TWatchpointCase cases[] = {
        {"x", wsOnChange, {"2 x: Proměnná \"x\" není v tuto chvíli definována -> 1", "7 x: 1 -> 4"}},
        {"a[5]", wsOnChange, {"3 a[5]: ", "6 a[5]: 7 -> 2"}},
        {"m[2, 3]", wsOnChange, {"5 m[2, 3]: ", "8 m[2, 3]: p -> q"}},
        {"x > 2", wsWhenTrue, {"7 x > 2: False -> True"}},
        {"a[5] < x", wsWhenTrue, {"7 a[5] < x: False -> True"}},
        {"x = 1", wsWhenTrue, {"2 x = 1: Proměnná \"x\" není v tuto chvíli definována -> True"}},
        {"x", wsNever, {}},
    };
    for (const TWatchpointCase &c : cases) {
        SCOPED_TRACE(c.Text);
        TDebugged t(Straight);
        t.Watches.Replace({{W(c.Text), c.Stop}});
        ASSERT_TRUE(t.RunThrough());
        std::vector<std::string> pauses = t.PauseList();
        // An error's message is long; the cases name its start.
        for (size_t i = 0; i < pauses.size() && i < c.Pauses.size(); ++i)
            if (pauses[i].rfind(c.Pauses[i], 0) == 0)
                pauses[i] = c.Pauses[i];
        EXPECT_EQ(pauses, c.Pauses);
        EXPECT_EQ(t.R.Output, (std::vector<std::string>{"4"}));
    }
}

// A loop's counter changes at the loop's line; the pause is there, before the next pass.
TEST(DebugWatchpoints, ACounterFiresAtItsLoopAndSteppingGoesOnFromThere) {
    TDebugged t("začátek\n  s := 0;\n  pro i od 1 do 3 opakuj\n    s := s + i;\n  napiš(s);\nkonec");
    t.Watches.Replace({{"i", wsOnChange}});
    t.A->SetMode(mdRun);
    t.A->Execute();
    ASSERT_TRUE(t.R.WaitFor([&] { return t.R.Pauses == 1; }));
    t.A->SetMode(mdDebug); // a step from the watchpoint's pause
    t.A->Continue();
    ASSERT_TRUE(t.R.WaitFor([&] { return t.R.Pauses == 2; }));
    ASSERT_TRUE(t.RunThrough());
    const std::vector<std::string> expected = {"3 i: Proměnná \"i\" není v tuto chvíli definována -> 1", "4",
                                               "3 i: 1 -> 2", "3 i: 2 -> 3", "3 i: 3 -> 4"};
    EXPECT_EQ(t.PauseList(), expected);
    EXPECT_EQ(t.R.Output, (std::vector<std::string>{"6"}));
}

// --- Watches change nothing -----------------------------------------------------------------

// `random` in a watch draws from a copy: the run's numbers are those of a run without it.
TEST(DebugWatches, ARandomWatchLeavesTheRunsDrawsAlone) {
    const char *source = "začátek\n  pro i od 1 do 5 opakuj\n    napiš(random);\nkonec";
    TDebugged plain(source);
    plain.A->SeedRandom(42);
    ASSERT_TRUE(plain.RunThrough());

    TDebugged watched(source);
    watched.A->SeedRandom(42);
    watched.Watches.Replace({{"random", wsOnChange}, {"random * 2 > 1", wsWhenTrue}, {"i", wsNever}});
    ASSERT_TRUE(watched.RunThrough(100));
    EXPECT_FALSE(watched.PauseList().empty());
    EXPECT_EQ(watched.R.Output, plain.R.Output);
    ASSERT_EQ(plain.R.Output.size(), 5u);
}

// A watch in error shows its error and stops nothing; the run reports no error of its own,
// and a watch naming a missing variable does not create it.
TEST(DebugWatches, AnErrorIsTheWatchsTextAndNeverTheRuns) {
    TDebugged t("začátek\n  x := 3;\n  napiš(x);\nkonec");
    t.Watches.Replace({{"1 div 0", wsOnChange},
                       {"q", wsWhenTrue},
                       {"x +", wsOnChange},
                       {"length(q)", wsOnChange},
                       {"x * 2", wsNever},
                       {"", wsNever}});
    ASSERT_TRUE(t.RunThrough());
    EXPECT_TRUE(t.PauseList().empty());
    EXPECT_TRUE(t.R.Errors.empty());
    EXPECT_EQ(t.R.Output, (std::vector<std::string>{"3"}));
    EXPECT_TRUE(t.A->LastFailure().empty());
    const std::vector<std::string> texts = t.Texts();
    ASSERT_EQ(texts.size(), 6u);
    for (int i : {0, 1, 2, 3})
        EXPECT_EQ(texts[i].rfind("! ", 0), 0u) << texts[i];
    EXPECT_NE(texts[1].find("q"), std::string::npos);
    EXPECT_EQ(texts[4], "6"); // the value at the end of the pass
    EXPECT_EQ(texts[5], "");
}

// At every pause the watches show the values of that moment; one added during a pause is
// evaluated at once by the host.
TEST(DebugWatches, EvaluatedAtEveryPauseAndOnRequestDuringOne) {
    TDebugged t("začátek\n  x := 1;\n  x := x + 1;\n  napiš(x);\nkonec");
    t.Watches.Replace({{"x * 10", wsNever}});
    EXPECT_FALSE(t.A->EvaluateWatchesNow()); // no run
    t.A->SetMode(mdDebug);
    t.A->Execute();
    ASSERT_TRUE(t.R.WaitFor([&] { return t.R.Pauses == 1; }));
    EXPECT_EQ(t.Texts()[0].rfind("! ", 0), 0u); // x does not exist yet
    t.A->Continue();
    ASSERT_TRUE(t.R.WaitFor([&] { return t.R.Pauses == 2; }));
    EXPECT_EQ(t.Texts(), (std::vector<std::string>{"10"}));
    t.Watches.Replace({{"x * 10", wsNever}, {"x - 1", wsNever}});
    EXPECT_EQ(t.Texts(), (std::vector<std::string>{"10", ""})); // kept until evaluated
    ASSERT_TRUE(t.R.WaitFor([&] { return t.A->Status() == rsPaused; }));
    EXPECT_TRUE(t.A->EvaluateWatchesNow());
    EXPECT_EQ(t.Texts(), (std::vector<std::string>{"10", "0"}));
    ASSERT_TRUE(RunToEnd(*t.A));
    EXPECT_EQ(t.Texts(), (std::vector<std::string>{"20", "1"}));
    EXPECT_EQ(t.R.Output, (std::vector<std::string>{"2"}));
}
