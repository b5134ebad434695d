// The debugger in the window: run to cursor, the watches panel and its watchpoints, the
// animated run and the live check, with the component's worker really running.
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <Qsci/qsciscintilla.h>

#include "frm_AlgorithmsDebug.h"
#include "frm_WatchPanel.h"
#include "unt_LiveCheck.h"
#include "workbench_fixture.h"

namespace {

class DebuggerTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        Debug = Run->Debug();
        ASSERT_NE(Debug, nullptr);
    }
    // Caret on `line`, then F4.
    bool RunToCursor(int line) {
        Doc->SetCaret(line, 1);
        return Trigger(Debug->actRunToCursor);
    }
    // Waits until the live check has reported `count` results in all.
    bool WaitChecks(int count) {
        QElapsedTimer clock;
        clock.start();
        while (Debug->LiveCheck->ChecksDone() < count && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return Debug->LiveCheck->ChecksDone() >= count;
    }
    TAlgorithmsDebug *Debug = nullptr;
};

const QStringList SumLoop = {"začátek",     "  s := 0;", "  pro i od 1 do 3 opakuj", "    s := s + i;", "",
                             "  napiš(s);", "konec"};

} // namespace

// --- Run to cursor --------------------------------------------------------------------------

TEST_F(DebuggerTest, RunToCursorFromIdleOntoALineWithoutACommandPausesAtTheNextOne) {
    Doc->SetLines(SumLoop);
    ASSERT_TRUE(RunToCursor(5)); // the empty line after the loop: the write on line 6
    WaitFor(rsPaused);
    EXPECT_EQ(Doc->ActiveLine(), 6);
    EXPECT_EQ(Variable("s"), "6");
    EXPECT_TRUE(Output().isEmpty());
    // Forgotten at that pause: F9 runs to the end.
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "6");
}

TEST_F(DebuggerTest, RunToCursorFromAPauseAndPastTheEnd) {
    Doc->SetLines(SumLoop);
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    EXPECT_EQ(Doc->ActiveLine(), 2);
    ASSERT_TRUE(RunToCursor(4));
    WaitFor(rsPaused);
    EXPECT_EQ(Doc->ActiveLine(), 4);
    EXPECT_EQ(Variable("s"), "0");
    ASSERT_TRUE(RunToCursor(4)); // the same line, on the loop's next pass
    WaitFor(rsPaused);
    EXPECT_EQ(Variable("s"), "1");
    // Past the last command: the run goes to its end, and the mark is gone with it.
    ASSERT_TRUE(RunToCursor(7));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "6");
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reFinished);
}

TEST_F(DebuggerTest, RunToCursorIsEnabledLikeTheStep) {
    Doc->SetLines({"začátek", "  pro i od 1 do 100000000 opakuj", "    x := i;", "konec"});
    UpdateActions();
    EXPECT_TRUE(Debug->actRunToCursor->isEnabled());
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsRunning);
    EXPECT_EQ(Debug->actRunToCursor->isEnabled(), W->Action("actStepOver")->isEnabled());
    EXPECT_FALSE(Debug->actRunToCursor->isEnabled());
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
    EXPECT_TRUE(Debug->actRunToCursor->isEnabled());
}

// --- Watches and watchpoints ----------------------------------------------------------------

TEST_F(DebuggerTest, WatchesShowValuesAndErrorsAndAWatchpointPausesAfterItsCommand) {
    Doc->SetLines(SumLoop);
    TWatchPanel &watches = *Debug->Watches;
    watches.AddWatch("s * 10");
    watches.AddWatch("q");
    watches.AddWatch("s > 2", wsWhenTrue);
    ASSERT_EQ(watches.WatchCount(), 3);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    // i = 2 makes s 3: the pause is right after that command, at its line.
    EXPECT_EQ(Doc->ActiveLine(), 4);
    EXPECT_EQ(Variable("s"), "3");
    EXPECT_EQ(W->Hint(), "s > 2: False → True");
    EXPECT_EQ(watches.ValueText(0), "30");
    EXPECT_TRUE(watches.ValueFailed(1));
    EXPECT_TRUE(watches.ValueText(1).contains("\"q\"")) << watches.ValueText(1).toStdString();
    EXPECT_EQ(watches.ValueText(2), "True");

    // A watch added during the pause shows its value at once.
    watches.AddWatch("i");
    EXPECT_EQ(watches.ValueText(3), "2");

    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "6");
    EXPECT_TRUE(Errors().isEmpty());       // the failing watch stopped nothing
    EXPECT_EQ(watches.ValueText(0), "60"); // the values at the end of the pass
    EXPECT_EQ(watches.ValueText(3), "4");

    // Removing the watchpoint: the next run goes through.
    watches.RemoveWatch(2);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "6");
}

