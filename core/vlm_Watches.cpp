/*
 * Holds the host's watch list and the worker's results under one mutex, plus atomic counters the
 * worker reads without locking. Replace stores a new list and then moves the version on. Changed
 * copies the list only when that version has moved. Store keeps results only if they were computed
 * for the current version, so results of an older list are dropped.
 */
#include "vlm_Watches.h"

void TWatchList::Replace(std::vector<TWatchEntry> watches) {
    size_t watchpoints = 0;
    for (const TWatchEntry &watch : watches)
        if (watch.Stop != wsNever)
            ++watchpoints;
    std::lock_guard lock(FMutex);
    // A watch whose text stayed keeps its last result until it is evaluated again.
    std::vector<TWatchResult> results(watches.size());
    // Matching is by text. A new watch takes the first old result whose text is the same, so
    // duplicate texts all take that one.
    for (size_t i = 0; i < watches.size(); ++i)
        for (size_t j = 0; j < FWatches.size() && j < FResults.size(); ++j)
            if (FWatches[j].Text == watches[i].Text) {
                results[i] = FResults[j];
                break;
            }
    FResults = std::move(results);
    FWatches = std::move(watches);
    FCount.store(FWatches.size(), std::memory_order_release);
    FWatchpoints.store(watchpoints, std::memory_order_relaxed);
    // The version moves last, after the list and the counts are in place.
    FVersion.fetch_add(1, std::memory_order_release);
}

std::vector<TWatchEntry> TWatchList::Watches() const {
    std::lock_guard lock(FMutex);
    return FWatches;
}

std::vector<TWatchResult> TWatchList::Results() const {
    std::lock_guard lock(FMutex);
    return FResults;
}

TWatchTrigger TWatchList::TakeTrigger() {
    std::lock_guard lock(FMutex);
    // The trigger is reset to Index -1 as it is read, so each stop is reported once.
    TWatchTrigger trigger = FTrigger;
    FTrigger = TWatchTrigger{};
    return trigger;
}

bool TWatchList::Changed(uint64_t &version, std::vector<TWatchEntry> &watches) const {
    // The version is unchanged, so the worker returns without taking the lock.
    if (FVersion.load(std::memory_order_acquire) == version)
        return false;
    std::lock_guard lock(FMutex);
    watches = FWatches;
    // The version is read under the lock so that it matches the list just copied.
    version = FVersion.load(std::memory_order_relaxed);
    return true;
}

void TWatchList::Store(uint64_t version, std::vector<TWatchResult> results) {
    std::lock_guard lock(FMutex);
    if (FVersion.load(std::memory_order_relaxed) == version && results.size() == FWatches.size())
        FResults = std::move(results);
}

void TWatchList::SetTrigger(TWatchTrigger trigger) {
    std::lock_guard lock(FMutex);
    FTrigger = std::move(trigger);
}
