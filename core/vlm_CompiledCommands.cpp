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

// Appends the chain of kept entries from `first` to the end of its range (ExecuteRange's walk
// ends there: at an end command or where the next command would start at `limit`), `level`
// levels below the body's own; false where a command of it is not kept yet. `depth` takes the
// deepest level its readings and branches reach.
bool TAlgorithmImpl::AppendChain(std::vector<TCommandNode> &nodes, TPreparedCommand *first, int limit,
                                 int level, int &depth) {
    depth = std::max(depth, level);
    for (TPreparedCommand *e = first;;) {
        depth = std::max(depth, level + e->ParseDepth);
        const TCommand &c = e->Command;
        if (c.Kind == ckEnd)
            return true;
        if (c.Kind == ckIf)
            AppendIf(nodes, *e, level, depth);
        else if (c.Kind == ckFor || c.Kind == ckWhile)
            AppendLoop(nodes, *e, level, depth);
        else
            nodes.push_back({NodeKindOf(c.Kind), 0, 0, e});
        if (!(c.NextPos < limit))
            return true;
        e = e->Next;
        if (!e)
            return false;
    }
}

// An if and its branches: each branch whose commands are all kept lies right after it, one
// level down, and ends in a jump past the if; any other is a node that hands it to the
// general walk.
void TAlgorithmImpl::AppendIf(std::vector<TCommandNode> &nodes, TPreparedCommand &e, int level, int &depth) {
    const TCommand &c = e.Command;
    const size_t at = nodes.size();
    nodes.push_back({cnIf, 0, 0, &e});
    std::vector<size_t> exits;
    const auto branch = [&](TPreparedCommand *first, int limit, TCommandNodeKind outside) {
        const size_t mark = nodes.size();
        int reached = depth;
        if (first && AppendChain(nodes, first, limit, level + 1, reached)) {
            depth = reached;
            exits.push_back(nodes.size());
            nodes.push_back({cnEndBranch, 0, 0, &e});
        } else {
            nodes.resize(mark);
            exits.push_back(nodes.size());
            nodes.push_back({outside, 0, 0, &e});
        }
    };
    branch(e.BodyFirst, c.BodyEnd, cnGeneralBody);
    const bool hasElse = c.ElseEnd > c.ElseStart;
    const uint32_t elseAt = static_cast<uint32_t>(nodes.size());
    if (hasElse)
        branch(e.ElseFirst, c.ElseEnd, cnGeneralElse);
    const uint32_t end = static_cast<uint32_t>(nodes.size());
    nodes[at].Jump = hasElse ? elseAt : end;
    nodes[at].End = end;
    for (size_t exit : exits)
        nodes[exit].Jump = end;
}

// A loop whose body's commands are all kept: its head, its body one level down, its back;
// any other calls the loop, whose turns run its body's own list.
void TAlgorithmImpl::AppendLoop(std::vector<TCommandNode> &nodes, TPreparedCommand &e, int level,
                                int &depth) {
    const bool isFor = e.Command.Kind == ckFor;
    const size_t head = nodes.size();
    nodes.push_back({isFor ? cnForHead : cnWhileHead, 0, 0, &e});
    int reached = depth;
    if (!e.BodyFirst || !AppendChain(nodes, e.BodyFirst, e.Command.BodyEnd, level + 1, reached)) {
        nodes.resize(head);
        nodes.push_back({isFor ? cnFor : cnWhile, 0, 0, &e});
        return;
    }
    depth = reached;
    nodes.push_back({isFor ? cnForBack : cnWhileBack, static_cast<uint32_t>(head), 0, &e});
    const uint32_t end = static_cast<uint32_t>(nodes.size());
    nodes[head].End = end;
    nodes.back().End = end;
}

void TAlgorithmImpl::CompileBranch(TCompiledBranch &branch, int limit, TPreparedCommand *first) {
    TCompiledRange *old = branch.Nodes.get();
    if (old) {
        old->Stale = false;
        if (old->Recompiles >= MaxRecompiles)
            return;
    } else if (FLiteralOnly || !first || branch.Misses >= MaxMisses) {
        return;
    }
    TCompiledRange range;
    if (!AppendChain(range.Nodes, first, limit, 0, range.Depth)) {
        ++branch.Misses;
        return;
    }
    const size_t oldBytes = old ? CompiledBytes(old->Nodes.size()) : 0;
    const size_t bytes = CompiledBytes(range.Nodes.size());
    if (FKeptBytes - oldBytes + bytes > KeptBudget(FText.size(), FMemory.Limit) ||
        bytes > FMemory.Room() + oldBytes) {
        // The general walk, or the nodes as they are, need nothing more.
        branch.Misses = MaxMisses;
        if (old)
            old->Recompiles = MaxRecompiles;
        return;
    }
    range.Nodes.shrink_to_fit();
    range.Recompiles = old ? old->Recompiles + 1 : 0;
    FKeptBytes -= oldBytes;
    FMemory.Used -= oldBytes;
    MeterPrepared(bytes, first->Command.Position);
    branch.Nodes = std::make_unique<TCompiledRange>(std::move(range));
}

bool TAlgorithmImpl::RunCompiledOnce(TCompiledRange &range) {
    const TFlagScope body(FRunOnce, false);
    return RunNodes(range);
}

bool TAlgorithmImpl::RunGeneralBranch(TCompiledBranch &branch, int start, int limit,
                                      TPreparedCommand **first) {
    ExecuteRange(start, limit, first);
    if (!branch.Nodes && branch.Misses < MaxMisses)
        CompileBranch(branch, limit, first ? *first : nullptr);
    return !FStopRequested.load(std::memory_order_relaxed);
}

