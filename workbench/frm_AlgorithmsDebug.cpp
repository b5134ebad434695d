// Order: creation, run to cursor, the animated run, watches, the live check, hooks of the run.
#include "frm_AlgorithmsDebug.h"
#include "unt_WindowAction.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "frm_Algorithms.h"
#include "frm_AlgorithmsRun.h"
#include "frm_Editor.h"
#include "frm_WatchPanel.h"
#include "unt_LiveCheck.h"
#include "unt_Localization.h"
#include "vlm_Encoding.h"
#include "vlm_StopMarkSnapshot.h"

namespace {

// This settings key stores whether live checking is on; it is read in the constructor with a
// default of on.
const QString LiveCheckKey = QStringLiteral("LiveCheck");

struct TSpeedDef {
    const char *Name;
    const char *Caption;
    const char *Item; // the toolbar's short text
};
// The order fixes the speed indices shared by actSpeed, the combo box items, FSpeed and
// SpeedDelays.
const TSpeedDef SpeedDefs[] = {
    {"actSpeed1", "&1 příkaz za sekundu", "1 / s"},     {"actSpeed2", "&2 příkazy za sekundu", "2 / s"},
    {"actSpeed5", "&5 příkazů za sekundu", "5 / s"},    {"actSpeed10", "1&0 příkazů za sekundu", "10 / s"},
    {"actSpeed30", "&30 příkazů za sekundu", "30 / s"}, {"actSpeedFull", "&Plná rychlost", "Plná rychlost"},
};
// The build fails unless there is exactly one entry per speed.
static_assert(std::size(SpeedDefs) == TAlgorithmsDebug::SpeedCount);

} // namespace

// ---- Creation ----------------------------------------------------------------------------

TAlgorithmsDebug::TAlgorithmsDebug(TfrmAlgorithms &window, TAlgorithmsRun &run)
    : QObject(&run), W(window), Run(run) {
    setObjectName(QStringLiteral("AlgorithmsDebug"));

    dcpWatches = new QDockWidget(QStringLiteral("Sledované výrazy"), &W);
    dcpWatches->setObjectName(QStringLiteral("dcpWatches"));
    Watches = new TWatchPanel(dcpWatches);
    dcpWatches->setWidget(Watches);
    W.addDockWidget(Qt::RightDockWidgetArea, dcpWatches);
    W.tabifyDockWidget(W.dcpVariables, dcpWatches);
    // The variables panel comes to the front, and the watch panel stays behind it as a tab.
    W.dcpVariables->raise();
    // Closed until the user opens it (View): its tab would take the arrays panel's room.
    dcpWatches->hide();
    // The algorithm reads the watches through this pointer. The destructor clears it so the
    // algorithm holds no pointer to the list once this object is gone.
    W.algAlgorithm.Watches = &FWatchList;
    connect(Watches, &TWatchPanel::WatchesChanged, this, &TAlgorithmsDebug::WatchesEdited);

    FStepTimer = new QTimer(this);
    // Single shot: Paused restarts the timer for each step, so the delay counts from the moment
    // each pause is shown.
    FStepTimer->setSingleShot(true);
    connect(FStepTimer, &QTimer::timeout, this, &TAlgorithmsDebug::NextAnimatedStep);

    pnlLiveCheck = new QLabel(W.stbMain);
    pnlLiveCheck->setObjectName(QStringLiteral("pnlLiveCheck"));
    pnlLiveCheck->setAccessibleDescription(pnlLiveCheck->objectName());
    pnlLiveCheck->setAccessibleName(pnlLiveCheck->objectName());
    // The Ignored horizontal policy keeps a long error message from widening the status bar.
    pnlLiveCheck->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pnlLiveCheck->setStyleSheet(QStringLiteral("color: #b00000"));
    W.stbMain->addWidget(pnlLiveCheck, 1);

    LiveCheck = new TLiveCheck(W.algAlgorithm.KeyWords(), this);
    connect(LiveCheck, &TLiveCheck::Checked, this, &TAlgorithmsDebug::LiveChecked);
    // A null subwindow, which happens when the last document closes, or a window that is not an
    // editor changes nothing.
    connect(W.mdiDocuments, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        if (auto *editor = sub ? qobject_cast<TfrmEditor *>(sub->widget()) : nullptr)
            EditorActivated(editor);
    });

    CreateActions();
    // The actions must exist before the stored setting is applied to actLiveCheck.
    const bool live =
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")).value(LiveCheckKey, true).toBool();
    {
        // Blocking signals keeps toggled from calling SetLiveCheckEnabled, which would write the
        // value straight back. The checker is switched explicitly on the next line.
        const QSignalBlocker blocker(actLiveCheck); // read, not a choice to store
        actLiveCheck->setChecked(live);
    }
    LiveCheck->SetEnabled(live);
}

