// The worker of the algorithm component and everything that crosses between it and the host:
// the gate (one mutex, one condition variable, a release count), the status, event delivery
// through the host's Synchronize hook, the pause of the debugger, the sleep, the end of a
// pass, and a host's wait for that end (RunToEnd). Order: construction and shutdown, the
// public operations, the worker and the pass, events.
//
// The gate's rule: a status that invites a release (rsIdle, rsPaused) is entered under the
// mutex together with clearing the release count, and a release is counted under the mutex
// only while the status invites it. So a release is never lost (one that comes before the
// worker waits is still counted) and never wakes a later wait it was not meant for.

#include <algorithm>
#include <chrono>

#include "vlm_AlgorithmImpl.h"
#include "vlm_Encoding.h"
#include "vlm_Errors.h"
#include "vlm_StopMarkSnapshot.h"

// --- Construction and shutdown --------------------------------------------------------------

TAlgorithmImpl::TAlgorithmImpl(TAlgorithm &owner, const std::string &name, TCatalogueStart catalogues)
    : Owner(owner), FName(name),
      FRandom(static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count())),
      FHostThread(std::this_thread::get_id()) {
    if (catalogues == csReset)
        ResetErrorMessages();
    FCharKind.fill(-1);
    FKeyWords.OnError = [this](int code, const TArrayOfString &arguments, int position) {
        RaiseError(static_cast<TErrorCode>(code), arguments, position);
    };
    FHostKeyWords.OnError = FKeyWords.OnError;
    FWorker = std::thread([this] { WorkerBody(); });
    FWorkerId = FWorker.get_id();
}

void TAlgorithmImpl::Shutdown() {
    {
        std::lock_guard lock(FMutex);
        FTerminate = true;
        FStopRequested = true;
    }
    FChanged.notify_all();
    // A worker waiting for the host to run a handler is let go by the host's abort; a host
    // whose abort only cancels the delivery pending right now gets it once per turn.
    if (Owner.DisplayQueue)
        Owner.DisplayQueue->Abort();
    std::unique_lock lock(FMutex);
    const bool onHost = std::this_thread::get_id() == FHostThread;
    while (FPassActive) {
        lock.unlock();
        if (Owner.AbortSynchronize)
            Owner.AbortSynchronize();
        else if (Owner.ProcessMessages && onHost)
            Owner.ProcessMessages();
        lock.lock();
        FChanged.wait_for(lock, std::chrono::milliseconds(2), [this] { return !FPassActive; });
    }
    lock.unlock();
    if (FWorker.joinable())
        FWorker.join();
}

// --- Public operations ----------------------------------------------------------------------

std::string TAlgorithmImpl::JoinedAlgoritmus() const {
    size_t length = 0;
    for (const std::string &line : Owner.Algoritmus)
        length += line.size() + 2;
    std::string text;
    text.reserve(length); // exactly what AlgorithmFootprint counted, never a doubled block
    for (size_t i = 0; i < Owner.Algoritmus.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += Owner.Algoritmus[i];
    }
    return text;
}

namespace {

// What AlgorithmFootprint adds to the lines' own blocks for `lineCount` lines of `joined`
// bytes with their breaks (one CR LF each) and `breaks` CRs in all: the joined text, the
// line table's two numbers per CR and a command line per line.
size_t TextTables(size_t lineCount, size_t joined, size_t breaks) {
    return HeapBlock(joined + 1) + 2 * HeapBlock(breaks * sizeof(int)) + HeapBlock(lineCount * sizeof(int));
}

} // namespace

size_t AlgorithmFootprint(const TArrayOfString &lines) {
    size_t joined = 0, breaks = 0;
    size_t bytes = HeapBlock(lines.capacity() * sizeof(std::string));
    for (const std::string &line : lines) {
        bytes += TextHeap(line);
        joined += line.size() + 2;
        breaks += 1 + static_cast<size_t>(std::count(line.begin(), line.end(), '\r'));
    }
    return bytes + TextTables(lines.size(), joined, breaks);
}

