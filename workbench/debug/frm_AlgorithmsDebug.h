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
// is the plain run, and the live check works on a component and a thread of its own.

#include <QObject>
#include <QPointer>
#include <QString>

#include <iterator>
#include <vector>

#include "vlm_Watches.h"

class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QTimer;
class TAlgorithmsRun;
class TfrmAlgorithms;
class TfrmEditor;
class TLiveCheck;
class TWatchPanel;

class TAlgorithmsDebug : public QObject {
    Q_OBJECT
public:
    // The step delays of the speed choices in milliseconds, slowest first; 0 is full speed.
    static constexpr int SpeedDelays[] = {1000, 500, 200, 100, 33, 0};
    static constexpr int SpeedCount = int(std::size(SpeedDelays));
    static constexpr int FullSpeed = SpeedCount - 1;

    TAlgorithmsDebug(TfrmAlgorithms &window, TAlgorithmsRun &run);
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

    // The speed: an index into SpeedDelays.
    int Speed() const { return FSpeed; }
    void SetSpeed(int index);
    // Tests: a delay of their own for the choices below full speed (negative: the table's).
    void SetStepDelayForTests(int milliseconds) { FTestDelay = milliseconds; }
    bool Animating() const { return FAnimating; }
    // F9 below full speed: steps that go on by themselves.
    void StartAnimation();
    void StopAnimation();

    // Hooks of the run: a pause at `line`, the end of a pass, the enabling rules, and the
    // language before and after it changes.
    void Paused(int line);
    void PauseShown(); // the status event of a pause
    void PassEnded();
    void UpdateActions();
    void LanguageChanging();
    void LanguageApplied();

    // The live check's setting, kept with the user's preferences.
    void SetLiveCheckEnabled(bool enabled);

signals:
    // A pause of the run, after the window has shown it; the end of a run's pass.
    void PausedAt(int line);
    void PassFinished();

private:
    void CreateActions();
    void WatchesEdited();
    void ShowWatchResults();
    void NextAnimatedStep();
    int StepDelay() const;
    void EditorActivated(TfrmEditor *editor);
    void LiveChecked(TfrmEditor *editor, int line, int column, const QString &message);
    void ShowLiveCheckText();

    TfrmAlgorithms &W;
    TAlgorithmsRun &Run;
    TWatchList FWatchList;
    QActionGroup *FSpeedGroup = nullptr;
    QTimer *FStepTimer = nullptr;
    int FSpeed = FullSpeed;
    int FTestDelay = -1;
    bool FAnimating = false;
    bool FStepDue = false; // the step's delay ended before the run had paused
    int FRunToLine = 0;    // the one-time mark this window set, until a pause or the end
    QPointer<TfrmEditor> FLiveEditor;
};
