#pragma once
// A kept loop body compiled to one flat list of nodes, for the walk nobody attends to (no
// trace, history, budget, step count, stop mark, watchpoint, handler before a command,
// debugging). The walk then runs each command straight from its entry: no search for the
// next command, no range limit, no announcement, and no nesting or attendance test per
// command. The branches of an if and the bodies of the loops inside lie in the same list, so
// entering and leaving them is a jump. The attendance is looked at where a body is entered and
// at every turn of every loop, and the stop there and after every command that may call the
// host (a write, a read, a sleep); where anyone attends, the loop goes on by the general walk. A body is
// compiled once the run met every command of it a second time (each is then kept); a branch not kept yet is
// left to the general walk and the body compiled again once it is. The nodes count against the kept program's
// budget.

#include <cstdint>
#include <memory>
#include <vector>

struct TPreparedCommand;

// What a node does with its command: an assignment by its direct ways first, an element
// assignment likewise, an if (it jumps to the branch taken), a loop whose turns run its body's
// own list, anything else by the general dispatch (a write, a read, a sleep); the end of a
// branch compiled here (it jumps past the if), and a branch left to the general walk (it runs
// it and jumps past the if). A loop whose body is compiled here too begins with its head (its
// start, the first turn's test) and ends with its back (what follows a turn's body, and the
// jump back to the body's first node).
enum TCommandNodeKind : unsigned char {
    cnAssign,
    cnAssignElement,
    cnIf,
    cnFor,
    cnWhile,
    cnGeneral,
    cnEndBranch,
    cnGeneralBody,
    cnGeneralElse,
    cnForHead,
    cnForBack,
    cnWhileHead,
    cnWhileBack
};

struct TCommandNode {
    TCommandNodeKind Kind;
    // cnIf: where its else branch begins (its end when it has none); the end of a branch: where
    // the if ends; a loop's back: its head.
    uint32_t Jump = 0;
    uint32_t End = 0; // cnIf and a loop's head and back: where it ends
    TPreparedCommand *Command = nullptr;
};

struct TCompiledRange {
    std::vector<TCommandNode> Nodes;
    // How far below the body's own level its branches and the readings of its commands
    // (ParseDepth) go: the body runs compiled only where that stays within the nesting limit.
    int Depth = 0;
    // A branch left to the general walk, or a loop's body run on its own, has every command
    // kept now: compile the body again.
    bool Stale = false;
    unsigned char Recompiles = 0;
};

// A loop's body (or an if's branch run from the general walk): its nodes once compiled, and
// how many times the run came to it before every command of it was kept. A body whose commands
// are not all kept after MaxMisses runs stays with the general walk: past the kept program's
// budget they never will be. A body is compiled again at most MaxRecompiles times.
constexpr unsigned char MaxMisses = 4;
constexpr unsigned char MaxRecompiles = 8;
struct TCompiledBranch {
    std::unique_ptr<TCompiledRange> Nodes;
    unsigned char Misses = 0;
};

// The bytes a compiled body of `nodes` nodes keeps, for the kept program's budget.
size_t CompiledBytes(size_t nodes);
