#pragma once
// The main window: the frame of the whole workbench. It owns the algorithm component, the
// document windows (one TfrmEditor per open algorithm, each in a sub-window of the document
// area), the two highlighting rule sets, the run panels' docks, the menus, toolbars and
// status bar, and the editor settings every new document gets.
//
// The class is split by job: frm_Algorithms.cpp builds the window and runs start-up,
// language and shutdown; frm_AlgorithmsDocuments.cpp holds the documents (new, open,
// reopen, save, close, captions, window list and tab strip, status bar panels);
// frm_AlgorithmsActions.cpp holds the action table, the menus and toolbars and the enabling
// rules; frm_AlgorithmsPrint.cpp the print, preview and about commands;
// frm_AlgorithmsHelp.cpp the help; frm_AlgorithmsHost.cpp what its parts see of it.
//
// Its state is its own. The parts that add panels and commands (the run, the debugger, the
// history, the tests panel, the editing commands, the shape panel, the run report, the
// growth, grading and export commands, the autosave) see it only as a TWindowHost
// (unt_WindowHost.h); anyone else finds a menu, toolbar, dock or command by its element
// name (findChild, or Action for a command), the same name the language files use.
//
// Element names (language-file keys, section "frmAlgorithms"): the actions act..., the
// menus mnuFile, mnuEdit, mnuView, mnuRun, mnuTools, mnuWindows, mnuHelp and the submenus
// mnuReopen, mnuMode, mnuCurrentWindow, mnuWindowList, mnuToolbars; the toolbars tlbFile,
// tlbRun, tlbTools, tlbEdit; the docks dcpOutput, dcpErrors, dcpVariables, dcpArrays; the
// open dialog opdFile (each document window has its own save dialog); the tab strip
// tabWindows; the status bar stbMain with the panels pnlRunState, pnlCaret, pnlModified,
// pnlHint and pnlKeyboard.

#include <QColor>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

#include "frm_Editor.h"
#include "unt_Settings.h"
#include "unt_SettingsFile.h"
#include "unt_WindowHost.h"
#include "vlm_Algorithm.h"

class QAction;
class QActionGroup;
class QDockWidget;
class QFileDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMimeData;
class QPrintDialog;
class QStatusBar;
class QTabBar;
class QToolBar;
class QToolButton;
class TAlgorithmsAutoSave;
class TAlgorithmsEdit;
class TAlgorithmsHistory;
class TAlgorithmsReport;
class TAlgorithmsRun;
class TAlgorithmsShape;
class TAlgorithmsTests;
class TEditorPrint;
class TEnabling;
class TSyntaxRules;

class TfrmAlgorithms : public QMainWindow, public TWindowHost {
    Q_OBJECT
public:
    static constexpr int ReopenListLimit = 9;

    // Creates the window and applies the language (start-up steps up to the first show).
    // `programDir` is where "Languages/" is looked for (see ProgramDir).
    explicit TfrmAlgorithms(QWidget *parent = nullptr, const QString &programDir = QString());
    ~TfrmAlgorithms() override;

    // ---- State ----
    // The interface language's name; SetLanguage only names it (ApplyLanguage applies it).
    const QString &Language() const { return FLanguage; }
    void SetLanguage(const QString &language) { FLanguage = language; }
    // A reset to defaults waits for the next start: the settings are not written at exit.
    bool ResetPending() const { return FResetPending; }
    // The editor appearance every document window gets (ApplyEditorSettingsToAll puts a new
    // one into the open ones).
    const TEditorSettings &EditorSettings() const { return FEditorSettings; }
    void SetEditorSettings(const TEditorSettings &settings) { FEditorSettings = settings; }
    // The program's arguments without the program name; main() sets them.
    void SetCommandLineArguments(const QStringList &arguments) { FCommandLineArguments = arguments; }
    // Where "Languages/" is looked for; empty: the running program's folder.
    const QString &ProgramDir() const override { return FProgramDir; }
    void SetProgramDir(const QString &folder) { FProgramDir = folder; }

    // The status bar's panels. The hint panel says what the last run, check or command ended
    // with; helpers write it only through ShowHint.
    enum TStatusPanel { spRunState, spCaret, spModified, spHint, spKeyboard };
    QLabel *StatusPanel(TStatusPanel panel) const;
    void ShowHint(const QString &text) override;
    QString Hint() const override;