size_t AlgorithmFootprint(const std::string &text) {
    size_t lineCount = 0, bytes = 0, breaks = 1;
    for (size_t start = 0;;) {
        const size_t end = text.find("\r\n", start);
        const size_t length = (end == std::string::npos ? text.size() : end) - start;
        ++lineCount;
        bytes += length > 15 ? HeapBlock(length + 1) : 0; // a line's block as TextHeap sees it
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    breaks += static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
    return HeapBlock(lineCount * sizeof(std::string)) + bytes +
           TextTables(lineCount, text.size() + 2, breaks);
}

void TAlgorithmImpl::Execute() {
    const TMode mode = FMode;
    const bool paused = FStatus == rsPaused && mode != mdControl;
    const TArrayOfString &lines = Owner.Algoritmus;
    const bool noText = lines.empty() || (lines.size() == 1 && lines[0].empty());
    if (!paused && noText) // position 0 is line 1, column 0 in any text
        ReportError(FormatErrorMessage(ecNoAlgorithm, {}), ecNoAlgorithm, 0);
    // A paused run goes on with its own text. A text whose structures alone would pass the
    // bound is not even joined: the pass counts them first and ends with the bound's reason.
    const size_t textBytes = paused ? 0 : AlgorithmFootprint(lines);
    std::string text = paused || textBytes > Owner.MemoryLimit ? std::string() : JoinedAlgoritmus();

    if (mode != mdControl) {
        {
            std::lock_guard lock(FMutex);
            // Only an idle component (a new run) or a paused run (it goes on) takes a release;
            // a second pass must never start beside a check or a run.
            if (FStatus == rsRunning)
                return;
            FHostThread = std::this_thread::get_id();
            if (FStatus == rsIdle) {
                TakePassSettings();
                FPendingText = std::move(text);
                FHeldBytes = textBytes + (FChecked ? FTreeBytes : 0);
                FLastFailure.clear();
                // Running from this moment, not from when the worker wakes: a check or a
                // second run asked for in between must find the component busy. The worker
                // delivers the status event when it starts the pass.
                FStatus = rsRunning;
            }
            FStopRequested = false;
            ++FReleases;
        }
        FChanged.notify_all();
        return;
    }

    {
        std::lock_guard lock(FMutex);
        if (FStatus != rsIdle)
            return; // a check while a run is active would share the run's text and tables
        FHostThread = std::this_thread::get_id();
        TakePassSettings();
        FLastFailure.clear();
        FStopRequested = false;
        std::vector<int>().swap(FCommandLines);
        if (textBytes <= Owner.MemoryLimit)
            FCommandLines.reserve(lines.size()); // counted by AlgorithmFootprint, never doubled
        FChecked.reset();
        FTreeBytes = 0;
    }
    FHeldBytes = textBytes;
    SetText(std::move(text));
    FCheckedOrder.clear();
    FCheckedBytes = 0;
    FCheckedExtent = teWhole;
    bool checked = RunPass(pkCheck, psChangeStatus);
    std::shared_ptr<const TCheckedAlgorithm> tree;
    if (checked) {
        try {
            tree = BuildCheckedTree();
        } catch (const std::bad_alloc &) {
            checked = false;
            SetLastFailure(FormatFailureMessage(fkOutOfMemory, {}));
        }
    }
    std::vector<TCommand>().swap(FCheckedOrder);
    SetText(std::string()); // the text lives as long as its pass
    std::lock_guard lock(FMutex);
    FChecked = std::move(tree);
    if (!checked) {
        std::vector<int>().swap(FCommandLines);
        FTreeBytes = 0;
    }
}

void TAlgorithmImpl::TakePassSettings() {
    FKeyWords.Assign(FHostKeyWords);
    FPassErrorTexts = CurrentErrorTexts();
}

void TAlgorithmImpl::Stop() {
    bool onHost;
    {
        std::lock_guard lock(FMutex);
        FStopRequested = true;
        onHost = std::this_thread::get_id() == FHostThread;
    }
    FChanged.notify_all(); // ends a sleep and a pause at once
    // A worker may be waiting to deliver an event on this very thread; let it through so it
    // reaches its next look at the stop request.
    if (onHost && Owner.ProcessMessages)
        Owner.ProcessMessages();
    {
        std::lock_guard lock(FMutex);
        if (FStatus == rsPaused)
            ++FReleases;
    }
    FChanged.notify_all();
}

void TAlgorithmImpl::Continue() {
    {
        std::lock_guard lock(FMutex);
        if (FStatus != rsPaused)
            return;
        ++FReleases;
    }
    FChanged.notify_all();
}

TRunWait TAlgorithmImpl::WaitForPassEnd(const TRunWaitBounds &bounds) {
    using TClock = std::chrono::steady_clock;
    const bool timed = bounds.TimeLimit > 0;
    const TClock::time_point deadline =
        timed ? TClock::now() + std::chrono::duration_cast<TClock::duration>(
                                    std::chrono::duration<double>(bounds.TimeLimit))
              : TClock::time_point::max();
    // Idle is entered before the last status event, the pass ends after it: the host has seen
    // everything once the pass is no longer active.
    const auto ended = [this] { return FStatus == rsIdle && !FPassActive && FReleases == 0; };
    TRunWait outcome = rwEnded;
    std::unique_lock lock(FMutex);
    while (!ended()) {
        if (outcome != rwEnded || (!bounds.Cancel && !timed)) {
            FChanged.wait(lock);
            continue;
        }
        // The cancel flag is no part of the gate, so it is looked at every 20 ms.
        const TClock::time_point until =
            bounds.Cancel ? std::min(deadline, TClock::now() + std::chrono::milliseconds(20)) : deadline;
        FChanged.wait_until(lock, until);
        if (ended())
            break;
        if (bounds.Cancel && bounds.Cancel->load())
            outcome = rwCancelled;
        else if (timed && TClock::now() >= deadline)
            outcome = rwTimedOut;
        else
            continue;
        lock.unlock();
        Stop();
        lock.lock();
    }
    return outcome;
}

std::vector<int> TAlgorithmImpl::CommandLines() const {
    std::lock_guard lock(FMutex);
    return FCommandLines;
}

std::shared_ptr<const TCheckedAlgorithm> TAlgorithmImpl::CheckedCommands() const {
    std::lock_guard lock(FMutex);
    return FChecked;
}

std::string TAlgorithmImpl::LastFailure() const {
    std::lock_guard lock(FMutex);
    return FLastFailure;
}

void TAlgorithmImpl::SetLastFailure(const std::string &reason) {
    std::lock_guard lock(FMutex);
    FLastFailure = reason;
}

// --- The worker and the pass ----------------------------------------------------------------

void TAlgorithmImpl::WorkerBody() {
    std::unique_lock lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return FReleases > 0 || FTerminate; });
        if (FTerminate)
            break;
        FReleases = 0;
        std::string text = std::move(FPendingText);
        FPendingText.clear();
        FStatus = rsRunning;
        FPassActive = true;
        lock.unlock();

        if (Owner.DisplayQueue)
            Owner.DisplayQueue->Reset();
        SetText(std::move(text));
        RunPass(pkRun, psStatusAlreadyRunning);
        SetText(std::string()); // the text lives as long as its pass

        lock.lock();
        FPassActive = false;
        FChanged.notify_all();
    }
}

