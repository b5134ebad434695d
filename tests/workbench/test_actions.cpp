// The enabling table applied in each state, translation and formatting of a
// document, find and replace from the main window, and the examples submenu.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>

#include <Qsci/qsciscintilla.h>

#include <map>

#include "unt_Enabling.h"
#include "unt_Search.h"
#include "workbench_fixture.h"

namespace {

// The window's own enabling table: every row without an extra rule, and the rows whose extra
// rule the prepared document satisfies (a selection for Cut, a writable text for Paste).
bool Checked(const TEnablingRule &rule) {
    // Other extra rules are skipped because their conditions are not set up by PrepareDocument, so
    // the expected value from RuleEnables could not be relied on for them.
    return rule.Extra == exNone || rule.Extra == exCut || rule.Extra == exPaste;
}

} // namespace

class ActionsTest : public WorkbenchTest {
protected:
    // The selection makes Cut possible; the clipboard Paste.
    void PrepareDocument() {
        Doc->SetLines({"začátek", "  čti(x);", "  x := x + 1;", "konec"});
        Doc->sedEditor->setSelection(1, 2, 1, 5);
    }

    // Refreshes the actions, then for each checked rule finds the window's child by the rule's
    // command name; it may be an action or a widget, and its enabled state must equal what
    // RuleEnables gives for this phase and document state.
    void ExpectColumn(TRunPhase phase, bool hasDocument, const char *state) {
        UpdateActions();
        for (const TEnablingRule &rule : EnablingRules()) {
            if (!Checked(rule))
                continue;
            auto *target = W->findChild<QObject *>(rule.Command);
            // ASSERT ends the test at a missing name instead of letting the widget cast below
            // dereference a null pointer.
            ASSERT_NE(target, nullptr) << rule.Command;
            auto *action = qobject_cast<QAction *>(target);
            const bool enabled = action ? action->isEnabled() : qobject_cast<QWidget *>(target)->isEnabled();
            EXPECT_EQ(enabled, RuleEnables(rule, phase, hasDocument, true))
                << rule.Command << " while " << state;
        }
    }
};

TEST_F(ActionsTest, EnablingTableIdleRunningPausedAndNoWindow) {
    PrepareDocument();
    ExpectColumn(rpIdle, true, "idle");

    // Running: the read prompt holds the run while the rules are looked at.
    Prompts.OnRead = [&](const QString &, const QString &, QString &value) {
        ExpectColumn(rpRunning, true, "running");
        value = "1";
        return true;
    };
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    // Exactly one read means the program reached its prompt once and the running column was really
    // checked.
    ASSERT_EQ(Prompts.ReadLabels.size(), 1);

    // The selection is set again so that Cut's extra rule holds for the paused column too.
    Doc->sedEditor->setSelection(1, 2, 1, 5);
    // Stepping may reach the same read, so it is answered without checking anything.
    Prompts.OnRead = [](const QString &, const QString &, QString &value) {
        value = "1";
        return true;
    };
    ASSERT_TRUE(Trigger(W->Action("actStepOver")));
    WaitFor(rsPaused);
    ExpectColumn(rpPaused, true, "paused");
    ASSERT_TRUE(Trigger(W->Action("actStop")));
    WaitFor(rsIdle);

    // No answers are queued, so any question about saving on close gets No.
    Prompts.Answer = QMessageBox::No;
    ASSERT_TRUE(W->CloseAllEditors());
    ExpectColumn(rpIdle, false, "without a window");
    // These commands need a document or a find text, and none is left once every editor is closed.
    for (const char *name : {"actSearchNext", "actSearchPrior", "actStepOver", "actUndo", "actCopy"})
        EXPECT_FALSE(W->findChild<QAction *>(name)->isEnabled()) << name;
}

TEST_F(ActionsTest, SearchNextNeedsAFindText) {
    UpdateActions();
    EXPECT_FALSE(W->Action("actSearchNext")->isEnabled());
    // A find text alone enables both directions of the search.
    Edit->fidFind->SetFindText("x");
    UpdateActions();
    EXPECT_TRUE(W->Action("actSearchNext")->isEnabled());
    EXPECT_TRUE(W->Action("actSearchPrior")->isEnabled());
}

// F3 goes forward and Shift+F3 backward whatever direction the find dialog shows.
TEST_F(ActionsTest, F3AndShiftF3IgnoreTheDialogsDirection) {
    Doc->SetLines({"a x", "b x", "c x"});
    Doc->SetCaret(1, 1);
    ASSERT_TRUE(Trigger(W->Action("actSearch")));
    EXPECT_TRUE(Edit->fidFind->isVisible());
    Edit->fidFind->SetFindText("x");
    Edit->fidFind->SetOptions({false, false, false}); // "up"
    ASSERT_TRUE(Trigger(W->Action("actSearchNext")));
    EXPECT_EQ(Doc->CaretLine(), 1);
    ASSERT_TRUE(Trigger(W->Action("actSearchNext")));
    EXPECT_EQ(Doc->CaretLine(), 2);
    ASSERT_TRUE(Trigger(W->Action("actSearchPrior")));
    EXPECT_EQ(Doc->CaretLine(), 1);
    // The dialog's own button follows its direction: up from line 1 finds nothing.
    emit Edit->fidFind->FindNext();
    EXPECT_EQ(Doc->CaretLine(), 1);
}

