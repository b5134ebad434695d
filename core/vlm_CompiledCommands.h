#pragma once
// A kept range of commands compiled to a flat list of nodes, for the walk nobody attends to
// (no trace, history, budget, step count, stop mark, watchpoint, handler before a command,
// debugging). The walk then runs each node's command straight from its entry: no search for
// the next command, no range limit, no announcement and no nesting or attendance test per
// command. Those tests are made once where the range is entered (at every turn of a loop),
// and the stop is looked at there and after every command that may call the host (a write,
// a read, a sleep, a loop). A range is compiled once the run met every command of it a second
// time (each is then kept); its nodes count against the kept program's budget.

#include <cstdint>
#include <memory>
#include <vector>

struct TPreparedCommand;

// What a node does with its command: an assignment by its direct ways first, an element
// assignment likewise, an if with its branches entered without the range's walk, a loop whose
// turns run its body's nodes, or anything else by the general dispatch (a write, a read, a
// sleep).
enum TCommandNodeKind : unsigned char { cnAssign, cnAssignElement, cnIf, cnFor, cnWhile, cnGeneral };

struct TCommandNode {
    TCommandNodeKind Kind;
    TPreparedCommand *Command;
};

struct TCompiledRange {
    std::vector<TCommandNode> Nodes;
    // How far below the range's own level the readings of its commands went (ParseDepth):
    // the range runs compiled only where that stays within the nesting limit.
    int Depth = 0;
};

// A body or an else branch of a command: its nodes once compiled, and how many times the run
// came to it before every command of it was kept. A branch whose commands are not all kept
// after MaxMisses runs stays with the general walk: past the kept program's budget they never
// will be.
constexpr unsigned char MaxMisses = 4;
struct TCompiledBranch {
    std::unique_ptr<TCompiledRange> Nodes;
    unsigned char Misses = 0;
};

// The bytes a compiled range of `nodes` nodes keeps, for the kept program's budget.
size_t CompiledBytes(size_t nodes);