// --- The animated run -----------------------------------------------------------------------

// At a slow speed F9 steps by itself: every command pauses with its line marked, in order,
// until the end; F8 then acts at once and the run stays paused.
TEST_F(DebuggerTest, AnAnimatedRunStepsInOrderAndF8TakesOver) {
    Doc->SetLines(SumLoop);
    Debug->SetStepDelayForTests(5);
    Debug->SetSpeed(0);
    EXPECT_EQ(Debug->cbxRunSpeed->currentIndex(), 0);
    EXPECT_TRUE(Debug->actSpeed[0]->isChecked());
    QStringList events;
    QObject::connect(Debug, &TAlgorithmsDebug::PausedAt, Debug, [&](int line) {
        // Each step shows its line marked and the panels as they are then.
        events << QString("pause %1 %2 s=%3").arg(line).arg(Doc->ActiveLine()).arg(Variable("s"));
    });
    QObject::connect(Debug, &TAlgorithmsDebug::PassFinished, Debug, [&] { events << "end"; });
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    const QStringList expected = {
        "pause 2 2 s=<none>", "pause 3 3 s=0", "pause 4 4 s=0", "pause 3 3 s=1", "pause 4 4 s=1",
        "pause 3 3 s=3",      "pause 4 4 s=3", "pause 3 3 s=6", "pause 6 6 s=6", "end"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Output(), "6");
    EXPECT_FALSE(Debug->Animating());

    // F8 during the animation: one step, then it stays paused.
    Debug->SetStepDelayForTests(60000);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    EXPECT_TRUE(Debug->Animating());
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    EXPECT_FALSE(Debug->Animating());
    EXPECT_EQ(Doc->ActiveLine(), 3);
    // Full speed from a pause runs on as a plain run.
    ASSERT_TRUE(Trigger(W->Action("actRun"))); // animated again
    WaitFor(rsPaused);
    Debug->SetSpeed(TAlgorithmsDebug::FullSpeed);
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "6");
}

TEST_F(DebuggerTest, AStopMarkAndCtrlF2EndTheAnimation) {
    Doc->SetLines(SumLoop);
    Doc->ToggleStopMark(6);
    Debug->SetStepDelayForTests(0);
    Debug->SetSpeed(2);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    while (!(Run->ShownStatus() == rsPaused && Doc->ActiveLine() == 6 && !Debug->Animating()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(Variable("s"), "6");
    ASSERT_TRUE(Trigger(W->Action("actRun"))); // on, animated, to the end
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "6");

    Debug->SetStepDelayForTests(60000);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
    EXPECT_FALSE(Debug->Animating());
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reStopped);
}

// --- The live check -------------------------------------------------------------------------

TEST_F(DebuggerTest, TheLiveCheckMarksTheFirstErrorAndTheMarkGoes) {
    Debug->LiveCheck->SetDelay(0);
    const int before = Debug->LiveCheck->ChecksDone();
    Doc->SetLines({"začátek", "  x := 1;", "  y := ;", "konec"});
    ASSERT_TRUE(WaitChecks(before + 1));
    EXPECT_TRUE(Doc->HasLiveError());
    EXPECT_EQ(Doc->LiveErrorLine(), 3);
    EXPECT_FALSE(Doc->LiveErrorMessage().isEmpty());
    const auto [start, end] = Doc->LiveErrorRange();
    EXPECT_LT(start, end);
    EXPECT_EQ(Doc->sedEditor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start), 2);
    QLabel *panel = Debug->pnlLiveCheck;
    EXPECT_TRUE(panel->text().contains(Doc->LiveErrorMessage()));
    EXPECT_EQ(panel->accessibleName(), panel->text());
    // The explicit check keeps its meaning: the error list.
    EXPECT_TRUE(Errors().isEmpty());

    Doc->SetLines({"začátek", "  x := 1;", "  y := x;", "konec"});
    ASSERT_TRUE(WaitChecks(Debug->LiveCheck->ChecksDone() + 1));
    EXPECT_FALSE(Doc->HasLiveError());
    EXPECT_EQ(Doc->LiveErrorRange().first, -1);
    EXPECT_TRUE(panel->text().isEmpty());
}