TAlgorithmsDebug::~TAlgorithmsDebug() {
    W.algAlgorithm.Watches = nullptr;
}

void TAlgorithmsDebug::CreateActions() {
    actRunToCursor =
        NewWindowAction(W, "actRunToCursor", "Spustit po &kurzor",
                        "Spustí nebo nechá pokračovat algoritmus až po příkaz na řádku s kurzorem");
    actRunToCursor->setShortcut(QKeySequence(Qt::Key_F4));
    connect(actRunToCursor, &QAction::triggered, this, [this] {
        // An exception from compiling or starting is shown to the user rather than leaving the
        // slot.
        try {
            actRunToCursorExecute();
        } catch (const std::exception &e) {
            ShowCommandFailure(&W, e.what());
        }
    });

    mnuRunSpeed = new QMenu(QStringLiteral("&Rychlost běhu"), W.mnuRun);
    mnuRunSpeed->setObjectName(QStringLiteral("mnuRunSpeed"));
    FSpeedGroup = new QActionGroup(this);
    cbxRunSpeed = new QComboBox(W.tlbRun);
    cbxRunSpeed->setObjectName(QStringLiteral("cbxRunSpeed"));
    cbxRunSpeed->setToolTip(QStringLiteral("Rychlost běhu"));
    cbxRunSpeed->setAccessibleName(cbxRunSpeed->objectName());
    cbxRunSpeed->setFocusPolicy(Qt::ClickFocus); // the keyboard stays with the document
    for (int i = 0; i < SpeedCount; ++i) {
        actSpeed[i] = NewWindowAction(W, SpeedDefs[i].Name, SpeedDefs[i].Caption, "");
        actSpeed[i]->setCheckable(true);
        FSpeedGroup->addAction(actSpeed[i]);
        mnuRunSpeed->addAction(actSpeed[i]);
        // Toggled, not triggered: an assistive technology may tick the item without a click.
        connect(actSpeed[i], &QAction::toggled, this, [this, i](bool on) {
            // SetSpeed checks the action itself after setting FSpeed, so this guard stops that
            // toggle from calling SetSpeed a second time.
            if (on && FSpeed != i)
                SetSpeed(i);
        });
        cbxRunSpeed->addItem(QString::fromUtf8(SpeedDefs[i].Item));
    }
    actSpeed[FSpeed]->setChecked(true);
    // The starting index is set before the combo box's handler is connected, so it triggers no
    // SetSpeed.
    cbxRunSpeed->setCurrentIndex(FSpeed);
    connect(cbxRunSpeed, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 only when the combo box has no current item; that case is ignored.
        if (index >= 0)
            SetSpeed(index);
    });

    actViewWatches = NewWindowAction(W, "actViewWatches", "&Sledované výrazy", "");
    actViewWatches->setCheckable(true);
    // The menu item starts from the panel's own view state. The connection below keeps them in
    // step when the panel is closed by its own button.
    actViewWatches->setChecked(dcpWatches->toggleViewAction()->isChecked());
    connect(actViewWatches, &QAction::triggered, this, [this](bool checked) {
        dcpWatches->setVisible(checked);
        // Tabbed with other panels, it comes to the front.
        if (checked)
            dcpWatches->raise();
    });
    connect(dcpWatches->toggleViewAction(), &QAction::toggled, actViewWatches, &QAction::setChecked);

    actLiveCheck = NewWindowAction(W, "actLiveCheck", "Průběžná &kontrola",
                                   "Kontroluje algoritmus průběžně při psaní a podtrhne první chybu");
    actLiveCheck->setCheckable(true);
    // Toggled covers both a user's click and the setChecked in SetLiveCheckEnabled, which skips
    // itself when the state already matches.
    connect(actLiveCheck, &QAction::toggled, this, [this](bool checked) { SetLiveCheckEnabled(checked); });

    // Each in a block of its own after the window's own commands.
    W.mnuRun->addSeparator();
    W.mnuRun->addAction(actRunToCursor);
    W.mnuRun->addMenu(mnuRunSpeed);
    W.tlbRun->addSeparator();
    W.tlbRun->addWidget(cbxRunSpeed);
    W.mnuView->addSeparator();
    W.mnuView->addAction(actViewWatches);
    W.mnuView->addAction(actLiveCheck);
    // LanguageApplied appends the key to the tool tip and fills the live-check panel for the first
    // time.
    LanguageApplied();
}

