// Order: creation and shutdown, the document, the steps, the animated run, the component's
// events, the display.
#include "unt_RunController.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

#include "unt_MainThreadHook.h"
#include "vlm_CaseRunner.h"

// ---- Creation and shutdown ---------------------------------------------------------------

TRunController::TRunController(TAlgorithm &algorithm, QObject *parent) : QObject(parent), Alg(algorithm) {
    setObjectName(QStringLiteral("RunController"));
    FHook = new TMainThreadHook(this);
    FHook->Install(Alg);
    Alg.OnCompileError = [this](TAlgorithm &, const std::string &msg, int code, int line, int row) {
        FPassEnd = reError; // an error wins over a stop
        emit CheckError(msg, code, line, row);
    };
    Alg.OnReadValue = [this](TAlgorithm &, const std::string &name, Value &value) { ReadValue(name, value); };
    Alg.OnDebug = [this](TAlgorithm &, int line, int column) { DebugEvent(line, column); };
    Alg.OnStatusChange = [this](TAlgorithm &) { StatusChanged(); };
    Alg.StopMarks = &FStopMarks;

    // Display events: the worker wakes us once per batch; we apply at most every
    // DisplayInterval ms unless the worker waits for us.
    FDisplayTimer = new QTimer(this);
    FDisplayTimer->setSingleShot(true);
    connect(FDisplayTimer, &QTimer::timeout, this, &TRunController::ApplyDisplayEvents);
    FSinceDisplay.start();
    FDisplay.OnWake = [this](bool urgent) {
        QMetaObject::invokeMethod(
            this, [this, urgent] { ScheduleDisplay(urgent); }, Qt::QueuedConnection);
    };
    Alg.DisplayQueue = &FDisplay;

    FStepTimer = new QTimer(this);
    FStepTimer->setSingleShot(true);
    connect(FStepTimer, &QTimer::timeout, this, &TRunController::NextAnimatedStep);
}

// The component goes first (it is a member of the window, this a child), so the hand-over
// outlives the worker.
TRunController::~TRunController() {
    delete FHook;
}

void TRunController::Shutdown() {
    FShutDown = true;
    FHook->Abort();
    FDisplay.Abort();
    Alg.Stop();
}

TRunStatus TRunController::Status() const {
    switch (FPhase) {
    case rpIdle:
        return rsIdle;
    case rpPaused:
        return rsPaused;
    case rpChecking:
    case rpStarting:
    case rpRunning:
        break;
    }
    return rsRunning;
}

void TRunController::SetPhase(TRunPhase phase) {
    if (phase == FPhase)
        return;
    const TRunPhase previous = FPhase;
    FPhase = phase;
    if (!FShutDown)
        emit PhaseChanged(phase, previous);
}

// ---- The document ------------------------------------------------------------------------

void TRunController::StopMarksChanged(TRunDocument *document) {
    if (document && document == FRunDocument)
        UpdateStopMarks();
}

void TRunController::DocumentGone(TRunDocument *document) {
    // Closing the document a pass works on ends the pass.
    if (!FShutDown && Alg.Status() != rsIdle && (document == FRunDocument || document == Document()))
        Stop(scDocumentClosed);
    if (document == FRunDocument)
        FRunDocument = nullptr;
}

void TRunController::UpdateStopMarks() {
    std::vector<int> lines;
    if (FRunDocument)
        for (const QString &mark : FRunDocument->StopMarks())
            lines.push_back(mark.toInt());
    FStopMarks.Replace(std::move(lines));
}

// ---- Steps -------------------------------------------------------------------------------

// The document's text becomes the algorithm's, and the panels empty.
void TRunController::Prepare() {
    if (TRunDocument *document = Document())
        Alg.Algoritmus = document->RunLines();
    emit Preparing();
}

void TRunController::CheckPrepared() {
    TRunDocument *document = Document();
    if (!document)
        return;
    Alg.SetMode(mdControl);
    Alg.Execute(); // error 0 of an empty text leaves here as an exception, after its event
    // The check lets events through: the document may be gone by now.
    if (Document() != document)
        return;
    document->SetCommandLines(Alg.CommandLines());
    emit CheckDone();
}

void TRunController::Check() {
    Prepare();
    CheckPrepared();
}

bool TRunController::CheckBeforeRun() {
    TRunDocument *document = Document();
    if (!document)
        return false;
    Prepare();
    if (!document->HasCommandLines())
        CheckPrepared();
    return Document() == document && document->HasCommandLines();
}