    // ---- Parts ----
    // The run commands and panels (frm_AlgorithmsRun.cpp); find, replace, translation,
    // formatting, the editing commands and the examples (frm_AlgorithmsEdit.cpp).
    TAlgorithmsRun *AlgorithmsRun() const { return FAlgorithmsRun; }
    TAlgorithmsEdit *AlgorithmsEdit() const { return FAlgorithmsEdit; }
    // "Run tests" and the test cases panel (frm_AlgorithmsTests.cpp).
    TAlgorithmsTests *AlgorithmsTests() const { return FAlgorithmsTests; }
    // The trace table panel and the timeline of a run's history (frm_AlgorithmsHistory.cpp).
    TAlgorithmsHistory *AlgorithmsHistory() const { return FAlgorithmsHistory; }
    // The flowchart and structogram panel (shape/frm_AlgorithmsShape.cpp).
    TAlgorithmsShape *AlgorithmsShape() const { return FAlgorithmsShape; }
    // The run report command (frm_AlgorithmsReport.cpp).
    TAlgorithmsReport *AlgorithmsReport() const { return FAlgorithmsReport; }
    // The highlighting rules of the documents and of printing.
    TSyntaxRules &ScreenRules() const { return *susKirda; }
    TSyntaxRules &PrintRules() const { return *susPrint; }
    // The print component with its options for the whole run (frm_AlgorithmsPrint.cpp).
    TEditorPrint &PrintComponent() const { return *sepPrint; }
    // The menus, toolbars, docks and commands are found by their element names
    // (findChild, or Action for a command).

    // ---- Documents (frm_AlgorithmsDocuments.cpp) ----
    // A new document window, wired, translated as new, numbered, listed, set up; not shown.
    // A failure on the way leaves no trace of the window and is passed on.
    TfrmEditor *NewEditor() override;
    // False when no file of that name exists. A file already open brings its window to the
    // front. A file that cannot be read throws EFileError after its window was created and
    // shown with the starting text.
    bool OpenAlgorithm(const QString &fileName) override;
    void AddToReopenList(const QString &fileName);
    const QStringList &ReopenList() const { return FReopenList; }
    void SetReopenList(const QStringList &list);
    QString NextAlgorithmCaption() const override;
    static QString CommandLineFileName(const QStringList &arguments);
    QString CommandLineFileName() const { return CommandLineFileName(FCommandLineArguments); }
    // Closes every document window, asking each; false as soon as one stays open.
    bool CloseAllEditors();
    // Shows the window: maximised inside the document area, active, its tab selected.
    void ShowEditor(TfrmEditor *editor) override;

    // The document windows in the order of the window list and the tab strip.
    const QList<TfrmEditor *> &Editors() const override { return FEditors; }
    TfrmEditor *ActiveEditor() const override;
    QMdiSubWindow *SubWindowOf(const TfrmEditor *editor) const override;
    TfrmEditor *TabEditor() const override;

    void UpdateCaretPanel();
    void UpdateModifiedPanel();
    void UpdateKeyboardPanel();
    void UpdateRunStatePanel() override;
    // The run state's light says in words, in the interface's language, what it shows.
    void SayRunState();
    // The tab strip and the window list switch documents: only while no check or run is
    // under way (a run just started counts), the list only when there is a document. The
    // one place that enables them.
    void UpdateWindowSwitching() override;

    // ---- Vocabulary and appearance ----
    void RefreshKeyWordLists();
    // frm_AlgorithmsVocabulary.cpp: an opened document that begins with the other vocabulary's
    // begin word switches the vocabulary (true), said in the status bar with the documents
    // left in the old one; every change of the vocabulary goes through VocabularyChanged,
    // which also checks the active document again at once. VocabularyAdvice: the hint for a
    // document that begins with the begin word of the vocabulary not in use, else empty.
    bool FollowVocabulary(TfrmEditor *editor) override;
    void VocabularyChanged() override;
    QString VocabularyAdvice(const TfrmEditor *editor) const override;
    QString VocabularyName(bool pseudoMode) const;
    void UpdateTranslateCaption();
    void ApplyEditorSettings(TfrmEditor *editor);
    void ApplyEditorSettingsToAll();

