#pragma once
// The stop marks of the document a run works on, as the worker sees them. The host replaces
// the whole set whenever a mark changes (also during a pause, so a new mark counts from the
// next command on); the worker looks a line up before every command without waiting for the
// host. The worker keeps its own copy and takes the host's set again only when its version
// has moved, so the look-up costs one atomic read while nothing changes.
//
// Besides the marks, the host may ask for one pause that no mark gives: before the N-th
// command the worker announces (a debug run of a test case pauses where the case first went
// wrong, which may be one pass of many over a line). And one line may carry a one-time mark
// (run to cursor): it pauses the run like a stop mark once and is forgotten when it does.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class TStopMarkSnapshot {
public:
    // The host's side: the marked line numbers (1-based), in any order.
    void Replace(std::vector<int> lines);
    // The host's side: pause before the `count`-th command announced from now on (1 is the
    // next one), once; 0 takes the pause back.
    void PauseAtCommand(uint64_t count);
    // The host's side: whether the worker has paused for PauseAtCommand since the last call
    // (so the host can tell that pause from a mark's).
    bool TakeTargetReached() { return FTargetReached.exchange(false, std::memory_order_acq_rel); }
    // The one-time mark's line; 0 forgets it.
    void SetOneTime(int line);
    int OneTime();

    // The worker's side; one reading thread only.
    bool Empty() const {
        return FCount.load(std::memory_order_acquire) == 0 && !FTargetSet.load(std::memory_order_acquire);
    }
    // Whether `line` holds a mark (a one-time mark is used up by it).
    bool Has(int line);
    // Called once for every command the worker announces: whether it pauses before it (its
    // line holds a mark, or it is the command PauseAtCommand asked for).
    bool PausesBefore(int line);

private:
    void TakeHostState();
    bool Marked(int line);

    std::mutex FMutex;
    std::vector<int> FLines; // sorted; guarded by FMutex
    uint64_t FTarget = 0;    // guarded by FMutex
    uint64_t FTargetGeneration = 0;
    int FOneTime = 0; // guarded by FMutex
    std::atomic<uint64_t> FVersion{0};
    std::atomic<size_t> FCount{0};
    std::atomic<bool> FTargetSet{false};
    std::atomic<bool> FTargetReached{false};
    // The reader's copy; touched by the reading thread only.
    std::vector<int> FReaderLines;
    uint64_t FReaderVersion = 0;
    uint64_t FReaderTarget = 0, FReaderTargetGeneration = 0, FReaderAnnounced = 0;
    int FReaderOneTime = 0;

    // Under FMutex: publishes a change of the lines or the one-time mark.
    void Publish();
};