TWordKind TAlgorithmImpl::KindOf(const std::string &word) {
    if (word.size() == 1) {
        signed char &known = FCharKind[static_cast<unsigned char>(word[0])];
        if (known < 0)
            known = static_cast<signed char>(FKeyWords.WordKind(word));
        return static_cast<TWordKind>(known);
    }
    auto it = FKindCache.find(word);
    if (it != FKindCache.end())
        return it->second;
    const TWordKind kind = FKeyWords.WordKind(word);
    if (FKindCache.size() > 65536)
        FKindCache.clear();
    FKindCache.emplace(word, kind);
    return kind;
}

bool TAlgorithmImpl::RunPass(TPassKind kind, TPassStart start) {
    const TErrorTextsScope texts(FPassErrorTexts);
    SetLastFailure(std::string());
    FKindCache.clear();
    FCharKind.fill(-1);
    FDepth = 0;
    FPeakDepth = 0;
    FLiteralOnly = Owner.Engine == enLiteral;
    FMemory.Limit = Owner.MemoryLimit;
    FBudgeted = kind == pkRun && Owner.CommandBudget > 0;
    FCommandsLeft = Owner.CommandBudget;
    FHistory = kind == pkRun ? Owner.History : nullptr;
    FRecording = FHistory != nullptr;
    if (FHistory) {
        FHistory->Clear();
        FStepLines.fill({});
    }
    ClearPrepared();
    // What the pass holds from its start is its first use of the bound; a prepared run also
    // marks the commands it met, one bit per byte of text.
    FMemory.Used = FHeldBytes;
    if (kind == pkRun && !FLiteralOnly)
        FMemory.Used += HeapBlock(FText.size() / 8 + 1);
    struct TRunMemory {
        explicit TRunMemory(const TMemoryMeter *meter) { RunMemory = meter; }
        ~TRunMemory() { RunMemory = nullptr; }
    } runMemory(kind == pkRun ? &FMemory : nullptr);
    FCounts = kind == pkRun ? Owner.Counts : nullptr;
    TCountingScope counting(FCounts);
    bool succeeded = false;
    try {
        if (start == psStatusAlreadyRunning)
            NotifyStatus();
        else
            ChangeStatus(rsRunning);
        if (FMemory.Over())
            throw EMemoryBound{};
        int pos = 1;
        const std::string first = NextWord(pos);
        if (KindOf(first) != wkBegin)
            RaiseError(ecBeginEnd, {FKeyWords.KeyWord(wkBegin), FKeyWords.KeyWord(wkEnd)},
                       pos - static_cast<int>(first.size()));
        int start = 1;
        int limit = static_cast<int>(FText.size());
        int next = 0;
        ReadBody(start, limit, next);
        if (kind == pkCheck) {
            CheckRange(start, limit);
        } else {
            // The watches' first values are the baseline of their watchpoints.
            if (Owner.Watches && !Owner.Watches->Empty())
                RefreshWatches();
            ExecuteRange(start, limit);
        }
        succeeded = true;
    } catch (const ECatalogueError &) {
        // Already delivered through OnCompileError.
    } catch (const EPassStopped &) {
    } catch (const EPassFailure &e) {
        SetLastFailure(e.what());
    } catch (const EMemoryBound &) {
        SetLastFailure(
            FormatFailureMessage(fkMemoryLimit, {std::to_string((FMemory.Limit + (1 << 20) - 1) >> 20)}));
    } catch (const std::bad_alloc &) {
        SetLastFailure(FormatFailureMessage(fkOutOfMemory, {}));
    } catch (const std::exception &e) {
        SetLastFailure(FormatFailureMessage(fkUnexpectedFailure, {e.what()}));
    } catch (...) {
        SetLastFailure(FormatFailureMessage(fkUnexpectedFailure, {"?"}));
    }
    counting.Finish();
    FCounts = nullptr;
    // The watches' values at the end, before the values go.
    if (kind == pkRun && Owner.Watches && !Owner.Watches->Empty() && !FTerminate) {
        try {
            RefreshWatches();
        } catch (...) {
        }
    }
    if (FHistory) {
        FHistory->Finish();
        FHistory = nullptr;
        FRecording = false;
    }
    ClearVariables();
    ClearElements();
    ClearPrepared();
    // Everything the pass showed is on screen before it reports its end; a failure to show
    // it that the pass did not meet on its way is its failure now.
    try {
        FlushDisplay();
    } catch (const EPassFailure &e) {
        if (succeeded || LastFailure().empty())
            SetLastFailure(e.what());
        succeeded = false;
    }
    try {
        ChangeStatus(rsIdle);
    } catch (...) {
        // The host could not take the last status event (it is closing); the pass is over anyway.
    }
    return succeeded;
}