void TRunController::Start(const TRunRequest &request) {
    if (!Document() || Status() == rsRunning || (request.Case && !Idle()))
        return;
    const bool paused = Alg.Status() == rsPaused;
    emit GoingOn();
    emit RunStarting(); // the autosave, before anything of the run can go wrong
    if (!paused && !CheckBeforeRun())
        return;
    StopAnimation();
    FRequest = request;
    FRequest.Case = nullptr; // copied below; the caller's case need not outlive the call
    if (FRequest.Speed < 0 || FRequest.Speed >= SpeedCount)
        FRequest.Speed = FSpeed;
    if (FRequest.Target == rtLine) {
        // The command on the line, or the next line that holds one; past the last command
        // the run simply runs to its end.
        int target = 0;
        if (TRunDocument *document = Document()) {
            const std::vector<int> &lines = document->CommandLines();
            const auto at = std::lower_bound(lines.begin(), lines.end(), request.Line);
            if (at != lines.end())
                target = *at;
        }
        FRunToLine = target;
        FStopMarks.SetOneTime(target);
    }
    if (request.Case)
        BeginCase(request);
    // Below full speed F9 steps by itself.
    FAnimating = FRequest.Mode == mdRun && FRequest.Speed != FullSpeed;
    try {
        Go(FAnimating ? mdDebug : FRequest.Mode);
    } catch (...) {
        EndCase();
        StopAnimation();
        SetPhase(Alg.Status() == rsPaused ? rpPaused : Alg.Status() == rsIdle ? rpIdle : FPhase);
        throw;
    }
}

void TRunController::Resume(TMode mode) {
    if (Alg.Status() != rsPaused || FPhase == rpStarting)
        return;
    emit GoingOn();
    StopAnimation(); // F8 during an animated run: one step, and it stays paused
    Go(mode);
}

// Starts the pass, or releases a paused one: one more step in mdDebug, on in mdRun.
void TRunController::Go(TMode mode) {
    // The worker sees the document's stop marks from here on; a mark set or removed during
    // the run (also during a pause) reaches it through the snapshot.
    if (TRunDocument *document = Document())
        FRunDocument = document;
    UpdateStopMarks();
    const bool paused = Alg.Status() == rsPaused;
    if (!paused)
        FPassEnd = reNone;
    Alg.SetMode(mode);
    // Until the worker reports, the run counts as running, so a second key press cannot
    // start or release it twice.
    SetPhase(rpStarting);
    if (paused && mode == mdDebug)
        Alg.Continue();
    else
        Alg.Execute();
}

void TRunController::Stop(TStopCause cause) {
    if (cause == scUser && Alg.Status() != rsIdle)
        emit GoingOn();
    StopAnimation();
    if (FPassEnd == reNone)
        FPassEnd = reStopped;
    Alg.Stop();
}

void TRunController::BeginCase(const TRunRequest &request) {
    FCase = *request.Case;
    FCaseActive = true;
    FCaseNextInput = 0;
    Alg.SeedRandom(FCase.Seed);
    FStopMarks.PauseAtCommand(request.Target == rtCaseCommand ? request.Command : 0);
}

