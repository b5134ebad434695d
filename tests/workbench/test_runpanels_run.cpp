// Checking, running, stepping and stopping from the main window: what the panels, the
// document and the status bar show, with the component's worker really running.
#include <QApplication>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

#include <Qsci/qsciscintilla.h>

#include "unt_Localization.h"
#include "workbench_fixture.h"

namespace {

QStringList RowCaptions(QTableView *table) {
    QStringList captions;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        captions << table->model()->headerData(r, Qt::Vertical).toString();
    return captions;
}

QStringList ColumnCaptions(QTableView *table) {
    QStringList captions;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        captions << table->model()->headerData(c, Qt::Horizontal).toString();
    return captions;
}

} // namespace

using RunTest = WorkbenchTest;

TEST_F(RunTest, RunFillsVariablesArraysAndOutput) {
    Doc->SetLines({"začátek", "  x := 5;", "  Jméno := 'Eva';", "  jméno := 'Ema';",
                   "  pro i od 1 do 3 opakuj", "    a[4 - i] := i * 10;", "  m[2, 5] := 'p';",
                   "  m[2, 3] := 1.5;", "  k[1, 2, 3] := 0;", "  napiš(x, ' ', jméno);", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);

    EXPECT_EQ(Output(), "5 Ema");
    EXPECT_TRUE(Errors().isEmpty());
    QTableWidget *grid = Panels().grdVariables;
    ASSERT_GE(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 0)->text(), "x");
    EXPECT_EQ(grid->item(1, 0)->text(), "Jméno"); // one row for both spellings, the first kept
    EXPECT_EQ(grid->item(2, 0)->text(), "i");
    EXPECT_EQ(Variable("x"), "5");
    EXPECT_EQ(Variable("Jméno"), "Ema");

    ASSERT_EQ(Panels().grdArray->count(), 2); // k has three coordinates
    EXPECT_EQ(Panels().grdArray->tabText(0), "a");
    EXPECT_EQ(Panels().grdArray->tabText(1), "m");
    TArrayTable *a = Panels().ArrayView("a", false);
    EXPECT_EQ(RowCaptions(a), QStringList({"1", "2", "3"}));
    EXPECT_EQ(ColumnCaptions(a), QStringList({"1"}));
    EXPECT_EQ(a->CellText(0, 0), "30");
    TArrayTable *m = Panels().ArrayView("m", false);
    EXPECT_EQ(RowCaptions(m), QStringList({"2"}));
    EXPECT_EQ(ColumnCaptions(m), QStringList({"3", "5"}));
    EXPECT_EQ(m->CellText(0, 0), "1.5");
    EXPECT_EQ(m->CellText(0, 1), "p");

    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reFinished);
    EXPECT_EQ(W->Hint(), "Dokončeno");
    EXPECT_FALSE(Doc->sedEditor->isReadOnly());
    EXPECT_FALSE(Doc->CommandLines().empty()); // the check before the run filled them
}