// ---- Run to cursor -----------------------------------------------------------------------

void TAlgorithmsDebug::actRunToCursorExecute() {
    TfrmEditor *editor = W.ActiveEditor();
    TAlgorithm &alg = W.algAlgorithm;
    // Nothing happens without an editor or while a run is going.
    if (!editor || Run.EffectiveStatus() == rsRunning)
        return;
    StopAnimation();
    // When the run is not paused, a fresh run starts: old panels are cleared and the text is
    // compiled first if it has no command lines yet.
    if (alg.Status() != rsPaused) {
        Run.ClearRunPanels();
        if (!editor->HasCommandLines())
            Run.actCompileExecute();
        // Compiling may fail or switch the active document; in either case no run is started.
        if (W.ActiveEditor() != editor || !editor->HasCommandLines())
            return;
    }
    // The command on the caret's line, or the next line that holds one; past the last
    // command the run simply runs to its end.
    const int caret = editor->CaretLine();
    int target = 0;
    for (const QString &text : editor->CommandLines()) {
        const int line = text.toInt();
        if (line >= caret && (target == 0 || line < target))
            target = line;
    }
    FRunToLine = target;
    // The one-time mark is forgotten at the first pause and at the end of the pass.
    Run.FStopMarks.SetOneTime(target);
    Run.StartRun(mdRun);
}

// ---- The animated run --------------------------------------------------------------------

int TAlgorithmsDebug::StepDelay() const {
    if (FSpeed == FullSpeed)
        return 0;
    // A non-negative FTestDelay replaces the table's delay at every speed except full speed.
    return FTestDelay >= 0 ? FTestDelay : SpeedDelays[FSpeed];
}

void TAlgorithmsDebug::SetSpeed(int index) {
    // An out-of-range index is ignored and changes nothing.
    if (index < 0 || index >= SpeedCount)
        return;
    FSpeed = index;
    // FSpeed is set before this call, so the action's toggled handler sees no change and does not
    // re-enter.
    actSpeed[index]->setChecked(true);
    {
        // Blocking signals keeps currentIndexChanged from calling SetSpeed again.
        const QSignalBlocker blocker(cbxRunSpeed);
        cbxRunSpeed->setCurrentIndex(index);
    }
    TAlgorithm &alg = W.algAlgorithm;
    if (FAnimating) {
        if (index == FullSpeed) {
            // On at full speed from here: today's run.
            StopAnimation();
            // A run waiting between steps is continued as an ordinary run at full speed.
            if (alg.Status() == rsPaused)
                Run.StartRun(mdRun);
        } else if (FStepTimer->isActive()) {
            // Only a step that is already waiting is rescheduled with the new delay.
            FStepTimer->start(StepDelay());
        }
    } else if (index != FullSpeed && alg.Status() == rsRunning && alg.Mode() == mdRun && !Run.FPass.IsCheck) {
        // A run at full speed slows down at once: it steps from its next command on.
        FAnimating = true;
        alg.SetMode(mdDebug);
    }
}