    // ---- Settings (frm_AlgorithmsSettings.cpp) ----
    // The stored settings as the window holds them now, and a value put into the window (the
    // language itself is applied by ApplyLanguage). Call ApplySettings while no check or run
    // is in progress.
    TSettings GatherSettings() const;
    void ApplySettings(const TSettings &settings);
    // The settings file of this program (see unt_SettingsFile.h).
    QString SettingsFileName() const;
    // Reads the settings file (without one, a preset beside the program, unt_SettingsPreset.h)
    // into the window, with the stored language winning over the file's; false when there is
    // no file of version 8 (a first start).
    bool LoadSettings();
    // Writes the stored language and the settings file from the live state; throws on failure.
    // A settings file that could not be read at start is left as it is.
    void SaveSettings();
    // SaveSettings, telling the user of the first failure of this run (and of no later one):
    // the settings then last only as long as the program.
    void SaveSettingsOrTell();
    // What the start found at the settings file (unt_SettingsFile.h).
    const TSettingsFile &SettingsFile() const { return FSettingsFile; }
    // A line in the status bar that the user should see once (a file that cannot be used).
    void Notify(const QString &text) override;

    // ---- Quitting on a signal (frm_AlgorithmsQuit.cpp) ----
    // What SIGTERM and SIGHUP do: every changed document is autosaved and its autosave kept
    // for the next start, the settings are saved (unless a reset to defaults is pending),
    // open dialogs are closed and the window closes as after Alt+F4, without a question.
    void QuitWithoutQuestions();

    // ---- Language ----
    QString LanguageFileName() const override;
    // Toolkit texts (with Qt's own translations), messages, this window, error texts.
    void ApplyLanguage();

    // ---- Actions (frm_AlgorithmsActions.cpp) ----
    // Applies the enabling table (unt_Enabling.h) to every command, with the mode's checks
    // and the status panels. Runs when a run's phase or the active document changes; a
    // change of something an extra rule reads asks for it through ScheduleEnabling, which
    // applies the table once when the event loop next turns.
    void UpdateActions() override;
    void ScheduleEnabling() override;
    // The table's applier: the owner of a command with an extra rule answers it here.
    TEnabling &Enabling() const override { return *FEnabling; }

    // ---- What the parts see (frm_AlgorithmsHost.cpp, unt_WindowHost.h) ----
    QMainWindow &Frame() override { return *this; }
    QMenu *Menu(TWindowMenu menu) const override;
    QToolBar *RunToolBar() const override;
    QDockWidget *RunDock(TRunDock dock) const override;
    QAction *Action(const char *name) const override;
    TAlgorithm &Algorithm() override { return algAlgorithm; }
    void OnEditorCreated(QObject *receiver, std::function<void(TfrmEditor *)> react) override;
    void OnEditorActivated(QObject *receiver, std::function<void(TfrmEditor *)> react) override;
    QPrinter *Printer() const override;
    QPrintDialog *PrintDialog() const override { return prdPrinter; }

    // ---- Autosave (frm_AlgorithmsAutoSave.cpp) ----
    // Autosaves the documents into `folder` from now on and, once the window is shown, offers
    // back what a crashed or killed workbench left there. The program turns it on; tests
    // that want it give a folder of their own.
    void StartAutoSave(const QString &folder = QString());
    TAlgorithmsAutoSave *AlgorithmsAutoSave() const { return FAlgorithmsAutoSave; }

signals:
    // A document window was made and wired (NewEditor).
    void EditorCreated(TfrmEditor *editor);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // ---- Owned parts ----
    TAlgorithm algAlgorithm;
    TSyntaxRules *susKirda = nullptr;
    TSyntaxRules *susPrint = nullptr;
    // The run commands and panels (frm_AlgorithmsRun.cpp); find, replace, translation,
    // formatting, the editing commands and the examples (frm_AlgorithmsEdit.cpp).
    TAlgorithmsRun *FAlgorithmsRun = nullptr;
    TAlgorithmsEdit *FAlgorithmsEdit = nullptr;
    // "Run tests" and the test cases panel (frm_AlgorithmsTests.cpp).
    TAlgorithmsTests *FAlgorithmsTests = nullptr;
    // The trace table panel and the timeline of a run's history (frm_AlgorithmsHistory.cpp).
    TAlgorithmsHistory *FAlgorithmsHistory = nullptr;
    // The flowchart and structogram panel (shape/frm_AlgorithmsShape.cpp).
    TAlgorithmsShape *FAlgorithmsShape = nullptr;
    // The run report command (frm_AlgorithmsReport.cpp).
    TAlgorithmsReport *FAlgorithmsReport = nullptr;
    TAlgorithmsAutoSave *FAlgorithmsAutoSave = nullptr;
    // Printing (frm_AlgorithmsPrint.cpp): the print component with its options for the whole
    // run, and the system's print dialog on its printer.
    TEditorPrint *sepPrint = nullptr;
    QPrintDialog *prdPrinter = nullptr;