TEST_F(RunTest, CheckWithSyntaxErrorMarksTheLineAndRunDoesNotStart) {
    Doc->SetLines({"začátek", "  napiš('a');", "  x := ;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);

    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith("[Chyba ")) << Errors()[0].toStdString();
    EXPECT_TRUE(Errors()[0].contains("(řádek 3): ")) << Errors()[0].toStdString();
    EXPECT_TRUE(Panels().ErrorsMarked());
    EXPECT_TRUE(Doc->HasStopMark(3));
    EXPECT_EQ(Doc->CaretLine(), 3);
    EXPECT_TRUE(Doc->CommandLines().empty());
    EXPECT_TRUE(Output().isEmpty());
    EXPECT_TRUE(Prompts.Errors.isEmpty());

    // Double click on the error line puts the caret on its line and column.
    Doc->SetCaret(1, 1);
    int column = Doc->CaretColumn();
    emit Panels().lboErrors->itemDoubleClicked(Panels().lboErrors->item(0));
    EXPECT_EQ(Doc->CaretLine(), 3);
    EXPECT_GT(Doc->CaretColumn(), column);

    // A second check keeps the mark (it is not toggled off) and lists the error once.
    ASSERT_TRUE(Trigger(W->Action("actCompile")));
    EXPECT_TRUE(Doc->HasStopMark(3));
    EXPECT_EQ(Errors().size(), 1);
}

TEST_F(RunTest, EmptyDocumentShowsErrorZeroAndItsFailure) {
    Doc->SetLines({""});
    ASSERT_TRUE(Trigger(W->Action("actCompile")));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith("[Chyba 0] (řádek 1)")) << Errors()[0].toStdString();
    ASSERT_EQ(Prompts.Errors.size(), 1); // the failure that leaves Execute, in a message box
    EXPECT_TRUE(Prompts.Errors[0].startsWith("Error 0 (1, 0)")) << Prompts.Errors[0].toStdString();
    // Titled by the program, not by the document that happens to be maximised.
    EXPECT_EQ(Prompts.ErrorCaptions[0], QGuiApplication::applicationDisplayName());
    EXPECT_EQ(Run->ShownStatus(), rsIdle);
}

TEST_F(RunTest, ReadPromptAnsweredNormalizesTheValue) {
    Doc->SetLines({"začátek", "  čti(n);", "  napiš(n + 1);", "konec"});
    QString caption, shown;
    Prompts.OnRead = [&](const QString &c, const QString &, QString &value) {
        caption = c;
        shown = value;
        value = "41";
        return true;
    };
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Prompts.ReadLabels, QStringList({"n"}));
    EXPECT_EQ(caption, "Zadejte hodnotu proměnné");
    EXPECT_EQ(shown, "");
    EXPECT_EQ(Output(), "42");
    EXPECT_EQ(Variable("n"), "41");
}

TEST_F(RunTest, ReadPromptCancelledStopsTheRunAndKeepsTheOutput) {
    Doc->SetLines({"začátek", "  napiš('před');", "  čti(n);", "  napiš('po');", "konec"});
    Prompts.OnRead = [](const QString &, const QString &, QString &) { return false; };
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "před");
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reStopped);
    EXPECT_EQ(W->Hint(), "Zastaveno");
    EXPECT_TRUE(Errors().isEmpty());
}

// F9 with a stop mark on a loop pauses before the loop's passes; F8 steps; marks are read
// live; Ctrl+F2 ends the run and the current line goes.
TEST_F(RunTest, StopMarkInALoopStepAndStop) {
    Doc->SetLines(
        {"začátek", "  s := 0;", "  pro i od 1 do 3 opakuj", "    s := s + i;", "  napiš(s);", "konec"});
    Doc->ToggleStopMark(4);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    EXPECT_EQ(Doc->ActiveLine(), 4);
    EXPECT_TRUE(Doc->sedEditor->isReadOnly());
    EXPECT_EQ(W->StatusPanel(TfrmAlgorithms::spRunState)->accessibleName(), GetMessageText("RunLightPaused"));
    EXPECT_EQ(Variable("s"), "0");

    ASSERT_TRUE(Trigger(W->Action("actRun"))); // on to the next pass, which stops at the mark again
    WaitFor(rsPaused);
    EXPECT_EQ(Doc->ActiveLine(), 4);
    EXPECT_EQ(Variable("s"), "1");

    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    EXPECT_EQ(Variable("s"), "3");

    Doc->ToggleStopMark(4); // removed during the run: the rest runs through
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "6");
    EXPECT_EQ(Doc->ActiveLine(), -1);
    EXPECT_FALSE(Doc->sedEditor->isReadOnly());

    // F8 on an idle document pauses before the first command; Ctrl+F2 ends the run.
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    EXPECT_EQ(Doc->ActiveLine(), 2);
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
    EXPECT_EQ(Doc->ActiveLine(), -1);
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reStopped);
    EXPECT_TRUE(Output().isEmpty());
}