void TAlgorithmsDebug::StartAnimation() {
    TAlgorithm &alg = W.algAlgorithm;
    FAnimating = true;
    // A paused run continues in debug mode, so it pauses again after its next command and Paused
    // times the step after that.
    if (alg.Status() == rsPaused) {
        alg.SetMode(mdDebug);
        Run.FStarting = true;
        alg.Continue();
        return;
    }
    // Otherwise the run is started through the step-over command, and FStarting says whether it
    // really started.
    Run.actStepOverExecute();
    if (!Run.FStarting)
        FAnimating = false; // the check failed: nothing runs
}

void TAlgorithmsDebug::PauseShown() {
    // This takes a step that came due before the status reached paused.
    if (FStepDue && FAnimating)
        NextAnimatedStep();
}

void TAlgorithmsDebug::StopAnimation() {
    FAnimating = false;
    FStepDue = false;
    FStepTimer->stop();
}

void TAlgorithmsDebug::NextAnimatedStep() {
    TAlgorithm &alg = W.algAlgorithm;
    if (!FAnimating)
        return;
    // The pause's line comes before its status: a short delay may end in between, and the
    // step then follows the status (PauseShown).
    FStepDue = alg.Status() != rsPaused;
    if (FStepDue)
        return;
    // Debug mode makes the run pause again after the next command.
    alg.SetMode(mdDebug);
    Run.FStarting = true;
    alg.Continue();
}

// ---- Watches -----------------------------------------------------------------------------

void TAlgorithmsDebug::WatchesEdited() {
    // The panel's entries are copied into the list that the algorithm evaluates.
    FWatchList.Replace(Watches->Entries());
    // During a pause a new watch shows its value at once.
    W.algAlgorithm.EvaluateWatchesNow();
    ShowWatchResults();
}

void TAlgorithmsDebug::ShowWatchResults() {
    Watches->ShowResults(FWatchList.Results());
}

// ---- The live check ----------------------------------------------------------------------

void TAlgorithmsDebug::SetLiveCheckEnabled(bool enabled) {
    if (actLiveCheck->isChecked() != enabled)
        actLiveCheck->setChecked(enabled);
    // Every change is stored at once, so the next start opens with the same choice.
    QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")).setValue(LiveCheckKey, enabled);
    LiveCheck->SetEnabled(enabled);
    ShowLiveCheckText();
}

void TAlgorithmsDebug::EditorActivated(TfrmEditor *editor) {
    // Activating the same editor again would connect its text changes a second time.
    if (editor == FLiveEditor)
        return;
    if (FLiveEditor)
        disconnect(FLiveEditor, &TfrmEditor::OnTextChange, LiveCheck, nullptr);
    FLiveEditor = editor;
    connect(editor, &TfrmEditor::OnTextChange, LiveCheck, &TLiveCheck::Schedule);
    // The newly active document is checked after the delay, even without an edit.
    LiveCheck->Schedule(editor);
    ShowLiveCheckText();
}

void TAlgorithmsDebug::LiveChecked(TfrmEditor *editor, int line, int column, const QString &message) {
    // The editor is null when it was closed before the result arrived.
    if (!editor)
        return;
    // The mark is kept on each editor, active or not, while the status panel shows only the active
    // one's error.
    editor->SetLiveError(line, column, message);
    if (editor == W.ActiveEditor())
        ShowLiveCheckText();
}