void TRunController::EndCase() {
    if (!FCaseActive)
        return;
    FCaseActive = false;
    FStopMarks.PauseAtCommand(0);
    // Later runs draw fresh numbers again.
    Alg.SeedRandom(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

// ---- The animated run --------------------------------------------------------------------

int TRunController::StepDelay() const {
    if (FSpeed == FullSpeed)
        return 0;
    return FTestDelay >= 0 ? FTestDelay : SpeedDelays[FSpeed];
}

void TRunController::SetSpeed(int index) {
    if (index < 0 || index >= SpeedCount)
        return;
    FSpeed = index;
    FRequest.Speed = index;
    if (FAnimating) {
        if (index == FullSpeed) {
            // On at full speed from here: the plain run.
            StopAnimation();
            if (Alg.Status() == rsPaused) {
                emit GoingOn();
                Go(mdRun);
            }
        } else if (FStepTimer->isActive()) {
            FStepTimer->start(StepDelay());
        }
    } else if (index != FullSpeed && Alg.Status() == rsRunning && Alg.Mode() == mdRun && !FPassIsCheck) {
        // A run at full speed slows down at once: it steps from its next command on.
        FAnimating = true;
        Alg.SetMode(mdDebug);
    }
}

void TRunController::StopAnimation() {
    FAnimating = false;
    FStepDue = false;
    FStepTimer->stop();
}

void TRunController::NextAnimatedStep() {
    if (!FAnimating)
        return;
    // The pause's line comes before its status: a short delay may end in between, and the
    // step then follows the status (StatusChanged).
    FStepDue = Alg.Status() != rsPaused;
    if (FStepDue)
        return;
    Alg.SetMode(mdDebug);
    SetPhase(rpStarting);
    Alg.Continue();
}

// ---- Events of the component -------------------------------------------------------------

void TRunController::ReadValue(const std::string &name, Value &value) {
    if (FCaseActive && FCaseNextInput < FCase.Input.size()) {
        value = CaseInputValue(FCase.Input[FCaseNextInput++]);
        return;
    }
    if (!AskValue || !AskValue(name, value))
        Stop(scReadCancelled);
}

void TRunController::DebugEvent(int line, int column) {
    const int target = FRunToLine;
    FRunToLine = 0;
    FStopMarks.SetOneTime(0); // a one-time mark is forgotten at the first pause
    FTrigger = Alg.Watches ? Alg.Watches->TakeTrigger() : TWatchTrigger{};
    TPauseReason reason = prStep;
    TRunDocument *document = Document();
    if (FCaseActive && FStopMarks.TakeTargetReached())
        reason = prCaseTarget;
    else if (FTrigger.Index >= 0)
        reason = prWatchpoint;
    else if (target > 0 && line == target)
        reason = prCursor;
    else if (document && document->StopMarks().contains(QString::number(line)))
        reason = prStopMark;
    if (FAnimating) {
        // What would pause a run pauses the animation too.
        if (reason != prStep)
            StopAnimation();
        else
            FStepTimer->start(StepDelay());
    }
    emit Paused(line, reason, column);
}

// A status event is one of three steps of a pass: its start, a change between running and
// paused, and its end.
void TRunController::StatusChanged() {
    const TRunStatus status = Alg.Status();
    ++FStatusEvents;
    const TRunStatus previous = FShownStatus;
    FShownStatus = status;
    if (previous == rsIdle && status != rsIdle) {
        // A run's outcome was reset when it was started (a stop may come before this event);
        // a check starts here.
        FPassIsCheck = Alg.Mode() == mdControl;
        if (FPassIsCheck)
            FPassEnd = reNone;
        if (!FShutDown)
            emit PassStarted();
    }
    switch (status) {
    case rsIdle:
        SetPhase(rpIdle);
        break;
    case rsPaused:
        SetPhase(rpPaused);
        break;
    case rsRunning:
        SetPhase(FPassIsCheck ? rpChecking : rpRunning);
        break;
    }
    if (FShutDown)
        return;
    if (status == rsPaused && FStepDue && FAnimating)
        NextAnimatedStep();
    if (previous != rsIdle && status == rsIdle)
        PassEnded();
}

void TRunController::PassEnded() {
    if (FPassIsCheck) {
        // A check that ends outside the catalogue (nesting too deep, the memory bound) has no
        // error event: its reason is told as a run's is, or the user would see nothing.
        const std::string failure = Alg.LastFailure();
        if (FPassEnd == reNone && !Alg.StopRequested() && !failure.empty()) {
            FLastFailure = failure;
            emit Ended(reFailure, true);
        } else {
            emit Ended(reNone, true);
        }
        return;
    }
    EndCase();
    FRunToLine = 0;
    FStopMarks.SetOneTime(0);
    StopAnimation();
    FTrigger = TWatchTrigger{};
    if (Alg.Watches)
        Alg.Watches->TakeTrigger();
    FLastFailure = Alg.LastFailure();
    if (FPassEnd == reError || FPassEnd == reStopped)
        FLastRunEnd = FPassEnd;
    else if (Alg.StopRequested()) // the window closing
        FLastRunEnd = reStopped;
    else if (!FLastFailure.empty())
        FLastRunEnd = reFailure;
    else
        FLastRunEnd = reFinished;
    emit Ended(FLastRunEnd, false);
}

// ---- Display -----------------------------------------------------------------------------

void TRunController::ScheduleDisplay(bool urgent) {
    const qint64 since = FSinceDisplay.elapsed();
    if (urgent || since >= DisplayInterval || FDisplay.WorkerWaiting()) {
        FDisplayTimer->stop();
        ApplyDisplayEvents();
    } else if (!FDisplayTimer->isActive()) {
        FDisplayTimer->start(int(DisplayInterval - since));
    }
}

void TRunController::ApplyDisplayEvents() {
    if (FApplying.empty()) {
        FApplying = FDisplay.Take();
        FAppliedCount = 0;
        FSinceDisplay.restart();
        if (FApplying.empty())
            return;
    }
    if (FShutDown || !ShowDisplay) {
        FApplying.clear();
        FDisplay.Applied();
        return;
    }
    // A big batch is applied in slices, the event loop turning between them, so the window
    // answers while a run fills an array of a hundred thousand elements. The batch counts as
    // applied (and a waiting worker goes on) only after its last slice.
    QElapsedTimer slice;
    slice.start();
    try {
        do {
            const size_t end = std::min(FApplying.size(), FAppliedCount + FSliceEvents);
            ShowDisplay(FApplying, FAppliedCount, end);
            FAppliedCount = end;
        } while (FAppliedCount < FApplying.size() && slice.elapsed() < FDisplaySlice);
    } catch (const std::exception &e) {
        FDisplay.Fail(std::string("the run could not be shown: ") + e.what());
        FAppliedCount = FApplying.size();
    }
    if (FAppliedCount < FApplying.size()) {
        QTimer::singleShot(0, this, [this] {
            if (!FApplying.empty())
                ApplyDisplayEvents();
        });
        return;
    }
    std::vector<TDisplayEvent> applied;
    applied.swap(FApplying);
    emit DisplayApplied();
    FDisplay.Applied(std::move(applied));
    // A wake-up that came while this batch was applied found it under way and did nothing;
    // look at the queue again.
    QTimer::singleShot(0, this, [this] { ScheduleDisplay(FDisplay.WorkerWaiting()); });
}
