#pragma once
// The run side of the main window: the check, run, step and stop commands, the algorithm
// component's eight events turned into what the run panels and the active document show,
// the locking of the other documents while a run goes on, and how the last run ended.
//
// The component's events reach this class on the main thread through TMainThreadHook; a
// check runs on the main thread itself and delivers them directly. Writes, variable and
// element changes of a run come through a display queue instead and are applied in batches,
// a few tens of times a second, so a fast loop runs at the engine's speed; the worker waits
// for the queue to be applied wherever the user can look (a pause, a read, an error, the
// end). The worker reads the run document's stop marks from a snapshot this class keeps.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "vlm_Algorithm.h"
#include "vlm_DisplayQueue.h"
#include "vlm_StopMarkSnapshot.h"

class QAction;
class QTimer;
class TAlgorithmsDebug;
class TfrmAlgorithms;
class TfrmEditor;
class TMainThreadHook;
class TRunPanels;
class TRunProbe;
class QWidget;

// Shows the message of a command that failed (core texts are Windows-1250, ours UTF-8).
void ShowCommandFailure(QWidget *window, const std::string &what);

class TAlgorithmsRun : public QObject {
    Q_OBJECT
public:
    enum TRunEnd { reNone, reFinished, reStopped, reError, reFailure };

    explicit TAlgorithmsRun(TfrmAlgorithms &window);
    ~TAlgorithmsRun() override;

    TRunPanels *Panels() const { return FPanels; }
    // Run to cursor, watches, the animated run and the live check.
    TAlgorithmsDebug *Debug() const { return FDebug; }
    TMainThreadHook &Hook() const { return *FHook; }

    // "Remove all stop marks" of the active document (the Run menu).
    QAction *actClearBreakPoints = nullptr;

    // Empties the panels; with an active document, its lines become the algorithm's text.
    void ClearRunPanels();

    void actCompileExecute();
    void actRunExecute();
    void actStepOverExecute();
    void actStopExecute();
    void actClearBreakPointsExecute();

    // The run commands' enabling rules; called with the window's other rules.
    void UpdateActions();
    // The status as the commands see it: a run just started counts as running before the
    // worker has taken it up.
    TRunStatus EffectiveStatus() const;
    // The status of the last status event handled here (what the window shows).
    TRunStatus ShownStatus() const { return FLastStatus; }
    int StatusEvents() const { return FStatusEvents; }

    // How the last run (not a check) ended, and the status bar's text for it.
    TRunEnd LastRunEnd() const { return FLastRunEnd; }
    static QString RunEndText(TRunEnd end);

    // A run of one test case in the window: its reads are answered from the case's input (a
    // read beyond it asks as usual), `random` gives what it gave when the case was judged,
    // and the run pauses before the announced command `PauseAt` (0: no such pause), the
    // place where the case first went wrong. It starts as F9 does, from idle only.
    struct TCaseDebug {
        QString Name;                   // the case's name, for what the window says
        std::vector<std::string> Input; // UTF-8, one line per read
        unsigned Seed = 0;
        uint64_t PauseAt = 0;
    };
    void StartCaseRun(const TCaseDebug &debug);
    // True from StartCaseRun until that run's pass has ended.
    bool CaseRunActive() const { return FCaseActive; }

    // Closing: stops the run and makes every later delivery of an event return at once.
    void Shutdown();

    // Applies what the display queue holds now (the batch timer does it during a run).
    void ApplyDisplayEvents();
    // The longest wait between two batches, in milliseconds.
    static constexpr int DisplayInterval = 40;
    // The longest the main thread spends on one turn of applying a batch, in milliseconds,
    // and the events it applies between two looks at the clock (at least once a turn).
    // Tests make them small to cut every batch into many turns.
    void SetDisplaySlice(int milliseconds, size_t events) {
        FDisplaySlice = milliseconds;
        FSliceEvents = events < 1 ? 1 : events;
    }

signals:
    // A case run paused where its case first went wrong (the line is marked already).
    void CaseRunPaused(const QString &caseName, int line);
    // A run or a step is about to start (before its check): the autosave's moment.
    void RunStarting();
    // A run command is about to start, continue or stop the run (F9, F8, Ctrl+F2, run to
    // cursor, a case run): a history being looked at gives way to the present first.
    void GoingOn();
    // A batch of the display queue has been applied to the panels.
    void DisplayApplied();
    // The window's check of `editor`'s text ended, well or not (the component holds its
    // commands).
    void CheckEnded(TfrmEditor *editor);

private:
    friend class TAlgorithmsDebug;
    void algAlgorithmCompileError(const std::string &msg, int errorCode, int line, int row);
    void algAlgorithmReadValue(const std::string &name, Value &value);
    void algAlgorithmDebug(int line, int row);
    void algAlgorithmStatusChange();

    void StartRun(TMode mode);
    void ScheduleDisplay(bool urgent);
    void ApplyDisplaySlice(size_t begin, size_t end);
    void UpdateStopMarks();
    void PassStarted();
    void LockDocuments(TRunStatus status);
    void PassEnded();
    void RunDocumentGone();
    TfrmEditor *ActiveEditor() const;
    // Runs a command; an exception is shown in a message box instead of escaping.
    template <class F> void Guarded(F &&command);

    TfrmAlgorithms &W;
    TAlgorithm &Alg;
    TRunPanels *FPanels = nullptr;
    TMainThreadHook *FHook = nullptr;
    bool FShutDown = false;
    bool FStarting = false; // a run started or released, the worker has not reported yet
    // What the current pass has met; reset when it starts.
    struct TPassState {
        bool IsCheck = false;
        bool HadError = false;
        bool UserStopped = false; // Ctrl+F2, a cancelled prompt, its document closed
    };
    TPassState FPass;
    TRunStatus FLastStatus = rsIdle;
    int FStatusEvents = 0;
    TRunEnd FLastRunEnd = reNone;

    TDisplayQueue FDisplay;
    TStopMarkSnapshot FStopMarks;
    QTimer *FDisplayTimer = nullptr;
    QElapsedTimer FSinceDisplay;
    std::vector<TDisplayEvent> FApplying; // the batch being applied, slice by slice
    size_t FAppliedCount = 0;
    int FDisplaySlice = 15;
    size_t FSliceEvents = 2048;
    QPointer<TfrmEditor> FRunEditor; // the document whose stop marks the worker sees
    TRunProbe *FProbe = nullptr;     // only for the window benchmark

    // The case run under way (StartCaseRun).
    TCaseDebug FCase;
    bool FCaseActive = false;
    size_t FCaseNextInput = 0;
    void EndCaseRun();
    TAlgorithmsDebug *FDebug = nullptr;
};
