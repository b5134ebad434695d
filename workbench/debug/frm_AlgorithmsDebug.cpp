// Order: creation, run to cursor, the animated run, watches, the live check, hooks of the run.
#include "frm_AlgorithmsDebug.h"
#include "unt_CoreText.h"
#include "unt_WindowAction.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>

#include "frm_AlgorithmsRun.h"
#include "frm_Editor.h"
#include "frm_WatchPanel.h"
#include "unt_LiveCheck.h"
#include "unt_Localization.h"
#include "unt_Settings.h"
#include "unt_WindowHost.h"
#include "vlm_Algorithm.h"
#include "vlm_Encoding.h"

namespace {

// Each entry gives one speed: the action's object name, its menu caption and its combo box text.
struct TSpeedDef {
    const char *Name;
    const char *Caption;
    const char *Item; // the toolbar's short text
};
const TSpeedDef SpeedDefs[] = {
    {"actSpeed1", "&1 příkaz za sekundu", "1 / s"},     {"actSpeed2", "&2 příkazy za sekundu", "2 / s"},
    {"actSpeed5", "&5 příkazů za sekundu", "5 / s"},    {"actSpeed10", "1&0 příkazů za sekundu", "10 / s"},
    {"actSpeed30", "&30 příkazů za sekundu", "30 / s"}, {"actSpeedFull", "&Plná rychlost", "Plná rychlost"},
};
// The table's length is tied to the controller's count, so index i means the same speed in
// SpeedDefs, actSpeed, the combo box and Run.Speed().
static_assert(std::size(SpeedDefs) == TRunController::SpeedCount);

} // namespace

// ---- Creation ----------------------------------------------------------------------------

TAlgorithmsDebug::TAlgorithmsDebug(TWindowHost &window, TRunController &run)
    : QObject(&run), W(window), Run(run) {
    setObjectName(QStringLiteral("AlgorithmsDebug"));

    dcpWatches = new QDockWidget(QStringLiteral("Sledované výrazy"), &W.Frame());
    dcpWatches->setObjectName(QStringLiteral("dcpWatches"));
    Watches = new TWatchPanel(dcpWatches);
    dcpWatches->setWidget(Watches);
    W.Frame().addDockWidget(Qt::RightDockWidgetArea, dcpWatches);
    // The watches tab shares the variables dock's place, and the variables tab is raised so that
    // it stays in front.
    W.Frame().tabifyDockWidget(W.RunDock(rdVariables), dcpWatches);
    W.RunDock(rdVariables)->raise();
    // Closed until the user opens it (View): its tab would take the arrays panel's room.
    dcpWatches->hide();
    // The algorithm reads watches through this pointer. The destructor sets it back to nullptr so
    // that it never points past this object's lifetime.
    W.Algorithm().Watches = &FWatchList;
    connect(Watches, &TWatchPanel::WatchesChanged, this, &TAlgorithmsDebug::WatchesEdited);

    connect(&Run, &TRunController::Paused, this, &TAlgorithmsDebug::Paused);
    connect(&Run, &TRunController::Ended, this, &TAlgorithmsDebug::Ended);

    pnlLiveCheck = new QLabel(W.Frame().statusBar());
    pnlLiveCheck->setObjectName(QStringLiteral("pnlLiveCheck"));
    pnlLiveCheck->setAccessibleDescription(pnlLiveCheck->objectName());
    pnlLiveCheck->setAccessibleName(pnlLiveCheck->objectName());
    // With an Ignored width, a long error message cannot widen the status bar.
    pnlLiveCheck->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pnlLiveCheck->setStyleSheet(QStringLiteral("color: #b00000"));
    W.Frame().statusBar()->addWidget(pnlLiveCheck, 1);

    LiveCheck = new TLiveCheck(W.Algorithm().KeyWords(), this);
    connect(LiveCheck, &TLiveCheck::Checked, this, &TAlgorithmsDebug::LiveChecked);
    // Each time an editor becomes active, EditorActivated moves the live check's text-change
    // connection over to it.
    W.OnEditorActivated(this, [this](TfrmEditor *editor) { EditorActivated(editor); });

    CreateActions();
    const bool live = ViewPreferences().LiveCheck;
    {
        // Because toggled is blocked here, SetLiveCheckEnabled does not run and write the value
        // back to the preferences. The check is therefore enabled directly below.
        const QSignalBlocker blocker(actLiveCheck); // read, not a choice to store
        actLiveCheck->setChecked(live);
    }
    LiveCheck->SetEnabled(live);
}

TAlgorithmsDebug::~TAlgorithmsDebug() {
    W.Algorithm().Watches = nullptr;
}