void TAlgorithmImpl::ChangeStatus(TRunStatus status) {
    {
        std::lock_guard lock(FMutex);
        if (FStatus == status)
            return;
        if (status != rsRunning)
            FReleases = 0;
        FStatus = status;
    }
    NotifyStatus();
}

void TAlgorithmImpl::BeforeCommand(int position) {
    if (!Owner.OnBeforeDoCommand)
        return;
    int line, column;
    PosToLineCol(position, line, column);
    Deliver([&] { Owner.OnBeforeDoCommand(Owner, line, column); });
}

void TAlgorithmImpl::DebugStep(int position) {
    if (FMode != mdDebug)
        return;
    if (Owner.Watches && !Owner.Watches->Empty())
        RefreshWatches();
    FlushDisplay();
    if (Owner.OnDebug) {
        int line, column;
        PosToLineCol(position, line, column);
        Deliver([&] { Owner.OnDebug(Owner, line, column); });
    }
    ChangeStatus(rsPaused);
    {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [this] { return FReleases > 0 || FStopRequested || FTerminate; });
        FReleases = 0;
        FStatus = rsRunning;
    }
    NotifyStatus();
}

void TAlgorithmImpl::SleepFor(int64_t milliseconds) {
    if (milliseconds <= 0 || Owner.NoSleeping)
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(FMutex);
    FChanged.wait_until(lock, until, [this] { return FStopRequested || FTerminate; });
}

// --- Events ---------------------------------------------------------------------------------