namespace {

// Whether every command of the range from `first` to `limit` is kept.
bool WholeChain(const TPreparedCommand *e, int limit) {
    for (; e; e = e->Next)
        if (e->Command.Kind == ckEnd || !(e->Command.NextPos < limit))
            return true;
    return false;
}

// Puts the nesting level back where a body's walk left it, also when an error ends it midway.
struct TDepthScope {
    int &Depth;
    const int Before;
    explicit TDepthScope(int &depth) : Depth(depth), Before(depth) {}
    ~TDepthScope() { Depth = Before; }
    TDepthScope(const TDepthScope &) = delete;
    TDepthScope &operator=(const TDepthScope &) = delete;
};

} // namespace

bool TAlgorithmImpl::RunBranchOutside(TCompiledRange &range, int start, int limit, TPreparedCommand **first) {
    ExecuteRange(start, limit, first);
    if (range.Recompiles < MaxRecompiles && first && WholeChain(*first, limit))
        range.Stale = true;
    return !FStopRequested.load(std::memory_order_relaxed);
}

// The nodes in order, a branch entered one level down. An assignment and an if call nobody
// outside the run, so the stop is looked at after the other commands and where a body is
// entered; whoever entered the body made sure that nobody attends.
bool TAlgorithmImpl::RunNodes(TCompiledRange &range) {
    const TDepthScope scope(FDepth);
    ++FDepth; // ExecuteRange's level, its limit tested by RunsCompiled
    const TCommandNode *const first = range.Nodes.data();
    const TCommandNode *const end = first + range.Nodes.size();
    for (const TCommandNode *node = first; node != end;) {
        TPreparedCommand &e = *node->Command;
        try {
            switch (node->Kind) {
            case cnAssign:
                if (!AssignDirect(e))
                    AssignOther(e);
                ++node;
                break;
            case cnAssignElement:
                if (!AssignElementDirect(e) && !ExecuteCommand(e))
                    return false;
                ++node;
                break;
            case cnIf:
                if (Condition(e)) {
                    ++node;
                } else if (node->Jump != node->End) {
                    node = first + node->Jump;
                } else {
                    node = first + node->End;
                    break;
                }
                if (node->Kind != cnGeneralBody && node->Kind != cnGeneralElse)
                    ++FDepth;
                break;
            case cnEndBranch:
                --FDepth;
                node = first + node->Jump;
                break;
            case cnGeneralBody: {
                const TCommand &c = e.Command;
                if (!RunBranchOutside(range, c.BodyStart, c.BodyEnd, &e.BodyFirst))
                    return false;
                node = first + node->Jump;
                break;
            }
            case cnGeneralElse: {
                const TCommand &c = e.Command;
                if (!RunBranchOutside(range, c.ElseStart, c.ElseEnd, &e.ElseFirst))
                    return false;
                node = first + node->Jump;
                break;
            }
            case cnFor:
            case cnWhile:
                if (!(node->Kind == cnFor ? RunFor(e) : RunWhile(e)) ||
                    FStopRequested.load(std::memory_order_relaxed))
                    return false;
                // Its body compiled on its own meanwhile: every command of it is kept, so the
                // body it stands in takes it in.
                if (e.Body.Nodes && range.Recompiles < MaxRecompiles) [[unlikely]]
                    range.Stale = true;
                ++node;
                break;
            case cnGeneral:
                if (!ExecuteCommand(e) || FStopRequested.load(std::memory_order_relaxed))
                    return false;
                ++node;
                break;
            // A loop's body here: its first turn entered from the head, every further one from
            // the back, where RunFor and RunWhile would run the body's own list. Where anyone
            // attends, the rest of the loop goes by ForTurns or WhileTurns.
            case cnForHead:
            case cnForBack: {
                bool quiet;
                if (node->Kind == cnForHead) {
                    if (!ForStart(e, e.Counter, e.Last))
                        return false;
                    quiet = CommandsUnattended();
                    if (e.Counter > e.Last) {
                        node = first + node->End;
                        break;
                    }
                } else {
                    --FDepth;
                    const TLoopTurn turn = ForNext(e, e.Counter, e.Last, quiet);
                    if (turn == ltStop)
                        return false;
                    if (turn == ltDone) {
                        node = first + node->End;
                        break;
                    }
                }
                if (!quiet || FStopRequested.load(std::memory_order_relaxed)) {
                    if (!ForTurns(e, e.Counter, e.Last, quiet) ||
                        FStopRequested.load(std::memory_order_relaxed))
                        return false;
                    node = first + node->End;
                    break;
                }
                ++FDepth;
                node = first + (node->Kind == cnForHead ? (node - first) : node->Jump) + 1;
                break;
            }
            case cnWhileHead:
            case cnWhileBack: {
                bool quiet;
                if (node->Kind == cnWhileHead) {
                    quiet = CommandsUnattended();
                } else {
                    --FDepth;
                    if (WhileNext(e, quiet) == ltStop)
                        return false;
                }
                if (!quiet) {
                    if (!WhileTurns(e, quiet) || FStopRequested.load(std::memory_order_relaxed))
                        return false;
                    node = first + node->End;
                    break;
                }
                if (!Condition(e)) {
                    node = first + node->End;
                    break;
                }
                if (FStopRequested.load(std::memory_order_relaxed))
                    return false;
                ++FDepth;
                node = first + (node->Kind == cnWhileHead ? (node - first) : node->Jump) + 1;
                break;
            }
            }
        } catch (const EMemoryBound &) {
            MemoryExceeded(e.Command.Position);
        }
    }
    return true;
}
