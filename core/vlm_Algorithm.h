#pragma once
// The algorithm component: holds the source of one algorithm, checks it (on the caller's
// thread) and runs it (on its own worker thread) command by command, each command and
// expression read once per pass into a prepared form (Engine enLiteral reads the text).
// The host talks to it through the events below, its hooks and the optional parts it lends
// the component (a display queue, the stop marks, the watches, a run history, step counts);
// every event reaches the host through `Synchronize` while the worker waits for the handler
// to return, unless the host gives a display queue (see DisplayQueue). A host without a live
// display runs a pass and waits for its end with RunToEnd. After a check the checked commands
// can be read as a tree (CheckedCommands).
//
// This header is the public face; the inside is vlm_AlgorithmImpl.h and its source files.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vlm_KeyWords.h"
#include "vlm_MemoryBound.h"
#include "vlm_Value.h"

enum TMode : unsigned char { mdControl, mdRun, mdDebug };
enum TRunStatus : unsigned char { rsIdle, rsRunning, rsPaused };
// How a run reads its commands and expressions: prepared once per pass (the default), or
// literally from the text every time, the reference the prepared form must always agree with.
enum TEngine : unsigned char { enPrepared, enLiteral };
// How RunToEnd's wait ended: the pass ended by itself, or the wait stopped it because its
// cancel flag was set or its time limit passed (the pass has ended in every case).
enum TRunWait : unsigned char { rwEnded, rwCancelled, rwTimedOut };
// What may cut RunToEnd's wait short: a flag another thread sets to cancel, and a time limit
// in seconds (0: none).
struct TRunWaitBounds {
    const std::atomic<bool> *Cancel = nullptr;
    double TimeLimit = 0;
};
// Whether a new component starts the process's message catalogues from the built-in texts (as
// every public one does) or leaves them as they are.
enum TCatalogueStart : unsigned char { csReset, csKept };

class TAlgorithm;

using TOnCompileErrorEvent =
    std::function<void(TAlgorithm &Sender, const std::string &Msg, int ErrorCode, int Line, int Row)>;
using TOnWriteEvent = std::function<void(TAlgorithm &Sender, const std::string &s)>;
using TOnVarValueChangeEvent =
    std::function<void(TAlgorithm &Sender, const std::string &AName, const Value &Value)>;
using TOnVarArrayChangeEvent = std::function<void(TAlgorithm &Sender, const std::string &AName,
                                                  const TArrayOfInteger &ACoords, const Value &Value)>;
using TOnReadValueEvent = std::function<void(TAlgorithm &Sender, const std::string &AName, Value &Value)>;
using TOnDebugEvent = std::function<void(TAlgorithm &Sender, int Line, int Row)>;
using TNotifyEvent = std::function<void(TAlgorithm &Sender)>;

// Runs `fn` on the host's thread and returns when it has run: true. Returns false without
// running it when the host aborted the delivery (the program is closing); the worker then
// ends the pass as after a stop. Without a hook, `fn` runs on the calling thread.
using TSynchronizeHook = std::function<bool(const std::function<void()> &fn)>;

// The bytes a component holds for the text of an algorithm whose lines are `lines`: the lines
// themselves, their joined text, where its lines break and the command lines a check may
// find (at most one per line). A pass counts them first against its MemoryLimit and ends with
// the bound's reason, its text not even joined, when they do not fit.
size_t AlgorithmFootprint(const TArrayOfString &lines);
// The same for the lines of a core text (lines joined by CR LF) split into a vector of
// exactly their number: a host that holds the text whole may ask before it splits it.
size_t AlgorithmFootprint(const std::string &text);

class TAlgorithmImpl;
struct TCheckedAlgorithm;
class TDisplayQueue;
class TRunHistory;
class TStopMarkSnapshot;
struct TStepCounts;
class TWatchList;
struct THistoryState;
struct TWatchEntry;
struct TWatchResult;

class TAlgorithm {
public:
    // A new component starts the process's message catalogues from the built-in texts; one
    // made for a job beside the host's own (reading commands, a past step's watches) keeps
    // what the host loaded (csKept).
    explicit TAlgorithm(const std::string &name = "algAlgorithm");
    TAlgorithm(const std::string &name, TCatalogueStart catalogues);
    ~TAlgorithm();
    TAlgorithm(const TAlgorithm &) = delete;
    TAlgorithm &operator=(const TAlgorithm &) = delete;

    const std::string &Name() const;

    // The source lines (Windows-1250). Assign only while Status is rsIdle.
    TArrayOfString Algoritmus;

    // The numbers of the lines on which a command begins, in increasing order, filled by a
    // check (empty after a failed one).
    std::vector<int> CommandLines() const;
    // The commands of the last check as a tree; null when that check failed or none ran.
    std::shared_ptr<const TCheckedAlgorithm> CheckedCommands() const;

    TMode Mode() const;
    void SetMode(TMode mode); // any time, also from an event handler during a run
    TRunStatus Status() const;
    bool StopRequested() const;

