// Kept ranges compiled to nodes and the walk that runs them (vlm_CompiledCommands.h). A range
// runs compiled only where nobody attends to its commands, its readings stay within the
// nesting limit and the stop is not requested; anywhere else ExecuteRange walks it as before,
// which gives every result the compiled walk would give. The walk keeps what ExecuteRange
// keeps: the nesting level of the range (FDepth, which the expressions' own limit reads), the
// order of the commands, the error of a memory bound named at the command that met it, and the
// end of the pass when a command says so.

#include <algorithm>

#include "vlm_AlgorithmImpl.h"
#include "vlm_MemoryBound.h"

namespace {

TCommandNodeKind NodeKindOf(TCommandKind kind) {
    switch (kind) {
    case ckAssign:
        return cnAssign;
    case ckAssignElement:
        return cnAssignElement;
    case ckIf:
        return cnIf;
    case ckFor:
        return cnFor;
    case ckWhile:
        return cnWhile;
    default:
        return cnGeneral;
    }
}

} // namespace

size_t CompiledBytes(size_t nodes) {
    return HeapBlock(sizeof(TCompiledRange)) + HeapBlock(nodes * sizeof(TCommandNode));
}

// The chain of kept entries from `first` to the end of its range (ExecuteRange's walk ends
// there: at an end command or where the next command would start at `limit`), as nodes. A
// chain with a command not kept yet is left for the next run of the branch.
void TAlgorithmImpl::CompileBranch(TCompiledBranch &branch, int limit, TPreparedCommand *first) {
    if (branch.Nodes || FLiteralOnly || !first || branch.Misses >= MaxMisses)
        return;
    TCompiledRange range;
    for (TPreparedCommand *e = first;;) {
        range.Depth = std::max(range.Depth, e->ParseDepth);
        const TCommand &c = e->Command;
        if (c.Kind == ckEnd)
            break;
        range.Nodes.push_back({NodeKindOf(c.Kind), e});
        if (!(c.NextPos < limit))
            break;
        e = e->Next;
        if (!e) {
            ++branch.Misses;
            return;
        }
    }
    const size_t bytes = CompiledBytes(range.Nodes.size());
    if (FKeptBytes + bytes > KeptBudget(FText.size(), FMemory.Limit) || bytes > FMemory.Room()) {
        branch.Misses = MaxMisses; // the general walk needs nothing more
        return;
    }
    range.Nodes.shrink_to_fit();
    MeterPrepared(bytes, first->Command.Position);
    branch.Nodes = std::make_unique<TCompiledRange>(std::move(range));
}

bool TAlgorithmImpl::RunCompiledOnce(const TCompiledRange &nodes) {
    const TFlagScope body(FRunOnce, false);
    return RunCompiled(nodes);
}

bool TAlgorithmImpl::RunGeneralBranch(TCompiledBranch &branch, int start, int limit,
                                      TPreparedCommand **first) {
    ExecuteRange(start, limit, first);
    if (!branch.Nodes && branch.Misses < MaxMisses)
        CompileBranch(branch, limit, first ? *first : nullptr);
    return !FStopRequested.load(std::memory_order_relaxed);
}

// The nodes of a range in order. An assignment and an if call nobody outside the run, so the
// stop is looked at after the other commands and where a range is entered; whoever entered the
// range made sure that nobody attends.
bool TAlgorithmImpl::RunNodes(const TCompiledRange &range) {
    for (const TCommandNode &node : range.Nodes) {
        TPreparedCommand &e = *node.Command;
        try {
            switch (node.Kind) {
            case cnAssign:
                if (!AssignDirect(e))
                    AssignOther(e);
                break;
            case cnAssignElement:
                if (!AssignElementDirect(e) && !ExecuteCommand(e))
                    return false;
                break;
            case cnIf: {
                const TCommand &c = e.Command;
                if (Condition(e)) {
                    if (!RunBranch(e.Body, true, c.BodyStart, c.BodyEnd, &e.BodyFirst))
                        return false;
                } else if (c.ElseEnd > c.ElseStart &&
                           !RunBranch(e.Else, true, c.ElseStart, c.ElseEnd, &e.ElseFirst)) {
                    return false;
                }
                break;
            }
            case cnFor:
                if (!RunFor(e) || FStopRequested.load(std::memory_order_relaxed))
                    return false;
                break;
            case cnWhile:
                if (!RunWhile(e) || FStopRequested.load(std::memory_order_relaxed))
                    return false;
                break;
            case cnGeneral:
                if (!ExecuteCommand(e) || FStopRequested.load(std::memory_order_relaxed))
                    return false;
                break;
            }
        } catch (const EMemoryBound &) {
            MemoryExceeded(e.Command.Position);
        }
    }
    return true;
}
