// A run that must end whatever its text holds: the command budget and sleeping switched off.
// The fuzz targets and the soak rely on both, and on the two engines counting alike.

#include <gtest/gtest.h>

#include <chrono>

#include "algorithm_harness.h"

namespace {

struct TBounded {
    TAlgorithm A;
    TRecorder R;
    explicit TBounded(const std::string &source, uint64_t budget, TEngine engine = enPrepared) {
        A.Algoritmus = SourceLines(source);
        A.CommandBudget = budget;
        A.Engine = engine;
        R.TraceBefore = false;
        R.Attach(A);
    }
    std::vector<std::string> Values() {
        std::vector<std::string> values;
        for (const std::string &line : R.Trace)
            if (line.rfind("var ", 0) == 0)
                values.push_back(line.substr(line.rfind('\t') + 1));
        return values;
    }
};

class BoundedRun : public ::testing::TestWithParam<TEngine> {};

// x := 0 is the first announcement, the while command the second, and every iteration costs
// two more (its body, then the loop's own announcement before the next test).
TEST_P(BoundedRun, ARunawayLoopEndsWhenTheBudgetIsSpent) {
    TBounded b("začátek\n  x := 0;\n  dokud true opakuj x := x + 1;\nkonec", 5, GetParam());
    ASSERT_TRUE(RunToEnd(b.A));
    EXPECT_EQ(b.A.LastFailure(), "the run used up its budget of 5 commands");
    EXPECT_EQ(b.Values(), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_TRUE(b.R.Errors.empty());
}

TEST_P(BoundedRun, AProgramThatFitsTheBudgetRunsToItsEnd) {
    // s := 0, the for command, then per iteration its body and the loop's announcement after
    // it (also after the last one), then the write: 1 + 1 + 2 * 2 + 1 = 7 announcements.
    const std::string source = "začátek\n  s := 0;\n  pro i od 1 do 2 opakuj s := s + i;\n  napiš(s);\nkonec";
    TBounded fits(source, 7, GetParam());
    ASSERT_TRUE(RunToEnd(fits.A));
    EXPECT_EQ(fits.A.LastFailure(), "");
    EXPECT_EQ(fits.R.Output, (std::vector<std::string>{"3"}));

    TBounded oneShort(source, 6, GetParam());
    ASSERT_TRUE(RunToEnd(oneShort.A));
    EXPECT_EQ(oneShort.A.LastFailure(), "the run used up its budget of 6 commands");
    EXPECT_TRUE(oneShort.R.Output.empty());
}

TEST_P(BoundedRun, EveryRunStartsWithTheWholeBudget) {
    TBounded b("začátek\n  x := 1;\n  y := 2;\nkonec", 2, GetParam());
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(RunToEnd(b.A));
        EXPECT_EQ(b.A.LastFailure(), "") << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BoundedRun, ::testing::Values(enPrepared, enLiteral),
                         [](const ::testing::TestParamInfo<TEngine> &info) {
                             return info.param == enPrepared ? "Prepared" : "Literal";
                         });

// The check reads every command once and runs none: the budget is no concern of it.
TEST(BoundedCheck, TheCheckIsNotBounded) {
    TBounded b("začátek\n  a := 1;\n  b := 2;\n  c := 3;\n  d := 4;\nkonec", 1);
    ASSERT_TRUE(RunToEnd(b.A, mdControl));
    EXPECT_EQ(b.A.LastFailure(), "");
    EXPECT_EQ(b.A.CommandLines(), (std::vector<int>{2, 3, 4, 5}));
}

TEST(BoundedSleep, WithoutSleepingASleepReturnsAtOnce) {
    TBounded b("začátek\n  čekej(100000000);\n  napiš('awake');\nkonec", 0);
    b.A.NoSleeping = true;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunToEnd(b.A));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_EQ(b.R.Output, (std::vector<std::string>{"awake"}));
}

} // namespace