TEST_F(ActionsTest, ReplaceDialogReplacesInTheActiveDocument) {
    Doc->SetLines({"a := 1;", "b := a + a;"});
    ASSERT_TRUE(Trigger(W->Action("actReplace")));
    Edit->rpdReplace->SetFindText("a");
    Edit->rpdReplace->SetReplaceText("alfa");
    Edit->rpdReplace->SetOptions({true, true, true});
    emit Edit->rpdReplace->ReplaceAll();
    // Every "a" that stands as a word is replaced, both in one line and twice in the other.
    EXPECT_EQ(Doc->Lines(), QStringList({"alfa := 1;", "b := alfa + alfa;"}));
    // A single undo brings back both lines, so replacing all is one undo step.
    Doc->sedEditor->undo();
    EXPECT_EQ(Doc->Lines(), QStringList({"a := 1;", "b := a + a;"}));
}

TEST_F(ActionsTest, TranslationSwitchesVocabularyAndIsOneUndoStep) {
    const QStringList original = {"začátek", "  pro i od 1 do 3 opakuj", "    napiš(i);", "konec"};
    Doc->SetLines(original);
    // Cleared so that the later Modified check proves the translation marked the document.
    Doc->SetModified(false);
    UpdateActions();
    EXPECT_TRUE(W->Action("actModeKirda")->isChecked());
    // The action's caption names the direction of translation and changes with the vocabulary in
    // use.
    EXPECT_EQ(W->Action("actKirdaToCode")->text().remove(u'&'), "Převést Češtinu na Kód");

    ASSERT_TRUE(Trigger(W->Action("actKirdaToCode")));
    EXPECT_EQ(Doc->Lines().first(), "begin");
    EXPECT_TRUE(Doc->Lines().join("\n").contains("for i := 1 to 3 do"));
    EXPECT_TRUE(Doc->Modified());
    // After translation the algorithm is no longer in pseudo mode, matching the checked Code mode
    // action.
    EXPECT_FALSE(W->Algorithm().KeyWords().PseudoMode);
    UpdateActions();
    EXPECT_TRUE(W->Action("actModeCode")->isChecked());
    EXPECT_EQ(W->Action("actKirdaToCode")->text().remove(u'&'), "Převést Kód na Češtinu");

    // The translated text runs in the new vocabulary.
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    // The loop prints 1 to 3, one per line.
    EXPECT_EQ(Output(), "1\n2\n3");

    // One undo restores all four original lines, so the translation is a single undo step.
    Doc->sedEditor->undo();
    EXPECT_EQ(Doc->Lines(), original);
}

TEST_F(ActionsTest, TranslatingAnUnclosedStringChangesNothing) {
    const QStringList original = {"začátek", "  napiš('abc);", "konec"};
    Doc->SetLines(original);
    ASSERT_TRUE(Trigger(W->Action("actKirdaToCode")));
    EXPECT_EQ(Doc->Lines(), original);
    EXPECT_TRUE(W->Algorithm().KeyWords().PseudoMode);
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains("(řádek 2)"));
    EXPECT_TRUE(Prompts.Errors.isEmpty());
}

TEST_F(ActionsTest, FormatAsksFirstAndIsOneUndoStep) {
    const QStringList messy = {"začátek", "x:=1;", "      napiš(x);", "konec"};
    Doc->SetLines(messy);
    Doc->SetModified(false);

    // Cancel declines the confirmation; nothing is queued, so Answer is what the question returns.
    Prompts.Answer = QMessageBox::Cancel;
    ASSERT_TRUE(Trigger(W->Action("actCodeFormat")));
    EXPECT_EQ(Prompts.QuestionCaptions, QStringList({"Naformátovat kód"}));
    // The confirmation carries the Information icon.
    EXPECT_EQ(Prompts.QuestionIcons, QList<QMessageBox::Icon>({QMessageBox::Information})); // a confirmation
    EXPECT_EQ(Doc->Lines(), messy);
    EXPECT_FALSE(Doc->Modified());

    Prompts.Answer = QMessageBox::Ok;
    ASSERT_TRUE(Trigger(W->Action("actCodeFormat")));
    EXPECT_NE(Doc->Lines(), messy);
    EXPECT_TRUE(Doc->Modified());
    EXPECT_EQ(Doc->Lines().size(), 4);
    EXPECT_EQ(Doc->Lines()[1].trimmed(), "x := 1;");
    Doc->sedEditor->undo();
    // One undo brings back the messy text as it was.
    EXPECT_EQ(Doc->Lines(), messy);
}