TEST_F(DebuggerTest, TheLiveCheckWorksDuringARunAndCanBeSwitchedOff) {
    Debug->LiveCheck->SetDelay(0);
    Doc->SetLines({"začátek", "  x := 1;", "  napiš(x", "konec"});
    // A run of the other document is paused while this one's check goes on.
    TfrmEditor *other = W->NewEditor();
    W->ShowEditor(other);
    other->SetLines({"začátek", "  x := 1;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    const int before = Debug->LiveCheck->ChecksDone();
    Debug->LiveCheck->Schedule(Doc);
    ASSERT_TRUE(WaitChecks(before + 1));
    EXPECT_TRUE(Doc->HasLiveError());
    EXPECT_EQ(W->Algorithm().Status(), rsPaused);
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);

    // Off: the mark goes and no check follows an edit; the choice is the user's and stays.
    W->ShowEditor(Doc);
    Debug->actLiveCheck->trigger();
    EXPECT_FALSE(Debug->actLiveCheck->isChecked());
    EXPECT_FALSE(Doc->HasLiveError());
    const int done = Debug->LiveCheck->ChecksDone();
    Doc->SetLines({"začátek", "  x := ;", "konec"});
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(Debug->LiveCheck->Pending());
    EXPECT_EQ(Debug->LiveCheck->ChecksDone(), done);
    TfrmAlgorithms second;
    EXPECT_FALSE(second.AlgorithmsRun()->Debug()->actLiveCheck->isChecked());
    Debug->actLiveCheck->trigger();
    EXPECT_TRUE(Debug->actLiveCheck->isChecked());
}

// The new commands sit in their menus; the watches panel toggles like the others.
TEST_F(DebuggerTest, CommandsAndPanelAreInPlace) {
    EXPECT_TRUE(W->findChild<QMenu *>("mnuRun")->actions().contains(Debug->actRunToCursor));
    EXPECT_TRUE(W->findChild<QMenu *>("mnuRun")->actions().contains(Debug->mnuRunSpeed->menuAction()));
    EXPECT_TRUE(W->findChild<QMenu *>("mnuView")->actions().contains(Debug->actViewWatches));
    EXPECT_TRUE(W->findChild<QMenu *>("mnuView")->actions().contains(Debug->actLiveCheck));
    EXPECT_EQ(Debug->mnuRunSpeed->actions().size(), TAlgorithmsDebug::SpeedCount);
    EXPECT_EQ(Debug->cbxRunSpeed->count(), TAlgorithmsDebug::SpeedCount);
    EXPECT_EQ(Debug->Speed(), TAlgorithmsDebug::FullSpeed);
    Debug->actViewWatches->trigger();
    EXPECT_EQ(Debug->dcpWatches->isVisible(), Debug->actViewWatches->isChecked());
    Debug->dcpWatches->close();
    EXPECT_FALSE(Debug->actViewWatches->isChecked());
    // Shown again, the panel comes to the front of the variables it is tabbed with.
    W->findChild<QDockWidget *>("dcpVariables")->raise();
    QCoreApplication::processEvents();
    Debug->actViewWatches->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Debug->dcpWatches->visibleRegion().isEmpty());
    EXPECT_TRUE(W->findChild<QDockWidget *>("dcpVariables")->visibleRegion().isEmpty());
    // A row emptied by the user goes; the last row stays empty for the next watch.
    Debug->Watches->AddWatch("x");
    Debug->Watches->AddWatch("y");
    Debug->Watches->SetWatchText(0, "");
    ASSERT_EQ(Debug->Watches->WatchCount(), 1);
    EXPECT_EQ(Debug->Watches->WatchText(0), "y");
    Debug->Watches->SetWatchText(1, "z + 1");
    EXPECT_EQ(Debug->Watches->WatchCount(), 2);
    EXPECT_TRUE(Debug->Watches->WatchText(2).isEmpty());
    // A screen reader hears each Stop box by its column and its watch.
    QStringList names;
    for (int row = 0; row < Debug->Watches->WatchCount(); ++row)
        if (const QWidget *stop = Debug->Watches->grdWatches->cellWidget(row, 2))
            names << stop->accessibleName();
    EXPECT_EQ(names, QStringList({QString::fromUtf8("Zastavit: y"), QString::fromUtf8("Zastavit: z + 1")}));
}
