#pragma once
// The owner of a run on the window's side. It holds everything the window keeps for a run:
// the main-thread hand-over of the component's events, the display queue and its batches,
// the stop-mark snapshot of the run's document, the input and target of a case run, the run
// speed with its step timer, and the run-to-cursor line. Its state is one phase and the
// request the run was started with.
//
// The panels, the debugger, the tests panel, the history and the run report take part in a
// run only through the steps below (the check before a run, start, resume, stop) and the
// signals (phase changes, pauses with their reason, the end with its outcome, the display
// batches). It sees a document only through TRunDocument, so it runs without a main window.

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "unt_RunDocument.h"
#include "vlm_Algorithm.h"
#include "vlm_DisplayQueue.h"
#include "vlm_StopMarkSnapshot.h"
#include "vlm_Watches.h"

class QTimer;
class TMainThreadHook;

// The one state of a run. Checking: a check runs (on the main thread). Starting: a run was
// started or released and the worker has not reported yet, so it counts as running.
enum TRunPhase { rpIdle, rpChecking, rpStarting, rpRunning, rpPaused };

// How a run's pass ended.
enum TRunEnd { reNone, reFinished, reStopped, reError, reFailure };

// Why a run is stopped: the user (Ctrl+F2), a read the user cancelled, its document closed,
// the window closing.
enum TStopCause { scUser, scReadCancelled, scDocumentClosed, scShutdown };

// Why a run paused: a step (F8 or the animated run), a stop mark, the run-to-cursor line,
// the command a case first went wrong at, a watchpoint.
enum TPauseReason { prStep, prStopMark, prCursor, prCaseTarget, prWatchpoint };

// Where a run is to pause once: nowhere, at a line (run to cursor), or at the announced
// command a case first went wrong at.
enum TRunTarget { rtNone, rtLine, rtCaseCommand };

// A run of one test case: its reads are answered from the case's input (a read beyond it
// asks as usual), and `random` gives what it gave when the case was judged.
struct TRunCase {
    QString Name;                   // the case's name, for what the window says
    std::vector<std::string> Input; // UTF-8, one line per read
    unsigned Seed = 0;
};

// What a start asks for.
struct TRunRequest {
    TMode Mode = mdRun; // mdRun (F9) or mdDebug (F8)
    TRunTarget Target = rtNone;
    int Line = 0;                   // rtLine: the line to pause at once
    uint64_t Command = 0;           // rtCaseCommand: the announced command to pause before
    int Speed = -1;                 // an index into TRunController::SpeedDelays; -1: the current speed
    const TRunCase *Case = nullptr; // a case run: its input and seed
};

class TRunController : public QObject {
    Q_OBJECT
public:
    // The step delays of the speed choices in milliseconds, slowest first; 0 is full speed.
    static constexpr int SpeedDelays[] = {1000, 500, 200, 100, 33, 0};
    static constexpr int SpeedCount = int(std::size(SpeedDelays));
    static constexpr int FullSpeed = SpeedCount - 1;

    // Takes over the component's status, pause, error and read events, its main-thread
    // hand-over, its display queue and its stop marks. The component must outlive the
    // controller's worker deliveries: destroy it first, or call Shutdown.
    explicit TRunController(TAlgorithm &algorithm, QObject *parent = nullptr);
    ~TRunController() override;

    TAlgorithm &Algorithm() const { return Alg; }
    TMainThreadHook &Hook() const { return *FHook; }

    // ---- State ----
    TRunPhase Phase() const { return FPhase; }
    bool Idle() const { return FPhase == rpIdle; }
    // A check or a run is under way and not paused (a run just started counts).
    bool Running() const { return FPhase == rpChecking || FPhase == rpStarting || FPhase == rpRunning; }
    // The phase as a status: checking and starting count as running.
    TRunStatus Status() const;
    // The status of the last status event (what the window shows), and how many came.
    TRunStatus ShownStatus() const { return FShownStatus; }
    int StatusEvents() const { return FStatusEvents; }
    const TRunRequest &Request() const { return FRequest; }
    // How the last run (not a check) ended, and why it failed when it did.
    TRunEnd LastRunEnd() const { return FLastRunEnd; }
    const std::string &LastFailure() const { return FLastFailure; }
    // True from a case run's start until its pass has ended.
    bool CaseRunActive() const { return FCaseActive; }
    const QString &CaseName() const { return FCase.Name; }
    // The watchpoint that paused the run (Index -1: none).
    const TWatchTrigger &PauseTrigger() const { return FTrigger; }

    // ---- The document ----
    // The document the steps work on (the active one), or none.
    std::function<TRunDocument *()> ActiveDocument;
    TRunDocument *Document() const { return ActiveDocument ? ActiveDocument() : nullptr; }
    // The window tells when a document's stop marks change and when a document goes (a run
    // of it, or a check, then stops).
    void StopMarksChanged(TRunDocument *document);
    void DocumentGone(TRunDocument *document);

