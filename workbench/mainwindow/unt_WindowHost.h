#pragma once
// What the main window lends the parts that add panels and commands to it (the run, the
// debugger, the history, the tests panel, the editing commands, the shape panel, the run
// report, the growth, grading and export commands). A part sees the window only through this:
// the frame to put its docks, toolbars, actions and dialogs on, the menus it adds to, the
// run panels' docks, the commands by their element names, the algorithm component, the hint
// panel, the enabling table, the documents and the printer. The window's own fields stay
// its own.

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QDockWidget;
class QMainWindow;
class QMdiSubWindow;
class QMenu;
class QObject;
class QPrintDialog;
class QPrinter;
class QToolBar;
class TAlgorithm;
class TEnabling;
class TfrmEditor;

// The menus a part adds its commands to (the reopen list is a submenu of the File menu).
enum TWindowMenu { wmFile, wmReopen, wmView, wmRun };

// The docks of the run panels.
enum TRunDock { rdOutput, rdErrors, rdVariables, rdArrays };

class TWindowHost {
public:
    // ---- The frame ----
    // The window: the parent of a part's docks, toolbars, actions and dialogs.
    virtual QMainWindow &Frame() = 0;
    virtual QMenu *Menu(TWindowMenu menu) const = 0;
    virtual QToolBar *RunToolBar() const = 0;
    virtual QDockWidget *RunDock(TRunDock dock) const = 0;
    // A command of the window found by its element name (the language files' key); null
    // when there is none.
    virtual QAction *Action(const char *name) const = 0;

    // ---- The component, the hint, the enabling ----
    virtual TAlgorithm &Algorithm() = 0;
    // The status bar's hint panel: what the last run, check or command ended with.
    virtual void ShowHint(const QString &text) = 0;
    virtual QString Hint() const = 0;
    // A line in the status bar that the user should see once (a file that cannot be used).
    virtual void Notify(const QString &text) = 0;
    virtual TEnabling &Enabling() const = 0;
    virtual void UpdateActions() = 0;
    virtual void ScheduleEnabling() = 0;

    // ---- The documents ----
    virtual TfrmEditor *ActiveEditor() const = 0;
    virtual const QList<TfrmEditor *> &Editors() const = 0;
    virtual QMdiSubWindow *SubWindowOf(const TfrmEditor *editor) const = 0;
    virtual TfrmEditor *NewEditor() = 0;
    virtual bool OpenAlgorithm(const QString &fileName) = 0;
    virtual void ShowEditor(TfrmEditor *editor) = 0;
    // The caption the next new document gets ("Algorithm 3").
    virtual QString NextAlgorithmCaption() const = 0;
    // The document of the selected tab, else the last one; null without documents.
    virtual TfrmEditor *TabEditor() const = 0;
    // Calls `react` with every document window made from now on (once it is wired), and with
    // every one that becomes active, for as long as `receiver` lives.
    virtual void OnEditorCreated(QObject *receiver, std::function<void(TfrmEditor *)> react) = 0;
    virtual void OnEditorActivated(QObject *receiver, std::function<void(TfrmEditor *)> react) = 0;
    // The run-state light and the document switching follow a run's phase.
    virtual void UpdateRunStatePanel() = 0;
    virtual void UpdateWindowSwitching() = 0;

    // ---- The vocabulary ----
    virtual bool FollowVocabulary(TfrmEditor *editor) = 0;
    virtual void VocabularyChanged() = 0;
    virtual QString VocabularyAdvice(const TfrmEditor *editor) const = 0;
    // The language file in use, and where "Languages/" and the examples are looked for.
    virtual QString LanguageFileName() const = 0;
    virtual const QString &ProgramDir() const = 0;

    // ---- Printing ----
    // The printer of the whole run and the system's print dialog on it (null until made).
    virtual QPrinter *Printer() const = 0;
    virtual QPrintDialog *PrintDialog() const = 0;

protected:
    ~TWindowHost() = default;
};