void TAlgorithmsDebug::CreateActions() {
    actRunToCursor =
        NewWindowAction(W.Frame(), "actRunToCursor", "Spustit po &kurzor",
                        "Spustí nebo nechá pokračovat algoritmus až po příkaz na řádku s kurzorem");
    actRunToCursor->setShortcut(QKeySequence(Qt::Key_F4));
    connect(actRunToCursor, &QAction::triggered, this, [this] {
        // An exception from starting the run is shown as a failed command instead of leaving the
        // slot.
        try {
            actRunToCursorExecute();
        } catch (const std::exception &e) {
            ShowCommandFailure(&W.Frame(), e.what());
        }
    });

    mnuRunSpeed = new QMenu(QStringLiteral("&Rychlost běhu"), W.Menu(wmRun));
    mnuRunSpeed->setObjectName(QStringLiteral("mnuRunSpeed"));
    FSpeedGroup = new QActionGroup(this);
    cbxRunSpeed = new QComboBox(W.RunToolBar());
    cbxRunSpeed->setObjectName(QStringLiteral("cbxRunSpeed"));
    cbxRunSpeed->setToolTip(QStringLiteral("Rychlost běhu"));
    cbxRunSpeed->setAccessibleName(cbxRunSpeed->objectName());
    cbxRunSpeed->setFocusPolicy(Qt::ClickFocus); // the keyboard stays with the document
    for (int i = 0; i < SpeedCount; ++i) {
        actSpeed[i] = NewWindowAction(W.Frame(), SpeedDefs[i].Name, SpeedDefs[i].Caption, "");
        actSpeed[i]->setCheckable(true);
        FSpeedGroup->addAction(actSpeed[i]);
        mnuRunSpeed->addAction(actSpeed[i]);
        // Toggled, not triggered: an assistive technology may tick the item without a click.
        connect(actSpeed[i], &QAction::toggled, this, [this, i](bool on) {
            // The comparison with Run.Speed() skips ticks that only restate the current speed.
            if (on && Run.Speed() != i)
                SetSpeed(i);
        });
        cbxRunSpeed->addItem(QString::fromUtf8(SpeedDefs[i].Item));
    }
    // Both controls take their start value from the controller before the combo box is connected,
    // so this does not call SetSpeed.
    actSpeed[Run.Speed()]->setChecked(true);
    cbxRunSpeed->setCurrentIndex(Run.Speed());
    connect(cbxRunSpeed, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the combo box has no current item.
        if (index >= 0)
            SetSpeed(index);
    });

    actViewWatches = NewWindowAction(W.Frame(), "actViewWatches", "&Sledované výrazy", "");
    actViewWatches->setCheckable(true);
    actViewWatches->setChecked(dcpWatches->toggleViewAction()->isChecked());
    connect(actViewWatches, &QAction::triggered, this, [this](bool checked) {
        dcpWatches->setVisible(checked);
        // Tabbed with other panels, it comes to the front.
        if (checked)
            dcpWatches->raise();
    });
    // This keeps the menu item in step when the dock is closed by its own button.
    connect(dcpWatches->toggleViewAction(), &QAction::toggled, actViewWatches, &QAction::setChecked);

    actLiveCheck = NewWindowAction(W.Frame(), "actLiveCheck", "Průběžná &kontrola",
                                   "Kontroluje algoritmus průběžně při psaní a podtrhne první chybu");
    actLiveCheck->setCheckable(true);
    // It reacts to toggled, so a setChecked call also runs the slot. SetLiveCheckEnabled changes
    // the check only when it differs, which ends the round trip.
    connect(actLiveCheck, &QAction::toggled, this, [this](bool checked) { SetLiveCheckEnabled(checked); });

    // Each in a block of its own after the window's own commands.
    W.Menu(wmRun)->addSeparator();
    W.Menu(wmRun)->addAction(actRunToCursor);
    W.Menu(wmRun)->addMenu(mnuRunSpeed);
    W.RunToolBar()->addSeparator();
    W.RunToolBar()->addWidget(cbxRunSpeed);
    W.Menu(wmView)->addSeparator();
    W.Menu(wmView)->addAction(actViewWatches);
    W.Menu(wmView)->addAction(actLiveCheck);
    // This runs after the actions exist, so the F4 suffix can be added to the tool tip.
    LanguageApplied();
}

// ---- Run to cursor -----------------------------------------------------------------------

void TAlgorithmsDebug::actRunToCursorExecute() {
    TfrmEditor *editor = W.ActiveEditor();
    // Without an active document there is no caret line to run to.
    if (!editor)
        return;
    Run.Start({mdRun, rtLine, editor->CaretLine(), 0, TRunController::FullSpeed, nullptr});
}