void TAlgorithmsDebug::ShowLiveCheckText() {
    TfrmEditor *editor = W.ActiveEditor();
    QString text;
    if (editor && editor->HasLiveError() && LiveCheck->Enabled()) {
        try {
            // Formatting can fail, for example when the message text is missing from the language
            // file; the bare message is shown instead.
            text = FormatMessage(QStringLiteral("LiveCheckError"),
                                 {editor->LiveErrorLine(), editor->LiveErrorMessage()});
        } catch (const std::exception &) {
            text = editor->LiveErrorMessage();
        }
        // An error that comes of the other vocabulary says how to switch to it.
        if (const QString advice = W.VocabularyAdvice(editor); !advice.isEmpty())
            text += u' ' + advice;
    }
    pnlLiveCheck->setText(text);
    // Without an error it takes no room: the hints beside it get the whole width.
    pnlLiveCheck->setVisible(!text.isEmpty());
    // A screen reader hears the error; without one the panel keeps its name.
    pnlLiveCheck->setAccessibleName(text.isEmpty() ? pnlLiveCheck->objectName() : text);
}

// ---- Hooks of the run --------------------------------------------------------------------

void TAlgorithmsDebug::Paused(int line) {
    // The target is read before being cleared, because the animation check below still needs it.
    const int target = FRunToLine;
    FRunToLine = 0;
    Run.FStopMarks.SetOneTime(0); // a one-time mark is forgotten at the first pause
    // A trigger index below 0 means no watch caused this pause.
    const TWatchTrigger trigger = FWatchList.TakeTrigger();
    ShowWatchResults();
    if (trigger.Index >= 0) {
        const std::vector<TWatchEntry> entries = FWatchList.Watches();
        // A watch index past the current list gives an empty name instead of reading out of range.
        const QString name = trigger.Index < int(entries.size())
                                 ? QString::fromStdString(Cp1250ToUtf8(entries[trigger.Index].Text))
                                 : QString();
        const QString before = QString::fromStdString(Cp1250ToUtf8(trigger.Before));
        const QString after = QString::fromStdString(Cp1250ToUtf8(trigger.After));
        QString reason;
        try {
            reason = FormatMessage(QStringLiteral("WatchpointReason"), {name, before, after});
        } catch (const std::exception &) {
            // This is the fallback when the formatted reason cannot be produced: name, old value,
            // arrow, new value.
            reason = name + QStringLiteral(": ") + before + QStringLiteral(" → ") + after;
        }
        W.pnlHint->setText(reason);
    }
    if (FAnimating) {
        TfrmEditor *editor = W.ActiveEditor();
        // What would pause a run pauses the animation too.
        if (trigger.Index >= 0 || (target > 0 && line == target) || (editor && editor->HasStopMark(line)))
            StopAnimation();
        else
            FStepTimer->start(StepDelay());
    }
    emit PausedAt(line);
}

void TAlgorithmsDebug::PassEnded() {
    FRunToLine = 0;
    Run.FStopMarks.SetOneTime(0);
    StopAnimation();
    // A leftover trigger is dropped so the next pass does not report it.
    FWatchList.TakeTrigger();
    ShowWatchResults();
    emit PassFinished();
}

void TAlgorithmsDebug::UpdateActions() {
    const bool window = W.ActiveEditor() != nullptr;
    const TRunStatus status = Run.EffectiveStatus();
    // Run to cursor is enabled only with an editor while the run is idle or paused.
    const bool enabled = window && (status == rsIdle || status == rsPaused);
    // The action is changed only when its state differs, since this may be called often.
    if (actRunToCursor->isEnabled() != enabled)
        actRunToCursor->setEnabled(enabled);
}

void TAlgorithmsDebug::LanguageChanging() {
    LiveCheck->Quiet();
}

void TAlgorithmsDebug::LanguageApplied() {
    Watches->RetranslateStops();
    // The tool tip names the key, whatever the language file made of the hint.
    const QString suffix =
        QStringLiteral(" (%1)").arg(actRunToCursor->shortcut().toString(QKeySequence::NativeText));
    // The check keeps repeated calls from appending the key twice.
    if (!actRunToCursor->toolTip().endsWith(suffix))
        actRunToCursor->setToolTip(actRunToCursor->toolTip() + suffix);
    ShowLiveCheckText();
}