    QMdiArea *mdiDocuments = nullptr;
    QTabBar *tabWindows = nullptr;
    QFileDialog *opdFile = nullptr;
    QDockWidget *dcpOutput = nullptr;
    QDockWidget *dcpErrors = nullptr;
    QDockWidget *dcpVariables = nullptr;
    QDockWidget *dcpArrays = nullptr;
    QStatusBar *stbMain = nullptr;

    QMenu *mnuFile = nullptr, *mnuEdit = nullptr, *mnuView = nullptr, *mnuRun = nullptr;
    QMenu *mnuTools = nullptr, *mnuWindows = nullptr, *mnuHelp = nullptr;
    QMenu *mnuReopen = nullptr, *mnuMode = nullptr, *mnuCurrentWindow = nullptr;
    QMenu *mnuWindowList = nullptr, *mnuToolbars = nullptr;
    QToolBar *tlbFile = nullptr, *tlbRun = nullptr, *tlbTools = nullptr, *tlbEdit = nullptr;

    // The action table (frm_AlgorithmsActions.cpp).
    QAction *actNew = nullptr, *actOpen = nullptr, *actSave = nullptr, *actSaveAs = nullptr;
    QAction *actPreview = nullptr, *actPrint = nullptr, *actExit = nullptr;
    QAction *actHelp = nullptr, *actAbout = nullptr;
    QAction *actCompile = nullptr, *actRun = nullptr, *actStepOver = nullptr, *actStop = nullptr;
    QAction *actBreakPoint = nullptr;
    QAction *actCascade = nullptr, *actHorizontal = nullptr, *actVertical = nullptr;
    QAction *actMinimize = nullptr, *actNormalize = nullptr, *actMaximize = nullptr, *actClose = nullptr;
    QAction *actCodeFormat = nullptr, *actKirdaToCode = nullptr;
    QAction *actModeKirda = nullptr, *actModeCode = nullptr;
    QAction *actSetupEditor = nullptr, *actSetupDefault = nullptr;
    QAction *actViewOutput = nullptr, *actViewErrors = nullptr, *actViewVariables = nullptr;
    QAction *actViewArrays = nullptr;
    QAction *actUndo = nullptr, *actRedo = nullptr, *actCopy = nullptr, *actCut = nullptr,
            *actPaste = nullptr;
    QAction *actSearch = nullptr, *actReplace = nullptr, *actSearchNext = nullptr, *actSearchPrior = nullptr;
    // The help menu's pages (frm_AlgorithmsHelp.cpp): the contents, the language reference,
    // the error messages and the language's surprises.
    QAction *actHelpContents = nullptr, *actHelpLanguage = nullptr, *actHelpErrors = nullptr,
            *actHelpSurprises = nullptr;

    QString FLanguage = QStringLiteral("English");
    bool FResetPending = false;
    TEditorSettings FEditorSettings;
    QStringList FCommandLineArguments;
    QString FProgramDir;
    TSettingsFile FSettingsFile{QString()};
    QLabel *pnlRunState = nullptr;
    enum TRunLight : unsigned char { rlOff, rlChecking, rlRunning, rlPaused };
    TRunLight FRunLight = rlOff;
    QLabel *pnlCaret = nullptr;
    QLabel *pnlModified = nullptr;
    QLabel *pnlHint = nullptr;
    QLabel *pnlKeyboard = nullptr;

