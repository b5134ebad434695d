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

bool TStopMarkSnapshot::Has(int line) {
    if (Empty())
        return false;
    if (const uint64_t version = FVersion.load(std::memory_order_acquire); version != FReaderVersion) {
        std::lock_guard lock(FMutex);
        FReaderLines = FLines;
        FReaderVersion = FVersion.load(std::memory_order_relaxed);
    }
    return std::binary_search(FReaderLines.begin(), FReaderLines.end(), line);
}
