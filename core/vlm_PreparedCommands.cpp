// The commands of a pass, read once. ParseCommand reads a command from the text; a run comes
// to the same command again and again (every iteration of a loop), and the text and the
// keywords cannot change during a pass, so a successful reading of (position, limit) is kept
// for the rest of the pass once the command comes a second time (a command that runs once
// keeps nothing, so a long algorithm of plain commands costs what its text costs). A reading
// that fails is never kept: its error ends the pass where and when the literal reading would
// raise it. What is kept counts against the run's memory bound, and keeping stops at the
// kept program's budget (KeptBudget): past it, a command is read anew each time, as the
// literal pass does, so a huge loop body costs a small multiple of the literal run's memory
// instead of ending at the bound.

#include <algorithm>

#include "vlm_AlgorithmImpl.h"

namespace {

uint64_t CommandKey(int pos, int limit) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(pos)) << 32) | static_cast<uint32_t>(limit);
}

} // namespace

size_t KeptBudget(size_t textBytes, size_t limit) {
    const size_t floor = size_t(16) << 20;
    const size_t budget = std::max(floor, 16 * textBytes);
    return std::min(budget, limit / 2);
}

TPreparedCommand &TAlgorithmImpl::PreparedCommand(int pos, int limit) {
    const uint64_t key = CommandKey(pos, limit);
    auto it = FCommands.find(key);
    if (it != FCommands.end()) {
        // Reading it again here would go as deep as the first reading did; where that is over
        // the limit, read it again so the limit ends the pass as it would without the table.
        if (FDepth + it->second.ParseDepth > MaxDepth)
            ParseCommand(pos, limit);
        return it->second;
    }
    const int outerPeak = FPeakDepth;
    FPeakDepth = FDepth;
    TPreparedCommand entry;
    entry.Command = ParseCommand(pos, limit);
    entry.ParseDepth = FPeakDepth - FDepth;
    FPeakDepth = std::max(outerPeak, FPeakDepth);
    const TCommand &c = entry.Command;
    // The table's entry (its link, key and remembered hash beside the command) and the blocks
    // of the command's texts; the forms are counted where they are made.
    size_t bytes = HeapBlock(sizeof(TPreparedCommand) + 3 * sizeof(void *)) + GrowthOfBuckets(FCommands);
    for (const std::string *text : {&c.Condition, &c.Counter, &c.FirstBound, &c.LastBound, &c.Target,
                                    &c.Expression, &c.Coordinates, &c.SleepTime})
        bytes += TextHeap(*text);
    MeterPrepared(bytes, pos);
    return FCommands.emplace(key, std::move(entry)).first->second;
}

TPreparedCommand &TAlgorithmImpl::RememberedCommand(int pos, int limit, TPreparedCommand *&slot) {
    if (!slot) {
        slot = &PreparedCommand(pos, limit);
        return *slot;
    }
    if (FDepth + slot->ParseDepth > MaxDepth)
        ParseCommand(pos, limit);
    return *slot;
}

TPreparedCommand *TAlgorithmImpl::FindKept(int pos, int limit, TPreparedCommand **slot) {
    if (slot && *slot)
        return &PreparedCommand(pos, limit, *slot);
    if (FCommands.find(CommandKey(pos, limit)) == FCommands.end()) {
        if (FKeptBytes >= KeptLimit())
            return nullptr;
        if (FMet.empty())
            FMet.resize(FText.size() + 2);
        const size_t at = static_cast<size_t>(pos);
        if (at < FMet.size() && !FMet[at]) {
            FMet[at] = true;
            return nullptr;
        }
    }
    return slot ? &PreparedCommand(pos, limit, *slot) : &PreparedCommand(pos, limit);
}

void TAlgorithmImpl::MeterPrepared(size_t bytes, int position) {
    FKeptBytes += bytes;
    FMemory.Used += bytes;
    if (FMemory.Over())
        MemoryExceeded(position);
}

void TAlgorithmImpl::ClearPrepared() {
    FMet.clear();
    FMet.shrink_to_fit();
    FRunOnce = false;
    FKeptBytes = 0;
    FOnceBytes = 0; // the count of the bound starts anew with the next pass
    FOnceForms.clear();
    FOnceByReference.clear();
    FCommands.clear();
    FForms.clear();
    FFetched.clear();
    FStack.clear();
    FRefs.clear();
}