TEST_F(RunTest, RunawayLoopStopsOnCtrlF2) {
    Doc->SetLines({"začátek", "  x := 0;", "  dokud 1 = 1 opakuj", "    x := x + 1;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    while (Panels().grdVariables->rowCount() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    UpdateActions();
    EXPECT_TRUE(W->Action("actStop")->isEnabled());
    EXPECT_FALSE(W->Action("actRun")->isEnabled());
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reStopped);
}

TEST_F(RunTest, FailureOutsideTheCatalogueIsOneErrorLine) {
    Doc->SetLines({"začátek", "  pro i od 1 do 99999999999 opakuj", "    x := i;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reFailure);
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith("Běh algoritmu byl ukončen kvůli chybě: "))
        << Errors()[0].toStdString();
    EXPECT_TRUE(W->Hint().startsWith("Ukončeno kvůli selhání: Řádek 2: ")) << W->Hint().toStdString();
}

// The reasons velmora-cli gives, in the window too: a number read that is too large for an
// integer, and an algorithm nested too deeply for its check (on F9 and Ctrl+F9 alike).
TEST_F(RunTest, ATooLargeNumberReadAndTooDeepNestingSayWhyAsTheCommandLineDoes) {
    Doc->SetLines({"začátek", "  čti(n);", "konec"});
    Prompts.OnRead = [](const QString &, const QString &, QString &value) {
        value = "99999999999999999999";
        return true;
    };
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reFailure);
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains("99999999999999999999 je příliš velké pro celé číslo"))
        << Errors()[0].toStdString();
    EXPECT_FALSE(Errors()[0].contains("event handler")) << Errors()[0].toStdString();

    QStringList lines{"začátek"};
    for (int i = 0; i < 2000; ++i)
        lines << "jestliže 1 = 1 pak";
    lines << "x := 1"
          << "konec";
    Doc->SetLines(lines);
    for (QAction *action : {W->Action("actCompile"), W->Action("actRun")}) {
        ASSERT_TRUE(Trigger(action));
        WaitFor(rsIdle);
        ASSERT_EQ(Errors().size(), 1) << action->objectName().toStdString();
        EXPECT_TRUE(Errors()[0].startsWith("Kontrola algoritmu skončila kvůli selhání: "))
            << Errors()[0].toStdString();
        EXPECT_TRUE(Errors()[0].contains("vnořen příliš hluboko")) << Errors()[0].toStdString();
        EXPECT_TRUE(W->Hint().startsWith("Ukončeno kvůli selhání: ")) << W->Hint().toStdString();
        EXPECT_TRUE(Output().isEmpty());
    }
}