    TKeyWords &KeyWords();
    const TKeyWords &KeyWords() const;

    // Why the last pass ended through a failure outside the error catalogue; empty when it
    // did not. Cleared when a pass starts. A short English sentence; values quoted in it are
    // Windows-1250 like every core text.
    std::string LastFailure() const;
    // Inside OnReadValue: the line of the read command that asks. A host that names where
    // the input ran out needs no OnBeforeDoCommand for it, which would slow every command.
    int ReadCommandLine() const;

    void Execute(); // error 0 on an empty text: the event, then ECatalogueError to the caller
    // Sets `mode`, executes, and returns on the calling thread once the pass has ended and
    // delivered all its events: the one way a host without a live display runs an algorithm
    // and waits for it. A bound that is reached stops the run and still waits for its end.
    // Execute's exception reaches the caller. The Synchronize hook, if any, must not need the
    // calling thread; a debug run ends only when the handlers continue its pauses.
    TRunWait RunToEnd(TMode mode = mdRun, const TRunWaitBounds &bounds = {});
    void Stop();
    void Continue();
    void LoadErrorTexts(const std::string &fileName);

    // Events (delivered only when set).
    TOnCompileErrorEvent OnCompileError;
    TOnVarValueChangeEvent OnVarValueChange;
    TOnWriteEvent OnWrite;
    TOnDebugEvent OnDebug;
    TOnReadValueEvent OnReadValue;
    TNotifyEvent OnStatusChange;
    TOnVarArrayChangeEvent OnVarArrayChange;
    TOnDebugEvent OnBeforeDoCommand;

    // Host hooks. Synchronize: see above. ProcessMessages: lets the host's event loop run
    // (between the commands of a check, and inside Stop on the host's thread).
    TSynchronizeHook Synchronize;
    std::function<void()> ProcessMessages;
    // Called by the destructor before it waits for the worker, so a host whose Synchronize
    // waits on another thread can make a pending delivery return false.
    std::function<void()> AbortSynchronize;

    // Optional, for a host that shows a run live. With a display queue, the worker hands
    // writes, variable changes and element changes of a run to the queue instead of
    // delivering OnWrite, OnVarValueChange and OnVarArrayChange one by one, and waits until
    // the host has applied the queue before a pause, a read, an error event, a status event
    // and the end of the pass. A failure the host reports while applying ends the pass at
    // the next of those points. The queue must outlive the component.
    TDisplayQueue *DisplayQueue = nullptr;
    // Optional: the stop marks of the run's document. A command on a marked line switches
    // Mode to mdDebug before it runs, with no hand-over to the host. Must outlive the
    // component.
    TStopMarkSnapshot *StopMarks = nullptr;
    // Optional: watch expressions, evaluated at every pause and at the end of a pass, and
    // after every command that may change a value while one of them is a watchpoint. Must
    // outlive the component.
    TWatchList *Watches = nullptr;
    // While the run is paused: evaluates the watches now, on the caller's thread (for a watch
    // the user has just added); false when no run is paused.
    bool EvaluateWatchesNow();
    // The watches as they read after a past step of a run: each evaluated as a live watch is
    // (the same evaluator, rules and messages, an unknown variable included) against the
    // variables and elements `state` holds (TRunHistory::StateAfter), with the host's keywords.
    // The state is loaded into a component of its own, so this one's run, paused or not, is
    // not touched. On the host's thread.
    std::vector<TWatchResult> WatchesAfter(const THistoryState &state,
                                           const std::vector<TWatchEntry> &watches) const;
    // Optional: the history of a run, which the worker records every step and change into
    // (never in a check). Read when a run's pass starts, which clears it. Must outlive the
    // component.
    TRunHistory *History = nullptr;
    // Optional: what a run pass does, counted (vlm_StepCounts.h); cleared when a run's pass
    // starts, never touched by a check. Must outlive the component; read it once the pass ended.
    TStepCounts *Counts = nullptr;

    // Read when a pass starts.
    TEngine Engine = enPrepared;
    // Bytes a pass may take: the text of the algorithm with its tables (Algoritmus counted
    // too), and in a run also its variables, elements and texts. Beyond it the pass ends with
    // a reason (LastFailure) instead of making the machine swap. Read when a pass starts.
    size_t MemoryLimit = DefaultMemoryLimit;

    // Optional bounds for a run that must end whatever its text holds (the fuzz targets and
    // the soak). Read when a run starts. With a budget, the run ends as a failure when it
    // would announce one command more than CommandBudget (a loop's further iteration counts as
    // one); 0 means no bound. With NoSleeping, sleep commands return at once.
    uint64_t CommandBudget = 0;
    bool NoSleeping = false;

    // Optional: seeds the generator of `random` (the CLI and tests use it for repeatable runs).
    void SeedRandom(unsigned seed);

private:
    std::unique_ptr<TAlgorithmImpl> FImpl;
};
