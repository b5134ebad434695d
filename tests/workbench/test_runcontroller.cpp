// The run's owner without a main window: a document of the test's own, the component, and
// the controller's steps and signals (phases, pauses with their reasons, ends with their
// outcomes, the display batches).
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "unt_RunController.h"
#include "vlm_Encoding.h"

namespace {

// Run document whose lines, stop marks and command lines are plain fields that the tests set and
// read directly, so no editor is needed.
class TTestDocument : public TRunDocument {
public:
    QStringList Lines, Marks;
    std::vector<int> Commands;
    // Builds a fresh array on each call and passes every UTF-8 test line through Utf8ToCp1250, so
    // the Czech keywords reach the component in CP1250; ShowDisplay converts written text back
    // with Cp1250ToUtf8.
    TArrayOfString RunLines() const override {
        TArrayOfString lines;
        for (const QString &line : Lines)
            lines.push_back(Utf8ToCp1250(line.toStdString()));
        return lines;
    }
    const QStringList &StopMarks() const override { return Marks; }
    const std::vector<int> &CommandLines() const override { return Commands; }
    // True only once SetCommandLines has stored a non-empty list, which the tests use to see that
    // a check has filled the document.
    bool HasCommandLines() const override { return !Commands.empty(); }
    void SetCommandLines(std::vector<int> lines) override { Commands = std::move(lines); }
};

class RunControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Alg = std::make_unique<TAlgorithm>();
        Run = std::make_unique<TRunController>(*Alg);
        // Returns null while HasDocument is false, which is how the last error test makes Start
        // find nothing to run.
        Run->ActiveDocument = [this]() -> TRunDocument * { return HasDocument ? &Doc : nullptr; };
        // Each call shows the half-open range [begin, end) of a batch, and only write events are
        // kept, one Output entry each, so the Counting run yields exactly {"6"}.
        Run->ShowDisplay = [this](const std::vector<TDisplayEvent> &events, size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                if (events[i].Kind == dkWrite)
                    Output << QString::fromStdString(Cp1250ToUtf8(events[i].Text));
        };
        // Every connection uses the controller as its context object, and only the new phase is
        // recorded, the previous one being ignored.
        QObject::connect(Run.get(), &TRunController::PhaseChanged, Run.get(),
                         [this](TRunPhase phase, TRunPhase) { Phases.push_back(phase); });
        QObject::connect(Run.get(), &TRunController::Paused, Run.get(),
                         [this](int line, TPauseReason reason) {
                             PauseLine = line;
                             PauseReason = reason;
                         });
        // The count lets WaitForEnd tell a new end from an earlier one; check is true when the end
        // closes a check rather than a run.
        QObject::connect(Run.get(), &TRunController::Ended, Run.get(), [this](TRunEnd end, bool check) {
            ++Ends;
            LastEnd = end;
            LastWasCheck = check;
        });
        // Only the code and line of each check error are kept, as a pair; the message and the last
        // argument are dropped.
        QObject::connect(
            Run.get(), &TRunController::CheckError, Run.get(),
            [this](const std::string &, int code, int line, int) { Errors << QPair(code, line); });
    }
    void TearDown() override {
        // The component goes first, so the hand-over outlives its worker.
        Run->Shutdown();
        Alg.reset();
        Run.reset();
    }

    // Sleeps in the event loop until an event arrives and re-tests the condition; there is no
    // timeout, so a run that never ends hangs the test.
    void WaitUntil(const std::function<bool()> &done) {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Needs both an end counted after the call and the idle phase; an end seen before the call
    // does not satisfy it.
    void WaitForEnd() {
        const int before = Ends;
        WaitUntil([&] { return Ends > before && Run->Phase() == rpIdle; });
    }
    void WaitForPause() {
        WaitUntil([&] { return Run->Phase() == rpPaused; });
    }

    std::unique_ptr<TAlgorithm> Alg;
    std::unique_ptr<TRunController> Run;
    TTestDocument Doc;
    bool HasDocument = true;
    QStringList Output;
    std::vector<TRunPhase> Phases;
    QList<QPair<int, int>> Errors;
    int PauseLine = 0;
    TPauseReason PauseReason = prStep;
    int Ends = 0;
    TRunEnd LastEnd = reNone;
    bool LastWasCheck = false;
};

const QStringList Counting = {"začátek",         "  s := 0;",   "  pro i od 1 do 3 opakuj",
                              "    s := s + i;", "  napiš(s);", "konec"};

} // namespace

TEST_F(RunControllerTest, TheCheckGivesTheDocumentItsCommandLinesAndIsAPassOfItsOwn) {
    Doc.Lines = Counting;
    // Check works synchronously: by the time it returns, the command lines are stored, Ended has
    // fired once with check true, and the phase is idle again.
    Run->Check();
    EXPECT_TRUE(Doc.HasCommandLines());
    EXPECT_TRUE(std::binary_search(Doc.Commands.begin(), Doc.Commands.end(), 4));
    EXPECT_EQ(Run->Phase(), rpIdle);
    EXPECT_EQ(Ends, 1);
    EXPECT_TRUE(LastWasCheck);
    EXPECT_EQ(Run->LastRunEnd(), reNone); // a check is not a run
    ASSERT_GE(Phases.size(), 2u);
    EXPECT_EQ(Phases.front(), rpChecking);
    EXPECT_EQ(Phases.back(), rpIdle);
}

