#include "vlm_StopMarkSnapshot.h"

#include <algorithm>

void TStopMarkSnapshot::Replace(std::vector<int> lines) {
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::lock_guard lock(FMutex);
    FLines = std::move(lines);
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
    FCount.store(FLines.size() + (FOneTime > 0 ? 1 : 0), std::memory_order_release);
    FVersion.fetch_add(1, std::memory_order_release);
}

bool TStopMarkSnapshot::Has(int line) {
    if (Empty())
        return false;
    if (const uint64_t version = FVersion.load(std::memory_order_acquire); version != FReaderVersion) {
        std::lock_guard lock(FMutex);
        FReaderLines = FLines;
        FReaderOneTime = FOneTime;
        FReaderVersion = FVersion.load(std::memory_order_relaxed);
    }
    if (FReaderOneTime > 0 && line == FReaderOneTime) {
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