    // How the window closes: asking about each changed document, or keeping them as
    // autosaves without a question (QuitWithoutQuestions).
    enum TQuitKind { qkAsk, qkWithoutQuestions };
    TQuitKind QuitKind = qkAsk;
    // The pseudocode words of the language file that were refused at start (and mended with
    // the built-in ones); the user is told once.
    std::vector<TRejectedWord> FMendedKeyWords;
    // What the start tells in the status bar: the settings file, the mended keywords.
    QString StartNotice() const;
    // Tells when a file just opened mixes UTF-8 with another encoding (line and byte).
    void NotifyMixedEncoding(const TfrmEditor *editor);

    // Building (frm_Algorithms.cpp).
    void CreateDocumentArea();
    void CreateDocks();
    void CreateStatusBar();
    void CreateFileDialogs();
    // Action table, menus and toolbars (frm_AlgorithmsActions.cpp).
    struct TActionTables;
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void ShowShortcutsInHints();
    // Print component, print dialog and the print, preview and about commands
    // (frm_AlgorithmsPrint.cpp).
    void CreatePrinting();
    // The print dialog, made anew after Qt's translation changed (frm_AlgorithmsPrint.cpp).
    void CreatePrintDialog();
    void actPrintExecute();
    void actPreviewExecute();
    void actAboutExecute();
    // Help (frm_AlgorithmsHelp.cpp): F1 and the help command open this window's topic, and
    // the help follows the language in use.
    void CreateHelp();
    void ApplyHelpLanguage();
    // The topic F1 opens where the focus is.
    QString HelpTopicHere() const;
    // Start-up after the window is first shown: the command-line file or a new document.
    void FormShow();
    // Start-up: the settings file, or without one the first start's language and words.
    void LoadStartSettings();
    // The debugger and the history show ViewPreferences() as it is now.
    void ShowViewPreferences();
    // The first-run dialog, through the prompter; its language becomes the window's.
    void FirstRun();
    void actSetupDefaultExecute();
    // The settings dialog (frm_AlgorithmsSetup.cpp): filled, shown through the prompter,
    // applied back by each of its applies, freed when it closes. Available at all times,
    // also during a check or run.
    void actSetupEditorExecute();

    // NewEditor's steps after the window exists; a failure in them discards the window
    // from every list it reached (tab strip, window list, document area).
    void SetUpNewEditor(TfrmEditor *editor);
    void DiscardNewEditor(TfrmEditor *editor, TfrmEditor *previous);

    // Handlers (frm_AlgorithmsDocuments.cpp and frm_AlgorithmsActions.cpp).
    void actNewExecute();
    void actOpenExecute();
    void actSaveExecute(bool askForName);
    void actCloseExecute();
    void actModeExecute(bool pseudoMode);
    void ReopenItemClick(const QString &fileName);
    void RebuildReopenMenu();
    void UpdateWindowListChecks();
    // Local .vlm files among dropped data.
    static QStringList DroppedAlgorithmFiles(const QMimeData *data);
    void OpenDroppedFiles(const QStringList &files);
    void tabWindowsChange(int index);

    // Reactions to the document windows' events.
    void EditorSaved(TfrmEditor *editor);
    void EditorCaptionChange(TfrmEditor *editor);
    void EditorDestroyed(TfrmEditor *editor);
    void EditorModifiedChange(TfrmEditor *editor);
    void EditorCaretMove(TfrmEditor *editor);
    void EditorActivated(TfrmEditor *editor);

    // Runs `handler`; any exception is shown through the prompter instead of escaping into
    // the event loop.
    template <class F> void Guarded(F &&handler);
    void ShowException(const char *what);

    bool IsIdle() const;

    QList<TfrmEditor *> FEditors;
    QStringList FReopenList;
    QPointer<TfrmEditor> FActiveEditor;
    bool FShown = false;
    bool FSyncingTab = false;
    QList<QAction *> FWindowListItems; // one per document window, in step with FEditors
    bool FSettingsFailureTold = false;
    QToolButton *FOpenButton = nullptr;
    std::unique_ptr<TEnabling> FEnabling;
    bool FEnablingDue = false;
};

template <class F> void TfrmAlgorithms::Guarded(F &&handler) {
    try {
        handler();
    } catch (const std::exception &e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("unknown error");
    }
}