void TAlgorithmImpl::Deliver(const std::function<void()> &call) {
    if (FTerminate)
        throw EPassFailure("the component is being destroyed");
    auto guarded = [&] {
        try {
            call();
        } catch (const std::exception &e) {
            throw EPassFailure(std::string("an event handler failed: ") + e.what());
        } catch (...) {
            throw EPassFailure("an event handler failed");
        }
    };
    if (!OnWorker() || !Owner.Synchronize) {
        guarded();
        return;
    }
    std::exception_ptr failure;
    const bool ran = Owner.Synchronize([&] {
        try {
            guarded();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (!ran)
        throw EPassFailure("the host cancelled the delivery of an event");
    if (failure)
        std::rethrow_exception(failure);
}

void TAlgorithmImpl::NotifyStatus() {
    if (!Owner.OnStatusChange)
        return;
    // A status event is shown after the events before it. It is delivered even when showing
    // them failed: the host must see the pass end.
    if (TDisplayQueue *queue = DisplayQueue())
        queue->WaitApplied();
    Deliver([&] { Owner.OnStatusChange(Owner); });
}

void TAlgorithmImpl::ThrowDisplayOutcome(TDisplayWait outcome, TDisplayQueue &queue) {
    if (outcome == dwAborted)
        throw EPassFailure("the host cancelled the delivery of an event");
    if (outcome == dwFailed)
        throw EPassFailure(queue.Failure());
}

void TAlgorithmImpl::FlushDisplay() {
    if (TDisplayQueue *queue = DisplayQueue())
        ThrowDisplayOutcome(queue->WaitApplied(), *queue);
}

void TAlgorithmImpl::CheckStopMark(int position) {
    if (!Owner.StopMarks || Owner.StopMarks->Empty())
        return;
    int line, column;
    PosToLineCol(position, line, column);
    if (Owner.StopMarks->PausesBefore(line))
        FMode = mdDebug;
}

void TAlgorithmImpl::ReportError(const std::string &message, int code, int position) {
    int line, column;
    if (FStatus == rsIdle && !OnWorker() && code != 0) {
        // Outside a pass (a host reading words with our keyword set) the position belongs to
        // the current lines of Algoritmus; the pass's own text is left alone.
        TLineTable table;
        const std::string text = JoinedAlgoritmus();
        table.Build(text);
        table.LineCol(static_cast<int>(text.size()), position, line, column);
    } else {
        PosToLineCol(position, line, column);
    }
    FlushDisplay();
    if (Owner.OnCompileError)
        Deliver([&] { Owner.OnCompileError(Owner, message, code, line, column); });
    Stop();
    throw ECatalogueError(code, "Error " + std::to_string(code) + " (" + std::to_string(line) + ", " +
                                    std::to_string(column) + "): " + message);
}

void TAlgorithmImpl::NotifyWrite(const std::string &text) {
    if (FCounts) [[unlikely]]
        ++FCounts->Writes;
    if (FRecording) [[unlikely]] {
        FHistory->Write(text);
        CheckRecording();
    }
    if (TDisplayQueue *queue = DisplayQueue())
        ThrowDisplayOutcome(queue->Write(text), *queue);
    else if (Owner.OnWrite)
        Deliver([&] { Owner.OnWrite(Owner, text); });
}

void TAlgorithmImpl::NotifyVarValue(const std::string &name, const Value &value) {
    if (FRecording) [[unlikely]] {
        FHistory->Variable(name, value);
        CheckRecording();
    }
    if (FMode == mdControl || (!Owner.DisplayQueue && !Owner.OnVarValueChange))
        return;
    if (TDisplayQueue *queue = DisplayQueue())
        ThrowDisplayOutcome(queue->Variable(name, value), *queue);
    else if (Owner.OnVarValueChange)
        Deliver([&] { Owner.OnVarValueChange(Owner, name, value); });
}

void TAlgorithmImpl::NotifyVarArray(const std::string &name, const TArrayOfInteger &coords,
                                    const Value &value) {
    if (FCounts) [[unlikely]]
        ++FCounts->ElementAssignments;
    if (FRecording) [[unlikely]] {
        FHistory->Element(name, coords, value);
        CheckRecording();
    }
    if (FMode == mdControl)
        return;
    if (TDisplayQueue *queue = DisplayQueue())
        ThrowDisplayOutcome(queue->Element(name, coords, value), *queue);
    else if (Owner.OnVarArrayChange)
        Deliver([&] { Owner.OnVarArrayChange(Owner, name, coords, value); });
}
