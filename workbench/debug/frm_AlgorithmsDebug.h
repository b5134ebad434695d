#pragma once
// The debugger's aids in the main window, beside the run commands of TAlgorithmsRun: run to
// cursor (F4), the watches panel dcpWatches with its watchpoints, the animated run with its
// speed control, and the live check of the active document while the user types.
//
// Element names (language-file keys, section "frmAlgorithms"): actRunToCursor,
// actViewWatches, actLiveCheck, the speed commands actSpeed1, actSpeed2, actSpeed5,
// actSpeed10, actSpeed30, actSpeedFull in the submenu mnuRunSpeed, the combo box
// cbxRunSpeed on the run toolbar, the dock dcpWatches and the status bar panel pnlLiveCheck.
//
// Everything here costs a run nothing while unused: no watch means no evaluation, full speed
// is the plain run, and the live check works on a component and a thread of its own. The
// run itself (its speed, its steps, the run-to-cursor line) is the run owner's
// (TRunController); this class calls its steps and listens to its signals.

#include <QObject>
#include <QPointer>
#include <QString>

#include "unt_RunController.h"
#include "vlm_Watches.h"

class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class TWindowHost;
class TfrmEditor;
class TLiveCheck;
class TWatchPanel;

class TAlgorithmsDebug : public QObject {
    Q_OBJECT
public:
    // The speed choices are the run owner's.
    static constexpr int SpeedCount = TRunController::SpeedCount;
    static constexpr int FullSpeed = TRunController::FullSpeed;

    TAlgorithmsDebug(TWindowHost &window, TRunController &run);
    ~TAlgorithmsDebug() override;

    QAction *actRunToCursor = nullptr;
    QAction *actViewWatches = nullptr;
    QAction *actLiveCheck = nullptr;
    QAction *actSpeed[SpeedCount] = {};
    QMenu *mnuRunSpeed = nullptr;
    QComboBox *cbxRunSpeed = nullptr;
    QDockWidget *dcpWatches = nullptr;
    TWatchPanel *Watches = nullptr;
    QLabel *pnlLiveCheck = nullptr;
    TLiveCheck *LiveCheck = nullptr;

    void actRunToCursorExecute();

    // The speed (an index into TRunController::SpeedDelays): the menu and the toolbar show
    // it, the run owner keeps it.
    int Speed() const { return Run.Speed(); }
    void SetSpeed(int index);
    // Tests: a delay of their own for the choices below full speed (negative: the table's).
    void SetStepDelayForTests(int milliseconds) { Run.SetStepDelayForTests(milliseconds); }
    bool Animating() const { return Run.Animating(); }
    void StopAnimation() { Run.StopAnimation(); }

    // The language before and after it changes.
    void LanguageChanging();
    void LanguageApplied();

    // The live check's setting, kept in ViewPreferences().
    void SetLiveCheckEnabled(bool enabled);

signals:
    // A pause of the run, after the window has shown it; the end of a run's pass.
    void PausedAt(int line);
    void PassFinished();

private:
    void CreateActions();
    void Paused(int line, TPauseReason reason);
    void Ended(TRunEnd end, bool check);
    void WatchesEdited();
    void ShowWatchResults();
    void EditorActivated(TfrmEditor *editor);
    void LiveChecked(TfrmEditor *editor, int line, int column, const QString &message);
    void ShowLiveCheckText();

    TWindowHost &W;
    TRunController &Run;
    TWatchList FWatchList;
    QActionGroup *FSpeedGroup = nullptr;
    QPointer<TfrmEditor> FLiveEditor;
};
