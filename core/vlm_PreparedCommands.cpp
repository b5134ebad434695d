// The commands of a pass, read once. ParseCommand reads a command from the text; a run comes
// to the same command again and again (every iteration of a loop), and the text and the
// keywords cannot change during a pass, so the first successful reading of (position,
// limit) is kept for the rest of the pass. A reading that fails is never kept: its error
// ends the pass where and when the literal reading would raise it.

#include <algorithm>

#include "vlm_AlgorithmImpl.h"

namespace {

uint64_t CommandKey(int pos, int limit) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(pos)) << 32) | static_cast<uint32_t>(limit);
}

} // namespace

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

void TAlgorithmImpl::ClearPrepared() {
    FCommands.clear();
    FForms.clear();
    FFetched.clear();
    FStack.clear();
    FRefs.clear();
}
