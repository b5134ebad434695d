#pragma once
// The stop marks of the document a run works on, as the worker sees them. The host replaces
// the whole set whenever a mark changes (also during a pause, so a new mark counts from the
// next command on); the worker looks a line up before every command without waiting for the
// host. The worker keeps its own copy and takes the host's set again only when its version
// has moved, so the look-up costs one atomic read while nothing changes.
//
// Besides the marks, one line may carry a one-time mark (run to cursor): it pauses the run
// like a stop mark once and is forgotten when it does.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class TStopMarkSnapshot {
public:
    // The host's side: the marked line numbers (1-based), in any order.
    void Replace(std::vector<int> lines);
    // The one-time mark's line; 0 forgets it.
    void SetOneTime(int line);
    int OneTime();

    // The worker's side; one reading thread only.
    bool Empty() const { return FCount.load(std::memory_order_acquire) == 0; }
    bool Has(int line);

private:
    std::mutex FMutex;
    std::vector<int> FLines; // sorted; guarded by FMutex
    int FOneTime = 0;        // guarded by FMutex
    std::atomic<uint64_t> FVersion{0};
    std::atomic<size_t> FCount{0};
    // The reader's copy; touched by the reading thread only.
    std::vector<int> FReaderLines;
    uint64_t FReaderVersion = 0;
    int FReaderOneTime = 0;

    // Under FMutex: publishes a change of the lines or the one-time mark.
    void Publish();
};
