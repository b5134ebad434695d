#pragma once
// Watch expressions of a run, shared by the host and the worker. The host replaces the whole
// list whenever the user edits it; the worker evaluates the watches at every pause and at the
// end of a pass and stores what it found, and, while at least one watch is a watchpoint,
// after every command that may change a value. Evaluating a watch never changes the run
// (TAlgorithm::Watches).
//
// Texts are Windows-1250, like every core text.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// When a watch stops the run: never, when its value changes, when it becomes true.
enum TWatchStop : unsigned char { wsNever, wsOnChange, wsWhenTrue };

struct TWatchEntry {
    std::string Text;
    TWatchStop Stop = wsNever;
};

// What one evaluation of a watch gave: its value's text, or the error's message.
struct TWatchResult {
    bool Evaluated = false; // false until the first evaluation after the list was set
    bool Failed = false;
    bool Truth = false; // the value is the truth value true
    std::string Text;
    bool operator==(const TWatchResult &) const = default;
};

// A watchpoint that stopped the run: which watch, and its shown value before and after.
struct TWatchTrigger {
    int Index = -1; // -1: none
    std::string Before, After;
};

class TWatchList {
public:
    // The host's side.
    void Replace(std::vector<TWatchEntry> watches);
    std::vector<TWatchEntry> Watches() const;
    // One result per watch, in the order of the list.
    std::vector<TWatchResult> Results() const;
    // The last watchpoint that stopped the run, forgotten once read.
    TWatchTrigger TakeTrigger();

    // The worker's side (one reading thread).
    bool Empty() const { return FCount.load(std::memory_order_acquire) == 0; }
    bool HasWatchpoints() const { return FWatchpoints.load(std::memory_order_relaxed) != 0; }
    // The list when it has changed since `version`, which then moves on.
    bool Changed(uint64_t &version, std::vector<TWatchEntry> &watches) const;
    // Results of the list of `version`; dropped when the list has changed since.
    void Store(uint64_t version, std::vector<TWatchResult> results);
    void SetTrigger(TWatchTrigger trigger);

private:
    mutable std::mutex FMutex;
    std::vector<TWatchEntry> FWatches;  // guarded by FMutex
    std::vector<TWatchResult> FResults; // guarded by FMutex
    TWatchTrigger FTrigger;             // guarded by FMutex
    std::atomic<uint64_t> FVersion{0};
    std::atomic<size_t> FCount{0};
    std::atomic<size_t> FWatchpoints{0};
};