    // ---- Steps ----
    // Checks the document (Ctrl+F9): its text becomes the algorithm's, and what the check
    // finds, its command lines. Errors come as CheckError; an empty text throws.
    void Check();
    // The check before a run: the document's text becomes the algorithm's, and without
    // command lines it is checked. True when the same document is there and has commands.
    bool CheckBeforeRun();
    // Starts a run from idle (after the check before it), or, while paused, goes on with the
    // request's mode, target and speed. Below full speed the run steps by itself.
    void Start(const TRunRequest &request);
    // While paused: one more step (F8) or on with the request's mode (mdRun).
    void Resume(TMode mode);
    // Stops a check, a run or a pause; the run ends as stopped.
    void Stop(TStopCause cause);
    // The speed from now on: a run at full speed slows down at once, an animated one speeds
    // up or goes on at full speed.
    void SetSpeed(int index);
    int Speed() const { return FSpeed; }
    bool Animating() const { return FAnimating; }
    // Ends the animated run's stepping; the run stays where it is (paused or running on).
    void StopAnimation();
    // Tests: a delay of their own for the choices below full speed (negative: the table's).
    void SetStepDelayForTests(int milliseconds) { FTestDelay = milliseconds; }

    // ---- Display ----
    // Applies what the display queue holds now (the batch timer does it during a run).
    void ApplyDisplayEvents();
    // The longest wait between two batches, in milliseconds.
    static constexpr int DisplayInterval = 40;
    // The longest the main thread spends on one turn of applying a batch, in milliseconds,
    // and the events it applies between two looks at the clock (at least once a turn).
    void SetDisplaySlice(int milliseconds, size_t events) {
        FDisplaySlice = milliseconds;
        FSliceEvents = events < 1 ? 1 : events;
    }

    // Shows the display events [begin, end) of a batch (on the main thread). An exception
    // ends the run with the reason "the run could not be shown".
    std::function<void(const std::vector<TDisplayEvent> &events, size_t begin, size_t end)> ShowDisplay;

    // Asks for a value a read needs (not answered by a case): false for Cancel, which stops
    // the run. Unset, a read is cancelled.
    std::function<bool(const std::string &name, Value &value)> AskValue;

    // Closing: stops the run and makes every later delivery of an event return at once.
    void Shutdown();
    bool IsShutDown() const { return FShutDown; }

signals:
    // A pass (a check or a run) has started: its first status event.
    void PassStarted();
    // The phase changed; `previous` is the one before.
    void PhaseChanged(TRunPhase phase, TRunPhase previous);
    // A run or a step is about to start from idle (before its check): the autosave's moment.
    void RunStarting();
    // A step is about to start, go on with or stop the run: a history being looked at gives
    // way to the present first.
    void GoingOn();
    // The text is about to be checked or run: the panels empty.
    void Preparing();
    // A check or a run met an error in the text.
    void CheckError(const std::string &message, int code, int line, int column);
    // The run paused before the command that begins at `line` and `column` (a line may hold
    // several), after the display has caught up.
    void Paused(int line, TPauseReason reason, int column);
    // A pass ended: `check` for a check, else the run's outcome (also LastRunEnd()).
    void Ended(TRunEnd end, bool check);
    // A check has given the document its command lines; the component holds its commands.
    void CheckDone();
    // A batch of the display queue has been shown (ShowDisplay), before the worker goes on.
    void DisplayApplied();

private:
    void Prepare();
    void CheckPrepared();
    void Go(TMode mode);
    void StatusChanged();
    void DebugEvent(int line, int column);
    void ReadValue(const std::string &name, Value &value);
    void PassEnded();
    void ScheduleDisplay(bool urgent);
    void UpdateStopMarks();
    void NextAnimatedStep();
    int StepDelay() const;
    void BeginCase(const TRunRequest &request);
    void EndCase();
    void SetPhase(TRunPhase phase);

    TAlgorithm &Alg;
    TMainThreadHook *FHook = nullptr;
    bool FShutDown = false;

    TRunPhase FPhase = rpIdle;
    TRunRequest FRequest;
    TRunStatus FShownStatus = rsIdle;
    int FStatusEvents = 0;
    // The outcome the current pass has come to so far (an error wins over a stop); reNone
    // while nothing has happened.
    TRunEnd FPassEnd = reNone;
    bool FPassIsCheck = false;
    TRunEnd FLastRunEnd = reNone;
    std::string FLastFailure;

    TRunDocument *FRunDocument = nullptr; // the document whose stop marks the worker sees
    TStopMarkSnapshot FStopMarks;
    int FRunToLine = 0; // the one-time mark of run to cursor, until a pause or the end

    TRunCase FCase;
    bool FCaseActive = false;
    size_t FCaseNextInput = 0;
    TWatchTrigger FTrigger;

    int FSpeed = FullSpeed;
    int FTestDelay = -1;
    bool FAnimating = false;
    bool FStepDue = false; // the step's delay ended before the run had paused
    QTimer *FStepTimer = nullptr;

    TDisplayQueue FDisplay;
    QTimer *FDisplayTimer = nullptr;
    QElapsedTimer FSinceDisplay;
    std::vector<TDisplayEvent> FApplying; // the batch being applied, slice by slice
    size_t FAppliedCount = 0;
    int FDisplaySlice = 15;
    size_t FSliceEvents = 2048;
};
