#include "vlm_StopMarkSnapshot.h"

#include <algorithm>

void TStopMarkSnapshot::Replace(std::vector<int> lines) {
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::lock_guard lock(FMutex);
    FCount.store(lines.size(), std::memory_order_release);
    FLines = std::move(lines);
    FVersion.fetch_add(1, std::memory_order_release);
}

void TStopMarkSnapshot::PauseAtCommand(uint64_t count) {
    std::lock_guard lock(FMutex);
    FTarget = count;
    ++FTargetGeneration;
    FTargetSet.store(count != 0, std::memory_order_release);
    FTargetReached.store(false, std::memory_order_release);
    FVersion.fetch_add(1, std::memory_order_release);
}

void TStopMarkSnapshot::TakeHostState() {
    if (FVersion.load(std::memory_order_acquire) == FReaderVersion)
        return;
    std::lock_guard lock(FMutex);
    FReaderLines = FLines;
    // Counting starts when the worker first sees a new pause; a change of the marks alone
    // leaves the count running.
    if (FTargetGeneration != FReaderTargetGeneration) {
        FReaderTargetGeneration = FTargetGeneration;
        FReaderTarget = FTarget;
        FReaderAnnounced = 0;
    }
    FReaderVersion = FVersion.load(std::memory_order_relaxed);
}

bool TStopMarkSnapshot::Has(int line) {
    if (Empty())
        return false;
    TakeHostState();
    return std::binary_search(FReaderLines.begin(), FReaderLines.end(), line);
}

bool TStopMarkSnapshot::PausesBefore(int line) {
    if (Empty())
        return false;
    TakeHostState();
    bool target = false;
    if (FReaderTarget != 0 && ++FReaderAnnounced == FReaderTarget) {
        FReaderTarget = 0; // once
        FTargetReached.store(true, std::memory_order_release);
        target = true;
    }
    return target || std::binary_search(FReaderLines.begin(), FReaderLines.end(), line);
}