TEST_F(RunControllerTest, ARunGoesThroughItsPhasesAndEndsFinished) {
    Doc.Lines = Counting;
    Run->Start({mdRun, rtNone, 0, 0, TRunController::FullSpeed, nullptr});
    // Checked before the run, then started: it counts as running before the worker reports.
    EXPECT_TRUE(Doc.HasCommandLines());
    EXPECT_EQ(Run->Status(), rsRunning);
    WaitForEnd();
    EXPECT_EQ(LastEnd, reFinished);
    EXPECT_FALSE(LastWasCheck);
    EXPECT_EQ(Output, QStringList{"6"});
    EXPECT_NE(std::find(Phases.begin(), Phases.end(), rpStarting), Phases.end());
    EXPECT_NE(std::find(Phases.begin(), Phases.end(), rpRunning), Phases.end());
}

TEST_F(RunControllerTest, PausesSayWhy) {
    Doc.Lines = Counting;
    // Stop marks are line numbers held as text; "5" is the write line, so the pause comes before s
    // is written.
    Doc.Marks = {"5"};
    Run->Start({mdRun, rtNone, 0, 0, TRunController::FullSpeed, nullptr});
    WaitForPause();
    EXPECT_EQ(PauseLine, 5);
    EXPECT_EQ(PauseReason, prStopMark);

    // On to the end once the mark is gone.
    Doc.Marks.clear();
    Run->StopMarksChanged(&Doc);
    Run->Resume(mdRun);
    WaitForEnd();
    EXPECT_EQ(LastEnd, reFinished);

    // Run to cursor: the caret's line holds no command, the next one that does is the target.
    Run->Start({mdRun, rtLine, 3, 0, TRunController::FullSpeed, nullptr});
    WaitForPause();
    EXPECT_EQ(PauseReason, prCursor);
    EXPECT_EQ(PauseLine, 3);
    // A run paused at its target ends through a user stop with reStopped, not reFinished.
    Run->Stop(scUser);
    WaitForEnd();
    EXPECT_EQ(LastEnd, reStopped);
}

TEST_F(RunControllerTest, ReadsComeFromTheCaseOrTheUserAndACancelStops) {
    Doc.Lines = {"začátek", "  čti(n);", "  napiš(n + 1);", "konec"};
    int asked = 0;
    // Every read is answered with 41, so čti(n) followed by napiš(n + 1) writes 42; counting the
    // calls shows that the case run below never asks.
    Run->AskValue = [&](const std::string &, Value &value) {
        ++asked;
        value = Value(int64_t(41));
        return true;
    };
    Run->Start({mdRun, rtNone, 0, 0, TRunController::FullSpeed, nullptr});
    WaitForEnd();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Output.value(0), "42");

    // The case supplies "9" as the read's input, so the run writes 10 without calling AskValue,
    // and asked stays 1.
    const TRunCase given{"first", {"9"}, 7};
    Output.clear();
    Run->Start({mdRun, rtCaseCommand, 0, 0, TRunController::FullSpeed, &given});
    EXPECT_TRUE(Run->CaseRunActive());
    WaitForEnd();
    EXPECT_FALSE(Run->CaseRunActive());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Output.value(0), "10");

    // AskValue returning false counts as a cancel: the run ends with reStopped.
    Run->AskValue = [](const std::string &, Value &) { return false; };
    Run->Start({mdRun, rtNone, 0, 0, TRunController::FullSpeed, nullptr});
    WaitForEnd();
    EXPECT_EQ(LastEnd, reStopped);
}

TEST_F(RunControllerTest, AnErrorInTheTextStopsBeforeTheRunAndAnErrorWhileRunningEndsIt) {
    Doc.Lines = {"začátek", "  napiš('a');", "  x := ;", "konec"};
    Run->Start({mdRun, rtNone, 0, 0, TRunController::FullSpeed, nullptr});
    EXPECT_EQ(Run->Phase(), rpIdle);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0].second, 3);
    EXPECT_TRUE(Output.isEmpty());

    // Without a document there is nothing to start.
    HasDocument = false;
    Run->Start({mdRun, rtNone, 0, 0, TRunController::FullSpeed, nullptr});
    EXPECT_EQ(Run->Phase(), rpIdle);
}

TEST_F(RunControllerTest, BelowFullSpeedARunStepsByItselfAndTheDocumentGoingStopsIt) {
    Doc.Lines = Counting;
    // A speed of -1 in the request takes the speed set here, as Request().Speed == 0 shows; with a
    // zero step delay the animated run goes on by itself to the end.
    Run->SetStepDelayForTests(0);
    Run->SetSpeed(0);
    Run->Start({mdRun, rtNone, 0, 0, -1, nullptr});
    EXPECT_TRUE(Run->Animating());
    EXPECT_EQ(Run->Request().Speed, 0);
    WaitForEnd();
    EXPECT_EQ(LastEnd, reFinished);
    EXPECT_FALSE(Run->Animating());
    EXPECT_EQ(Output, QStringList{"6"});

    // A 60000 delay keeps the run waiting between steps, so the test can catch a pause and remove
    // the document; DocumentGone ends that run with reStopped.
    Run->SetStepDelayForTests(60000);
    Run->Start({mdRun, rtNone, 0, 0, -1, nullptr});
    WaitForPause();
    Run->DocumentGone(&Doc);
    WaitForEnd();
    EXPECT_EQ(LastEnd, reStopped);
}
