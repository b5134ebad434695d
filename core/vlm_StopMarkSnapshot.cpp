/*
 * Keeps the host's stop marks, one-time mark and command-count pause under a mutex, and gives the
 * single worker thread a private copy that it refreshes only when the published version moves.
 * Every host change goes through Publish, which updates the count that Empty reads and bumps the
 * version; TakeHostState then copies the state under the lock. PausesBefore advances the
 * announced-command count before it consults the marks, so the counted pause wins over a mark on
 * the same command.
 */
#include "vlm_StopMarkSnapshot.h"

#include <algorithm>

void TStopMarkSnapshot::Replace(std::vector<int> lines) {
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::lock_guard lock(FMutex);
    FLines = std::move(lines);
    Publish();
}

void TStopMarkSnapshot::PauseAtCommand(uint64_t count) {
    std::lock_guard lock(FMutex);
    FTarget = count;
    ++FTargetGeneration;
    FTargetSet.store(count != 0, std::memory_order_release);
    FTargetReached.store(false, std::memory_order_release);
    Publish();
}

void TStopMarkSnapshot::SetOneTime(int line) {
    std::lock_guard lock(FMutex);
    FOneTime = line > 0 ? line : 0;
    Publish();
}

int TStopMarkSnapshot::OneTime() {
    std::lock_guard lock(FMutex);
    return FOneTime;
}

void TStopMarkSnapshot::Publish() {
    // The count includes the one-time mark, so Empty stays false while only that mark is set; a
    // pending pause target is flagged separately in FTargetSet.
    FCount.store(FLines.size() + (FOneTime > 0 ? 1 : 0), std::memory_order_release);
    FVersion.fetch_add(1, std::memory_order_release);
}

void TStopMarkSnapshot::TakeHostState() {
    if (FVersion.load(std::memory_order_acquire) == FReaderVersion)
        return;
    std::lock_guard lock(FMutex);
    FReaderLines = FLines;
    FReaderOneTime = FOneTime;
    // Counting starts when the worker first sees a new pause; a change of the marks alone
    // leaves the count running.
    if (FTargetGeneration != FReaderTargetGeneration) {
        FReaderTargetGeneration = FTargetGeneration;
        FReaderTarget = FTarget;
        FReaderAnnounced = 0;
    }
    FReaderVersion = FVersion.load(std::memory_order_relaxed);
}

bool TStopMarkSnapshot::Marked(int line) {
    if (FReaderOneTime > 0 && line == FReaderOneTime) {
        // Clearing the reader's copy first makes the mark fire once, even before the worker takes
        // the host's change.
        FReaderOneTime = 0;
        std::lock_guard lock(FMutex);
        // The host may have moved it meanwhile; then the new one stays.
        if (FOneTime == line) {
            FOneTime = 0;
            Publish();
        }
        return true;
    }
    return std::binary_search(FReaderLines.begin(), FReaderLines.end(), line);
}

bool TStopMarkSnapshot::Has(int line) {
    if (Empty())
        return false;
    TakeHostState();
    return Marked(line);
}

bool TStopMarkSnapshot::PausesBefore(int line) {
    if (Empty())
        return false;
    TakeHostState();
    if (FReaderTarget != 0 && ++FReaderAnnounced == FReaderTarget) {
        FReaderTarget = 0; // once
        FTargetReached.store(true, std::memory_order_release);
        return true;
    }
    return Marked(line);
}