TEST_F(ActionsTest, ViewTogglesFollowTheirPanels) {
    ASSERT_TRUE(W->findChild<QDockWidget *>("dcpErrors")->isVisible());
    // Closing the panel by its own button must uncheck the view action once actions are updated.
    W->findChild<QDockWidget *>("dcpErrors")->close(); // the panel's own close button
    UpdateActions();
    EXPECT_FALSE(W->Action("actViewErrors")->isChecked());
    ASSERT_TRUE(Trigger(W->Action("actViewErrors")));
    EXPECT_TRUE(W->findChild<QDockWidget *>("dcpErrors")->isVisible());
    EXPECT_TRUE(W->Action("actViewErrors")->isChecked());
    // An error brings its panel back.
    W->findChild<QDockWidget *>("dcpErrors")->close();
    // An assignment without a right side fails to compile, and the error reopens the closed panel.
    Doc->SetLines({"začátek", "x := ;", "konec"});
    ASSERT_TRUE(Trigger(W->Action("actCompile")));
    EXPECT_TRUE(W->findChild<QDockWidget *>("dcpErrors")->isVisible());
}

TEST_F(ActionsTest, ExamplesOpenAsNewUnsavedDocuments) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("examples"));
    QFile file(dir.path() + "/examples/součet.vlm");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The example is written with CR LF breaks; the editor shows its lines without them.
    file.write("začátek\r\n  napiš(1 + 2);\r\nkonec");
    file.close();
    QFile other(dir.path() + "/examples/součet.expected"); // not an algorithm: not listed
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    // The examples folder is returned as an absolute path.
    EXPECT_EQ(TAlgorithmsEdit::ExamplesFolder(dir.path()), QDir(dir.path() + "/examples").absolutePath());
    TfrmEditor *example = Edit->OpenExample(dir.path() + "/examples/součet.vlm");
    EXPECT_EQ(W->ActiveEditor(), example);
    EXPECT_EQ(example->Lines(), QStringList({"začátek", "  napiš(1 + 2);", "konec"}));
    // An opened example has no file name and is not modified, so saving it asks for a new name
    // instead of writing over the example.
    EXPECT_TRUE(example->FileName.isEmpty());
    EXPECT_FALSE(example->Modified());
    // Its caption is the one given to a new algorithm.
    EXPECT_TRUE(example->Caption().startsWith("Algoritmus "));
    ASSERT_TRUE(Trigger(W->Action("actRun")));
    WaitFor(rsIdle);
    // The example runs and prints the sum of 1 and 2.
    EXPECT_EQ(Output(), "3");
}

TEST_F(ActionsTest, CopyActsOnTheFocusedPanel) {
    // The window is made active so that the variables grid can take keyboard focus.
    QApplication::setActiveWindow(W.get());
    Panels().SetVariable("x", "1");
    Panels().grdVariables->selectAll();
    Panels().grdVariables->setFocus();
    // Offscreen or other platforms may refuse focus, and the copy action follows the focused
    // panel, so the test is skipped rather than failed.
    if (QApplication::focusWidget() != Panels().grdVariables)
        GTEST_SKIP() << "this platform gives no keyboard focus";
    UpdateActions();
    EXPECT_TRUE(W->Action("actCopy")->isEnabled());
    // The grid takes no text, so Paste stays disabled while it has focus.
    EXPECT_FALSE(W->Action("actPaste")->isEnabled());
    W->Action("actCopy")->trigger();
    // A selected row of the grid is copied as name, tab, value.
    EXPECT_EQ(QApplication::clipboard()->text(), "x\t1");
}

TEST_F(ActionsTest, EditingCommandsActOnTheDocumentOnce) {
    Doc->SetLines({"ab"});
    Doc->sedEditor->selectAll();
    ASSERT_TRUE(Trigger(W->Action("actCopy")));
    EXPECT_EQ(QApplication::clipboard()->text(), "ab");
    // Column 3 is the end of the one-based line "ab", so the paste appends a second "ab".
    Doc->SetCaret(1, 3);
    ASSERT_TRUE(Trigger(W->Action("actPaste")));
    EXPECT_EQ(Doc->Lines(), QStringList({"abab"}));
    // One undo and one redo each move exactly one paste, so the commands were not carried out
    // twice.
    ASSERT_TRUE(Trigger(W->Action("actUndo")));
    EXPECT_EQ(Doc->Lines(), QStringList({"ab"}));
    ASSERT_TRUE(Trigger(W->Action("actRedo")));
    EXPECT_EQ(Doc->Lines(), QStringList({"abab"}));
}