// A runaway element loop: the run ends at the memory bound with its reason in the error list
// and on the status bar, and the array's table stops growing at its caps (a million cells:
// here a thousand rows by a thousand columns), saying so on its tab.
TEST_F(RunTest, RunawayElementsEndAtTheMemoryBoundAndTheTableAtItsCaps) {
    W->Algorithm().MemoryLimit = 4 << 20;
    Doc->SetLines({"začátek", "  i := 1;", "  dokud 1 = 1 opakuj", "  začátek", "    a[i, i] := i;",
                   "    i := i + 1;", "  konec;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reFailure);
    const QString reason = "Řádek 5: Algoritmus potřebuje víc paměti, než dovoluje mez 4 MB";
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_EQ(Errors()[0], "Běh algoritmu byl ukončen kvůli chybě: " + reason);
    EXPECT_EQ(W->Hint(), "Ukončeno kvůli selhání: " + reason);
    TArrayTable *a = Panels().ArrayView("a", false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rowCount(), 1000);
    EXPECT_EQ(a->columnCount(), 1000);
    EXPECT_EQ(a->RowIndices().back(), 1000); // the first ones, in order
    EXPECT_EQ(a->CellText(999, 999), "1000");
    EXPECT_EQ(Panels().grdArray->tabText(0), "a (zobrazeno jen prvních 1000000 buněk)");
}

TEST_F(RunTest, RunErrorEndsTheRunWithItsLine) {
    Doc->SetLines({"začátek", "  napiš('a');", "  x := 1 div 0;", "  napiš('b');", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "a");
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains("(řádek 3)"));
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reError);
    EXPECT_TRUE(Doc->HasStopMark(3));
}

// While a run waits, the other documents, the tab strip and the window list are locked.
TEST_F(RunTest, OtherDocumentsAreLockedWhilePaused) {
    TfrmEditor *other = W->NewEditor();
    W->ShowEditor(other);
    W->ShowEditor(Doc);
    ASSERT_EQ(W->ActiveEditor(), Doc);
    Doc->SetLines({"začátek", "  x := 1;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    EXPECT_FALSE(W->SubWindowOf(other)->isEnabled());
    EXPECT_FALSE(W->findChild<QTabBar *>("tabWindows")->isEnabled());
    EXPECT_TRUE(W->SubWindowOf(Doc)->isEnabled());
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
    EXPECT_TRUE(W->SubWindowOf(other)->isEnabled());
    EXPECT_TRUE(W->findChild<QTabBar *>("tabWindows")->isEnabled());
}

TEST_F(RunTest, ClosingTheWindowWhilePausedEndsCleanly) {
    Doc->SetLines({"začátek", "  x := 1;", "  x := 2;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    Prompts.Answer = QMessageBox::No; // do not save
    EXPECT_TRUE(W->close());
    W.reset(); // must not hang on the worker
    SUCCEED();
}

// Cancelling the close question keeps everything as it was, the paused run included.
TEST_F(RunTest, RefusedCloseWhilePausedKeepsTheRun) {
    Doc->SetLines({"začátek", "  x := 1;", "  x := 2;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    Doc->SetModified(true);
    Prompts.Answer = QMessageBox::Cancel;
    EXPECT_FALSE(W->close());
    EXPECT_EQ(W->Algorithm().Status(), rsPaused);
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    EXPECT_EQ(Variable("x"), "1");
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);
}

TEST_F(RunTest, RemoveAllStopMarks) {
    Doc->SetLines({"začátek", "  x := 1;", "konec"});
    Doc->ToggleStopMark(1);
    Doc->ToggleStopMark(2);
    ASSERT_TRUE(Trigger(Run->actClearBreakPoints));
    EXPECT_TRUE(Doc->StopMarks().isEmpty());
    UpdateActions();
    EXPECT_FALSE(Run->actClearBreakPoints->isEnabled());
}

TEST_F(RunTest, ClosingTheDocumentWhilePausedEndsTheRun) {
    Doc->SetLines({"začátek", "  x := 1;", "  x := 2;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    Prompts.Answer = QMessageBox::No;
    StatusEventsBefore = Run->StatusEvents();
    ASSERT_TRUE(W->SubWindowOf(Doc)->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the event loop would
    WaitFor(rsIdle);
    EXPECT_EQ(W->ActiveEditor(), nullptr);
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reStopped);
    EXPECT_TRUE(Output().isEmpty());
}

// The run's document goes while another one waits locked: the end of the run must free it.
TEST_F(RunTest, ClosingTheRunDocumentUnlocksTheOthers) {
    TfrmEditor *other = W->NewEditor();
    W->ShowEditor(other);
    W->ShowEditor(Doc);
    Doc->SetLines({"začátek", "  x := 1;", "  x := 2;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    ASSERT_FALSE(W->SubWindowOf(other)->isEnabled());
    StatusEventsBefore = Run->StatusEvents();
    ASSERT_TRUE(W->SubWindowOf(Doc)->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WaitFor(rsIdle);
    EXPECT_TRUE(W->SubWindowOf(other)->isEnabled());
    EXPECT_FALSE(other->sedEditor->isReadOnly());
    EXPECT_TRUE(W->findChild<QTabBar *>("tabWindows")->isEnabled());
    EXPECT_TRUE(W->findChild<QMenu *>("mnuWindowList")->isEnabled());
    EXPECT_EQ(W->ActiveEditor(), other); // the commands have a document again
}

TEST_F(RunTest, DestroyingTheWindowWhilePausedEndsCleanly) {
    Doc->SetLines({"začátek", "  x := 1;", "  x := 2;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    W.reset(); // without a close first: must neither hang nor touch a half-destroyed window
}

// The run's events reach the panels in batches; at a pause the panels show every event
// before it in order, and a mark set during the pause stops the run at its line.
TEST_F(RunTest, APauseShowsEveryEarlierEventAndAMarkSetDuringItCounts) {
    Doc->SetLines({"začátek", "  napiš('a');", "  x := 1;", "  napiš('b');", "  x := 2;", "  p[1] := 1;",
                   "  p[1] := 2;", "  y := 0;", "  napiš('c');", "konec"});
    Doc->ToggleStopMark(8);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    EXPECT_EQ(Output(), "a\nb");
    EXPECT_EQ(Variable("x"), "2");
    EXPECT_EQ(Variable("y"), "<none>");
    EXPECT_EQ(Panels().ArrayView("p", false)->CellText(0, 0), "2");

    Doc->ToggleStopMark(9);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    EXPECT_EQ(Doc->ActiveLine(), 9);
    EXPECT_EQ(Variable("y"), "0");
    EXPECT_EQ(Output(), "a\nb");
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(Output(), "a\nb\nc");
}

// A run that never pauses: closing its document or the window while batches come in ends it.
TEST_F(RunTest, ClosingTheDocumentOrTheWindowDuringAFastRunEndsIt) {
    const QStringList runaway = {"začátek",       "  x := 0;",       "  dokud 1 = 1 opakuj",
                                 "  začátek",     "    x := x + 1;", "    p[x mod 100] := x;",
                                 "    napiš(x);", "  konec;",        "konec"};
    Doc->SetLines(runaway);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    while (Panels().memOutput->toPlainText().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Prompts.Answer = QMessageBox::No;
    StatusEventsBefore = Run->StatusEvents();
    ASSERT_TRUE(W->SubWindowOf(Doc)->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WaitFor(rsIdle);
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reStopped);

    TfrmEditor *second = W->NewEditor();
    W->ShowEditor(second);
    second->SetLines(runaway);
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    while (Panels().memOutput->toPlainText().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(W->close());
    W.reset(); // must neither hang nor crash
}

// Batches big enough to be applied in slices while the worker goes on filling the queue:
// the run ends, and the tables hold the last values.
TEST_F(RunTest, ARunThatFillsBigArraysEndsWithEveryCellShown) {
    Doc->SetLines({"začátek", "  pro i od 1 do 150 opakuj", "    pro j od 1 do 150 opakuj",
                   "      m[i, j] := i * j;", "  pro i od 1 do 100000 opakuj", "    a[i] := i;", "konec"});
    Run->SetDisplaySlice(0, 64); // every batch in slices of its own, the worker adding meanwhile
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    TArrayTable *m = Panels().ArrayView("m", false);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->rowCount(), 150);
    ASSERT_EQ(m->columnCount(), 150);
    EXPECT_EQ(m->CellText(149, 149), "22500");
    TArrayTable *a = Panels().ArrayView("a", false);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->rowCount(), 100000);
    EXPECT_EQ(a->CellText(99999, 0), "100000");
    EXPECT_EQ(Run->LastRunEnd(), TAlgorithmsRun::reFinished);
}

// At a pause the values changed since the previous pause are marked, the last changed
// variable is in view, and the marks go when the run goes on.
TEST_F(RunTest, APauseMarksWhatChangedSinceThePreviousOne) {
    QStringList lines = {"začátek"};
    for (int v = 1; v <= 40; ++v)
        lines << QStringLiteral("  v%1 := %1;").arg(v);
    lines << "  p[1] := 1;"
          << "  p[2] := 2;"
          << "  p[2] := 3;"
          << "  v1 := 0;"
          << "konec";
    Doc->SetLines(lines);
    Doc->ToggleStopMark(44); // p[2] := 3
    Doc->ToggleStopMark(45); // v1 := 0
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsPaused);
    TRunPanels &p = Panels();
    QTableWidget *grid = p.grdVariables;
    ASSERT_EQ(grid->rowCount(), 40);
    for (int row : {0, 20, 39})
        EXPECT_TRUE(p.IsVariableMarked(row)) << row;
    EXPECT_TRUE(grid->item(39, 1)->font().bold());
    EXPECT_EQ(grid->item(39, 1)->background().color(), ChangeMarkColor());
    // The last changed row is in view.
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualItemRect(grid->item(39, 0))));
    TArrayTable *table = p.ArrayView("p", false);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->ArrayModel()->IsMarked(0, 0));
    EXPECT_TRUE(table->ArrayModel()->IsMarked(1, 0));

    ASSERT_TRUE(Trigger(W->Action("actRun"))); // p[2] := 3 runs; the next pause is at v1 := 0
    WaitFor(rsPaused);
    EXPECT_FALSE(p.IsVariableMarked(39));
    EXPECT_FALSE(grid->item(39, 1)->font().bold());
    EXPECT_FALSE(table->ArrayModel()->IsMarked(0, 0));
    EXPECT_TRUE(table->ArrayModel()->IsMarked(1, 0));
    EXPECT_TRUE(table->model()->index(1, 0).data(Qt::FontRole).value<QFont>().bold());

    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_FALSE(p.IsVariableMarked(0));
    EXPECT_FALSE(table->ArrayModel()->IsMarked(1, 0));
}

TEST_F(RunTest, ArraysPanelOpensTallEnoughForEightRows) {
    W->showNormal();
    W->resize(1280, 800);
    Doc->SetLines({"začátek", "  pro i od 1 do 50 opakuj", "    a[i] := i;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    QCoreApplication::processEvents();
    TArrayTable *table = Panels().ArrayView("a", false);
    ASSERT_NE(table, nullptr);
    EXPECT_GE(table->viewport()->height(), TArrayTabs::VisibleRows * Panels().grdArray->RowHeight());
    // The newest row has the focus, and the first rows stay in view, the top one whole.
    EXPECT_EQ(table->currentIndex().row(), 49);
    EXPECT_EQ(table->rowAt(0), 0);
    EXPECT_EQ(table->rowViewportPosition(0), 0);
}

// One click on an error line goes to its place; a long message wraps instead of scrolling.
TEST_F(RunTest, OneClickOnAnErrorGoesToItsPlaceAndLongErrorsWrap) {
    Doc->SetLines({"začátek", "  x := 1;",
                   "  y := nedefinovaná_proměnná_s_velmi_dlouhým_jménem_které_se_nevejde + 1;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    QListWidget *list = Panels().lboErrors;
    ASSERT_EQ(list->count(), 1);
    Doc->SetCaret(1, 1);
    emit list->itemClicked(list->item(0));
    EXPECT_EQ(
        Doc->sedEditor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                      Doc->sedEditor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)),
        2);
    list->resize(160, 200);
    list->doItemsLayout();
    EXPECT_GT(list->visualItemRect(list->item(0)).height(), 2 * list->fontMetrics().height());
}

// The tab strip and the window list follow the run: usable when idle (the list only with a
// document), locked while a pass runs or pauses.
TEST_F(RunTest, WindowSwitchingFollowsTheRun) {
    auto state = [&] {
        return std::pair(W->findChild<QTabBar *>("tabWindows")->isEnabled(),
                         W->findChild<QMenu *>("mnuWindowList")->isEnabled());
    };
    UpdateActions();
    EXPECT_EQ(state(), std::pair(true, true));
    Doc->SetLines({"začátek", "  x := 1;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    UpdateActions();
    EXPECT_EQ(state(), std::pair(false, false)); // started, the worker not yet there
    WaitFor(rsPaused);
    EXPECT_EQ(state(), std::pair(false, false));
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    EXPECT_EQ(state(), std::pair(true, true));
    Prompts.Answer = QMessageBox::No;
    ASSERT_TRUE(W->SubWindowOf(Doc)->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UpdateActions();
    EXPECT_EQ(state(), std::pair(true, false));
}