// ---- The speed ---------------------------------------------------------------------------

void TAlgorithmsDebug::SetSpeed(int index) {
    if (index < 0 || index >= SpeedCount)
        return;
    actSpeed[index]->setChecked(true);
    {
        // The blocker keeps currentIndexChanged from calling SetSpeed again.
        const QSignalBlocker blocker(cbxRunSpeed);
        cbxRunSpeed->setCurrentIndex(index);
    }
    Run.SetSpeed(index);
}

// ---- Watches -----------------------------------------------------------------------------

void TAlgorithmsDebug::WatchesEdited() {
    // The panel's entries replace the list, and they are evaluated and shown at once.
    FWatchList.Replace(Watches->Entries());
    // During a pause a new watch shows its value at once.
    W.Algorithm().EvaluateWatchesNow();
    ShowWatchResults();
}

void TAlgorithmsDebug::ShowWatchResults() {
    Watches->ShowResults(FWatchList.Results());
}

// ---- The live check ----------------------------------------------------------------------

void TAlgorithmsDebug::SetLiveCheckEnabled(bool enabled) {
    // This keeps the menu item matched when the change comes from somewhere other than the menu.
    if (actLiveCheck->isChecked() != enabled)
        actLiveCheck->setChecked(enabled);
    ViewPreferences().LiveCheck = enabled;
    LiveCheck->SetEnabled(enabled);
    ShowLiveCheckText();
}

void TAlgorithmsDebug::EditorActivated(TfrmEditor *editor) {
    // For the same editor nothing changes. Connecting again would schedule two checks for every
    // edit.
    if (editor == FLiveEditor)
        return;
    if (FLiveEditor)
        disconnect(FLiveEditor, &TfrmEditor::OnTextChange, LiveCheck, nullptr);
    FLiveEditor = editor;
    connect(editor, &TfrmEditor::OnTextChange, LiveCheck, &TLiveCheck::Schedule);
    // The newly active document is checked without waiting for an edit.
    LiveCheck->Schedule(editor);
    ShowLiveCheckText();
}

void TAlgorithmsDebug::LiveChecked(TfrmEditor *editor, int line, int column, const QString &message) {
    if (!editor)
        return;
    // The error is stored on its own editor even when that editor is inactive. The status panel
    // follows only the active one.
    editor->SetLiveError(line, column, message);
    if (editor == W.ActiveEditor())
        ShowLiveCheckText();
}

void TAlgorithmsDebug::ShowLiveCheckText() {
    TfrmEditor *editor = W.ActiveEditor();
    QString text;
    // Errors are still kept on the editor, but the panel shows nothing while the check is off.
    if (editor && editor->HasLiveError() && LiveCheck->Enabled()) {
        try {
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

void TAlgorithmsDebug::Paused(int line, TPauseReason reason) {
    ShowWatchResults();
    if (reason == prWatchpoint) {
        // The index can point past the list when the watches were edited since, and then the name
        // is left empty.
        const TWatchTrigger &trigger = Run.PauseTrigger();
        const std::vector<TWatchEntry> entries = FWatchList.Watches();
        const QString name =
            trigger.Index < int(entries.size()) ? FromCore(entries[trigger.Index].Text) : QString();
        const QString before = FromCore(trigger.Before);
        const QString after = FromCore(trigger.After);
        QString reasonText;
        try {
            reasonText = FormatMessage(QStringLiteral("WatchpointReason"), {name, before, after});
        } catch (const std::exception &) {
            reasonText = name + QStringLiteral(": ") + before + QStringLiteral(" → ") + after;
        }
        W.ShowHint(reasonText);
    }
    // This is emitted for every pause reason, not only watchpoints.
    emit PausedAt(line);
}

void TAlgorithmsDebug::Ended(TRunEnd, bool check) {
    // A check run updates no watches and does not emit PassFinished.
    if (check)
        return;
    ShowWatchResults();
    emit PassFinished();
}

void TAlgorithmsDebug::LanguageChanging() {
    LiveCheck->Quiet();
}

void TAlgorithmsDebug::LanguageApplied() {
    Watches->RetranslateStops();
    // The tool tip names the key, whatever the language file made of the hint.
    const QString suffix =
        QStringLiteral(" (%1)").arg(actRunToCursor->shortcut().toString(QKeySequence::NativeText));
    // The suffix is added only when it is missing. Repeated calls keep one "(F4)" even while the
    // tool tip text stays the same.
    if (!actRunToCursor->toolTip().endsWith(suffix))
        actRunToCursor->setToolTip(actRunToCursor->toolTip() + suffix);
    // The live check text is rebuilt so that it appears in the new language.
    ShowLiveCheckText();
}
