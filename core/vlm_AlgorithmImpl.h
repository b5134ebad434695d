#pragma once
// The inside of the algorithm component, shared by its source files: vlm_Algorithm.cpp (the
// public face, handing every call over), vlm_Compiler.cpp (the commands read from the text,
// the check pass), vlm_CheckedCommands.cpp (the tree of the checked commands),
// vlm_Execution.cpp (running commands), vlm_PreparedCommands.cpp and
// vlm_PreparedExpressions.cpp (the form a run reads once per pass), vlm_CompiledCommands.cpp
// (kept loop bodies as lists of nodes), vlm_Variables.cpp (scalars, arrays),
// vlm_WatchEvaluation.cpp (the watches), vlm_ExportTree.cpp (the export's tree, read along the
// checked ranges), vlm_AlgorithmThread.cpp (the worker, the gate, event delivery,
// Execute/Stop/Continue, the wait for a pass's end). The literal engine's expression evaluator,
// vlm_Expressions.cpp, needs nothing from here. Nothing here is public: hosts see only
// vlm_Algorithm.h.

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "vlm_Algorithm.h"
#include "vlm_CheckedCommands.h"
#include "vlm_CompiledCommands.h"
#include "vlm_DisplayQueue.h"
#include "vlm_ErrorCodes.h"
#include "vlm_Errors.h"
#include "vlm_Exceptions.h"
#include "vlm_HashedArray.h"
#include "vlm_PreparedExpression.h"
#include "vlm_RunHistory.h"
#include "vlm_StepCounts.h"
#include "vlm_Watches.h"

enum TCommandKind : unsigned char {
    ckIf,
    ckFor,
    ckWhile,
    ckRead,
    ckWrite,
    ckSleep,
    ckAssign,
    ckAssignElement,
    ckEnd
};

// One command as read from the text. Positions are 1-based positions in the source; the
// fields a kind does not use keep their defaults.
struct TCommand {
    TCommandKind Kind = ckEnd;
    int Position = -1; // its first word
    int NextPos = -1;  // where the command after it begins

    // if and while: the condition.
    std::string Condition;
    int ConditionPos = -1;
    // if, for and while: the body; if: the else branch, none when ElseEnd <= ElseStart.
    int BodyStart = -1, BodyEnd = -1;
    int ElseStart = -1, ElseEnd = -1;
    // for: the counter and the two bounds.
    std::string Counter;
    int CounterPos = -1;
    std::string FirstBound, LastBound;
    int FirstBoundPos = -1, LastBoundPos = -1;
    // read and the assignments: the target, the value assigned, and for an element the
    // coordinate list between its brackets (CoordinatesStart after "[", CoordinatesEnd at "]").
    std::string Target;
    int TargetPos = -1;
    std::string Expression;
    int ExpressionPos = -1;
    std::string Coordinates;
    int CoordinatesStart = -1, CoordinatesEnd = -1;
    // write and sleep: what stands between the brackets (ArgumentsStart after "(",
    // ArgumentsEnd at ")"); sleep keeps its text.
    int ArgumentsStart = -1, ArgumentsEnd = -1;
    std::string SleepTime;
};

// What a word of an expression stands for when the expression is evaluated: a code of the
// evaluator (true, false, an operator word), a constant (pi, exp, random), a function call, a
// variable or element, itself (a number, a string, a symbol), or nothing it may stand for.
enum TWordRole : unsigned char { wrCode, wrConstant, wrFunction, wrIdentifier, wrItself, wrMisplaced };

// What a pass does, and whether its status event was already sent.
enum TPassKind : unsigned char { pkCheck, pkRun };
enum TPassStart : unsigned char { psChangeStatus, psStatusAlreadyRunning };
// Whether a missing variable or element is an error, and whether a text comes back as it is
// stored or in the quoted internal form of the evaluator.
enum TPresence : unsigned char { prMayBeMissing, prMustExist };
enum TValueForm : unsigned char { vfStored, vfQuoted };

// Why a pass ends outside the catalogue (vlm_Errors.h).
enum TFailureKind : int;

// A pass that ends for a reason outside the error catalogue: no error event, but the reason
// is kept for LastFailure.
struct EPassFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A check that the host stopped (it lets the host's events through between commands): it ends
// as failed, so no partial CommandLines survive, but it is no failure to report.
struct EPassStopped {};

// Raised instead of an error while an expression is prepared: the form then stays literal,
// and the literal path raises the error when it meets it.
struct EPrepareAbort {};

// Raised instead of an error while a watch is evaluated: the message becomes the watch's text.
struct EWatchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A command with what its runs keep of it for the rest of the pass: the forms of its
// expressions and coordinates, its write parts, and the store of the variable it assigns.
struct TPreparedCommand {
    TCommand Command;
    int ParseDepth = 0; // nesting levels its parse went below its own
    TPreparedExpression *Condition = nullptr, *FirstBound = nullptr, *LastBound = nullptr,
                        *Expression = nullptr, *SleepTime = nullptr;
    TPreparedCoordinates Coordinates;
    bool CoordinatesSplit = false;
    std::vector<TArgumentPart> WriteParts; // counted against the bound while the write runs
    std::vector<TPreparedExpression *> WriteForms;
    bool WriteSplit = false;
    TVariable *Target = nullptr; // an assignment's variable or a for loop's counter
    TElementName Element;        // an element assignment's array
    // The entries that follow it: the next command of its range, and the first commands of
    // its body and else branch, once met.
    TPreparedCommand *Next = nullptr, *BodyFirst = nullptr, *ElseFirst = nullptr;
    // Its body and else branch compiled to nodes once every command of them is kept.
    TCompiledBranch Body, Else;
    // A for loop whose body runs inside a compiled body: its counter and last value meanwhile.
    int64_t Counter = 0, Last = 0;
};

struct TVariable {
    std::string Name; // the spelling of the first assignment
    Value Val;
};

// ReadWord (comments skipped) on any text whose first character stands at source position
// base + 1. A position before the text ends the pass: only a body without a command leads
// there.
std::string ReadWordAt(const TKeyWords &keyWords, const std::string &text, int &pos, int base);
bool IsBlankText(const std::string &text);
// Word tests for the hot paths: no call into the library for a one-character compare.
inline bool IsWord(const std::string &word, char c) {
    return word.size() == 1 && word[0] == c;
}
inline bool IsAssignWord(const std::string &word) {
    return word.size() == 2 && word[0] == ':' && word[1] == '=';
}
std::string JoinCoordinates(const TArrayOfInteger &coords, const char *separator);

// What the kept commands of a pass may take of a run's memory bound `limit` for a text of
// `textBytes`: enough for any teaching algorithm (16 MiB, or 16 bytes per byte of text), never
// more than half the bound, so that the values keep the rest.
size_t KeptBudget(size_t textBytes, size_t limit);

// Sets a flag for a scope and puts back what it was.
struct TFlagScope {
    bool &Flag;
    const bool Before;
    TFlagScope(bool &flag, bool value) : Flag(flag), Before(flag) { Flag = value; }
    ~TFlagScope() { Flag = Before; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;
};

class TAlgorithmImpl;
// What the literal path substitutes for a value, a built-in function call and a constant
// (vlm_Execution.cpp); the prepared path rebuilds the literal text from the same.
std::string TextOfValue(const Value &value);
std::string CallFunction(TAlgorithmImpl &a, const std::string &text, int reference, const std::string &name,
                         int &pos, int namePos);
// The same for a call whose argument text and its position are known.
std::string ApplyFunction(TAlgorithmImpl &a, const std::string &text, const std::string &name,
                          const std::string &argument, int argRef, int namePos);
std::string ConstantText(const std::string &word, std::mt19937_64 &random);
Value EvaluatorResult(TAlgorithmImpl &a, const std::string &out, int reference);
// The coordinate list of an element in an expression's `text`, from `q` (just after its "[")
// to its "]"; returns the position after that "]".
int CoordinateList(const std::string &text, int q, std::string &coordinates);
// The evaluator's code of a word of role wrCode.
std::string CodeOf(const std::string &word, TWordKind kind);
// Whether a real is whole and below 1E15 in magnitude, so that its text is its plain digits
// (tested without a call into the maths library: this lies on every evaluation's path).
inline bool IsSmallWhole(double r) {
    return r > -1e15 && r < 1e15 && r == static_cast<double>(static_cast<int64_t>(r));
}
// A coordinate's value as a 32-bit integer, else error 11 at `position`.
int32_t Coordinate(TAlgorithmImpl &a, const Value &value, int position);

// Where the lines of a text break, for turning positions into line and column quickly.
struct TLineTable {
    std::vector<int> CarriageReturns; // positions of every CR
    std::vector<int> LineBreaks;      // where each break stands: its CR, or the LF after it
    void Build(const std::string &text);
    void LineCol(int length, int position, int &line, int &column) const;
};

class TAlgorithmImpl {
public:
    TAlgorithmImpl(TAlgorithm &owner, const std::string &name, TCatalogueStart catalogues);
    ~TAlgorithmImpl() = default;

    // Ends the worker; called by the owner's destructor before anything is freed.
    void Shutdown();

    // --- public operations (vlm_AlgorithmThread.cpp)
    void Execute();
    void Stop();
    void Continue();
    // Waits until no pass is active or released (vlm_Algorithm.h: RunToEnd).
    TRunWait WaitForPassEnd(const TRunWaitBounds &bounds);
    std::vector<int> CommandLines() const;
    std::shared_ptr<const TCheckedAlgorithm> CheckedCommands() const;
    std::string LastFailure() const;

    // --- compiler (vlm_Compiler.cpp)
    void PosToLineCol(int position, int &line, int &column) const;
    [[noreturn]] void RaiseError(TErrorCode code, const TArrayOfString &arguments, int position);
    // Ends the pass outside the catalogue with the reason of `kind`, naming the line of
    // `position` (EPassFailure, whose text LastFailure keeps).
    [[noreturn]] void Fail(TFailureKind kind, const TArrayOfString &arguments, int position);
    [[noreturn]] void NestedTooDeeply(int position);
    // The run would go beyond its memory bound at the command at `position`.
    [[noreturn]] void MemoryExceeded(int position);
    // Ends the pass when the calls and elements of an expression's text nest deeper than the
    // levels left, before anything of it is evaluated.
    void CheckNestingOf(const std::string &text, int reference);
    std::string NextWord(int &pos);
    std::string ReadExpression(int &pos, int &reference);
    std::string FindClosingBracket(const std::string &text, int base, int &pos, int &endPos);
    TWordRole RoleOf(const std::string &word, TWordKind kind) const;
    // The argument of a call in `text` whose name ends at `pos`: its text and, in `argRef`,
    // its source position; `pos` moves past the closing bracket.
    std::string CallArgument(const std::string &text, int base, int &pos, int &argRef);
    void ReadBody(int &start, int &limit, int &next);
    void ReadBlock(int beginPos, int &start, int &limit, int &next);
    TCommand ParseCommand(int pos, int limit);
    std::vector<TArgumentPart> SplitArguments(const std::string &text, int position);
    // A write's parts; within the bound (a check's or a run's), more of them than the bound
    // leaves room for end the pass at the part that went over it.
    std::vector<TArgumentPart> BuildWriteText(int from, int to, TPartsBound bound = pbFree);
    void CheckExpression(const std::string &text, int position);
    void CheckRange(int start, int limit);
    // The commands the check pass met, in the order it met them, and the tree made of them
    // once the check succeeded (vlm_CheckedCommands.cpp).
    // once the check succeeded (vlm_CheckedCommands.cpp). The order and the tree count their
    // bytes against the kept program's budget; past it the tree is teTooLarge and empty.
    // FTreeBytes is what the tree alone takes, counted in every run while the tree is kept.
    std::vector<TCommand> FCheckedOrder;
    size_t FCheckedBytes = 0;
    size_t FTreeBytes = 0;
    TTreeExtent FCheckedExtent = teWhole;
    void KeepChecked(const TCommand &c);
    std::shared_ptr<const TCheckedAlgorithm> BuildCheckedTree() const;

    // --- execution (vlm_Execution.cpp)
    // With no budget, history, step count, stop mark, handler or stepping, a command pays nothing for its
    // announcement but these tests, inline on every command's path.
    bool AnnounceCommand(int position) {
        if (!FBudgeted && !FHistory && !FCounts && !Owner.StopMarks && !Owner.OnBeforeDoCommand &&
            FMode != mdDebug) [[likely]]
            return !FStopRequested;
        return AnnounceAttended(position);
    }
    bool AnnounceAttended(int position);
    // Whether a command's announcement and the watchpoints after it would do nothing but look
    // at the stop: the quiet run of the CLI and of the grading.
    bool CommandsUnattended() const {
        return !FBudgeted && !FHistory && !FCounts && !Owner.StopMarks && !Owner.OnBeforeDoCommand &&
               FMode != mdDebug && !WatchpointsSet();
    }
    enum TWalkEnd : unsigned char { wkRangeDone, wkNotKept };
    TWalkEnd RunUnattended(TPreparedCommand *e, int limit, int &pos, TPreparedCommand **&slot);
    // The history's step for the command at `position` (only with a history).
    [[gnu::noinline]] void RecordStep(int position);
    // The line and column of a command's position, through a small cache (only with a
    // history).
    struct TStepPlace {
        int Position = -1;
        int Line = 0, Column = 0;
    };
    const TStepPlace &PlaceOfPosition(int position);
    int LineOfPosition(int position) { return PlaceOfPosition(position).Line; }
    // `first` (null for none) remembers the entry of the range's first command.
    void ExecuteRange(int start, int limit, TPreparedCommand **first = nullptr);
    [[gnu::noinline]] void WalkRange(int pos, int limit, TPreparedCommand **slot);
    bool ExecuteCommand(TPreparedCommand &e);
    // A loop's body, or an if's branch from the general walk: its nodes where nobody attends
    // (`quiet`, looked at by the caller right before), else ExecuteRange, after which the body
    // is compiled once every command of it is kept. False when the pass must end.
    bool RunBranch(TCompiledBranch &branch, bool quiet, int start, int limit, TPreparedCommand **first) {
        if (quiet && RunsCompiled(branch)) [[likely]] {
            const bool goOn = FRunOnce ? RunCompiledOnce(*branch.Nodes) : RunNodes(*branch.Nodes);
            if (branch.Nodes->Stale) [[unlikely]]
                CompileBranch(branch, limit, first ? *first : nullptr);
            return goOn;
        }
        return RunGeneralBranch(branch, start, limit, first);
    }
    // Whether a body runs by its nodes now: it has them, they stay within the nesting limit,
    // and the stop is not requested (ExecuteRange's tests at its entry).
    bool RunsCompiled(const TCompiledBranch &branch) const {
        const TCompiledRange *nodes = branch.Nodes.get();
        return nodes && FDepth + 1 + nodes->Depth <= MaxDepth &&
               !FStopRequested.load(std::memory_order_relaxed);
    }
    // The same for a body of a command met the first time (a loop run once), whose own
    // commands are kept: they run as such.
    [[gnu::noinline]] bool RunCompiledOnce(TCompiledRange &range);
    [[gnu::noinline]] bool RunGeneralBranch(TCompiledBranch &branch, int start, int limit,
                                            TPreparedCommand **first);
    // The nodes of a body, one level below the caller's, where RunsCompiled allowed it.
    bool RunNodes(TCompiledRange &range);
    // A branch of an if inside a compiled body that is left to the general walk.
    [[gnu::noinline]] bool RunBranchOutside(TCompiledRange &range, int start, int limit,
                                            TPreparedCommand **first);
    // The loops, from ExecuteCommand and from a compiled body. A for loop's start (its bounds
    // and its counter), its turns from a given counter, and what follows a turn's body; a
    // compiled body that holds a loop's body runs the same steps around it.
    enum TLoopTurn : unsigned char { ltNext, ltDone, ltStop };
    bool RunFor(TPreparedCommand &e);
    bool ForStart(TPreparedCommand &e, int64_t &counter, int64_t &last);
    bool ForTurns(TPreparedCommand &e, int64_t counter, int64_t last, bool quiet);
    // After a turn's body: moves the counter (in place where nobody attends or listens) and
    // announces the next turn; `quiet` tells whether anyone attends to it.
    TLoopTurn ForNext(TPreparedCommand &e, int64_t &counter, int64_t last, bool &quiet) {
        quiet = CommandsUnattended();
        if (e.Target && !FLiteralOnly && quiet && !VariableEventsWanted()) [[likely]] {
            if (FStopRequested.load(std::memory_order_relaxed))
                return ltStop;
            if (!e.Target->Val.IsText() && counter < last) {
                e.Target->Val.SetInteger(++counter);
                return ltNext;
            }
        }
        return ForNextAttended(e, counter, last, quiet);
    }
    [[gnu::noinline]] TLoopTurn ForNextAttended(TPreparedCommand &e, int64_t &counter, int64_t last,
                                                bool &quiet);
    bool RunWhile(TPreparedCommand &e);
    bool WhileTurns(TPreparedCommand &e, bool quiet);
    // After a turn's body: the stop (it ends the run before the condition is evaluated again),
    // and the next turn's announcement where anyone attends.
    TLoopTurn WhileNext(TPreparedCommand &e, bool &quiet) {
        if (FStopRequested.load(std::memory_order_relaxed))
            return ltStop;
        quiet = CommandsUnattended();
        if (!quiet) [[unlikely]] {
            if (!AnnounceCommand(e.Command.Position))
                return ltStop;
            quiet = CommandsUnattended();
        }
        return ltNext;
    }
    // Compiles the body from `first` to `limit` (again when it is stale).
    void CompileBranch(TCompiledBranch &branch, int limit, TPreparedCommand *first);
    bool AppendChain(std::vector<TCommandNode> &nodes, TPreparedCommand *first, int limit, int level,
                     int &depth);
    void AppendIf(std::vector<TCommandNode> &nodes, TPreparedCommand &e, int level, int &depth);
    void AppendLoop(std::vector<TCommandNode> &nodes, TPreparedCommand &e, int level, int &depth);
    bool ExecuteOnce(TPreparedCommand &e);
    // The truth of an if's or a while's condition.
    bool Condition(TPreparedCommand &e) {
        bool truth;
        if (DirectTruth(e.Condition, truth))
            return truth;
        return ConditionByValue(e);
    }
    [[gnu::noinline]] bool ConditionByValue(TPreparedCommand &e);
    void Assign(TPreparedCommand &e);
    [[gnu::noinline]] void AssignOther(TPreparedCommand &e);
    // An assignment of a plain number to a variable found before that holds no text, with
    // nobody told of the change: the result goes into the variable as it is computed. False,
    // with nothing changed, where AssignVariable must do it. The tests inline, so that an
    // assignment of a text pays nothing more for them.
    bool AssignDirect(TPreparedCommand &e) {
        const TPreparedExpression *form = e.Expression;
        if (!e.Target || !form || !form->Direct || FLiteralOnly || e.Target->Val.IsText() ||
            VariableEventsWanted())
            return false;
        return AssignInPlace(e);
    }
    bool AssignInPlace(TPreparedCommand &e);
    bool AssignText(TPreparedCommand &e);
    bool AssignCallText(TPreparedCommand &e);
    void GrowText(std::string &target, size_t length);
    bool AssignElementDirect(TPreparedCommand &e);
    // An expression's value, by its prepared form unless the pass is literal.
    Value Evaluate(const std::string &text, int reference);
    Value Evaluate(TPreparedExpression *&form, const std::string &text, int reference);
    // The literal path: the expression's text with every value substituted, handed to the
    // evaluator. EvaluateText leaves the nesting count to its caller.
    Value EvaluateLiteral(const std::string &text, int reference);
    Value EvaluateText(const std::string &text, int reference);
    std::string IdentifierText(const std::string &text, int reference, const std::string &word, int &p,
                               int src);
    TArrayOfInteger EvaluateCoordinates(const std::string &text, int position);
    TArrayOfInteger EvaluateCoordinates(TPreparedCoordinates &prepared, bool &split, const std::string &text,
                                        int position);

    // --- the prepared form (vlm_PreparedCommands.cpp, vlm_PreparedExpressions.cpp)
    // The command at (pos, limit), parsed by ParseCommand on its first use in the pass.
    TPreparedCommand &PreparedCommand(int pos, int limit);
    // The same through a remembered entry (`slot`), filled on the first call.
    TPreparedCommand &PreparedCommand(int pos, int limit, TPreparedCommand *&slot) {
        if (slot && FDepth + slot->ParseDepth <= MaxDepth)
            return *slot; // every iteration of a loop comes this way
        return RememberedCommand(pos, limit, slot);
    }
    TPreparedCommand &RememberedCommand(int pos, int limit, TPreparedCommand *&slot);
    // The kept entry of the command at (pos, limit), through `slot` when given; null the first
    // time a command at `pos` comes in the pass: it is then run once from a reading of its own
    // (ExecuteRange), and kept from its second time on.
    TPreparedCommand *KeptCommand(int pos, int limit, TPreparedCommand **slot) {
        if (slot && *slot && FDepth + (*slot)->ParseDepth <= MaxDepth)
            return *slot; // every iteration of a loop comes this way
        return FindKept(pos, limit, slot);
    }
    TPreparedCommand *FindKept(int pos, int limit, TPreparedCommand **slot);
    TPreparedExpression *FormOf(const std::string &text, int reference);
    void Prepare(TPreparedExpression &form);
    Value EvaluateForm(TPreparedExpression &form);
    Value FetchHole(TPreparedExpression &form, THole &hole);
    // A coordinate's value straight from its variables where the form allows (the usual j
    // and j + 1 first); false, with nothing changed, where Evaluate and Coordinate must give it.
    bool PlainCoordinate(const TPreparedExpression *form, int32_t &coordinate) {
        if (!form || !form->Plain || FDepth >= MaxDepth)
            return false;
        const TVariable *slot = form->VariableAndOffset ? form->Holes[0].Slot : nullptr;
        // A whole real within 32 bits (what arithmetic leaves in a variable) counts as its integer.
        if (slot && slot->Val.IsReal() && slot->Val.AsReal() >= INT32_MIN &&
            slot->Val.AsReal() <= INT32_MAX &&
            slot->Val.AsReal() == static_cast<double>(static_cast<int32_t>(slot->Val.AsReal()))) {
            const int64_t sum = static_cast<int64_t>(static_cast<int32_t>(slot->Val.AsReal())) + form->Offset;
            if (sum >= INT32_MIN && sum <= INT32_MAX) {
                if (FDepth >= FPeakDepth)
                    FPeakDepth = FDepth + 1;
                coordinate = static_cast<int32_t>(sum);
                return true;
            }
        }
        if (slot && slot->Val.IsInteger()) {
            // Within 32 bits the evaluator's real sum is exact: the integer sum is the same number.
            const int64_t variable = slot->Val.AsInteger();
            const int64_t sum =
                variable >= INT32_MIN && variable <= INT32_MAX ? variable + form->Offset : INT64_MAX;
            if (sum >= INT32_MIN && sum <= INT32_MAX) {
                if (FDepth >= FPeakDepth)
                    FPeakDepth = FDepth + 1;
                coordinate = static_cast<int32_t>(sum);
                return true;
            }
        }
        return OtherCoordinate(form, coordinate);
    }
    bool OtherCoordinate(const TPreparedExpression *form, int32_t &coordinate);
    [[gnu::noinline]] bool ProgramCoordinate(const TPreparedExpression *form, int32_t &coordinate);
    bool DirectOperand(THole &hole, double &real);
    bool DirectText(THole &hole, std::string_view &text);
    [[gnu::noinline]] bool OtherOperand(THole &hole, double &real);
    bool RunDirect(TPreparedExpression &form, TNumber &result);
    bool RunDirectHere(TPreparedExpression &form, TNumber &result); // inline in its own file
    bool ElementOperand(const TDirectNode &node, double &real);
    bool NodeOperand(const TDirectNode &node, double &real);
    bool RunChain(const TDirectNode *node, const TDirectNode *end, TNumber &result);
    [[gnu::noinline]] bool CompileNodes(TPreparedExpression &form);
    [[gnu::noinline]] bool RunTwoChains(TPreparedExpression &form, TNumber &result);
    [[gnu::noinline]] bool RunDirectLoop(TPreparedExpression &form, TNumber &result);
    // A condition's truth straight from the stores; false where Evaluate must give it. The
    // tests inline, the rest (TruthInPlace) beside RunDirect.
    bool DirectTruth(TPreparedExpression *form, bool &truth) {
        if (!form || !form->Direct || form->PlainResult != okTruth || FLiteralOnly)
            return false;
        return TruthInPlace(*form, truth);
    }
    bool TruthInPlace(TPreparedExpression &form, bool &truth);
    Value Rebuilt(TPreparedExpression &form, size_t fetched);
    Value EvaluateFetched(TPreparedExpression &form, size_t fetched);
    bool InSlots(const TPreparedExpression &form) const;
    // `consume`: the values are the fetched copies, which the program may take over.
    Value RunProgram(const TPreparedExpression &form, size_t refs, size_t fetched, bool consume);
    void ClearPrepared();
    void ReadValue(const std::string &name, int position, const std::string &coordinates);
    // The read command that runs, for ReadCommandLine; written by the worker before it
    // delivers OnReadValue, read inside that event.
    int FReadCommandPosition = 0;

    // --- variables (vlm_Variables.cpp)
    void SetVariable(const std::string &name, const Value &value, int position);
    // SetVariable through a store found once: `slot` is filled on the first assignment.
    void AssignVariable(TVariable *&slot, const std::string &name, Value value, int position);
    TVariable *FindVariable(const std::string &name);
    bool GetVariable(const std::string &name, int position, Value &value, TValueForm form,
                     TPresence presence);
    void SetElement(const std::string &name, const std::string &coordinateText, const Value &value,
                    int coordinatePosition, int expressionPosition);
    void SetElement(TElementName &element, const std::string &name, TPreparedCoordinates &prepared,
                    bool &split, const std::string &coordinateText, const Value &value,
                    int coordinatePosition, int expressionPosition);
    void StoreElement(TElementName &element, const std::string &name, const TArrayOfInteger &coords,
                      const Value &stored, int coordinatePosition, int expressionPosition);
    bool GetElement(const std::string &name, const std::string &coordinateText, int position,
                    TPresence presence, TValueForm form, Value &value);
    bool FindElement(const std::string &name, const TArrayOfInteger &coords, int position, TPresence presence,
                     TValueForm form, Value &value);
    bool FindElement(TElementName &element, const std::string &name, const TArrayOfInteger &coords,
                     int position, TPresence presence, TValueForm form, Value &value);
    // The variable of the name when there is one (the reference is then character access).
    // Both answer from what the reference remembers inline: they lie on every element's path.
    TVariable *ShadowingVariable(TElementName &element, const std::string &name) {
        if (element.Scalar)
            return element.Scalar;
        return element.VariablesChecked == FVariables.size() ? nullptr : FindShadowingVariable(element, name);
    }
    TArrayStore *ArrayOf(TElementName &element, bool create) {
        return element.Array ? element.Array : FindArray(element, create);
    }
    TVariable *FindShadowingVariable(TElementName &element, const std::string &name);
    TArrayStore *FindArray(TElementName &element, bool create);
    void SetInArray(TArrayStore &array, const TArrayOfInteger &coords, const Value &stored,
                    int coordinatePosition);
    void ClearVariables();
    void ClearElements();
    // Counts the change of a variable's value from `old` to `now` (a text's block); ends the
    // pass through EMemoryBound when that goes beyond the bound.
    void MeterValue(const Value &old, const Value &now);

    // --- worker side (vlm_AlgorithmThread.cpp)
    bool RunPass(TPassKind kind, TPassStart start);
    void BeforeCommand(int position);
    void DebugStep(int position);
    [[noreturn]] void ReportError(const std::string &message, int code, int position);
    void NotifyWrite(const std::string &text);
    void NotifyVarValue(const std::string &name, const Value &value);
    void NotifyVarArray(const std::string &name, const TArrayOfInteger &coords, const Value &value);
    // Whether NotifyVarArray may tell anyone: without, an element needs no coordinate list.
    // Checked inline on the hot path; a queue set on a run off the worker only costs the list.
    bool ArrayEventsWanted() const {
        return FRecording || FCounts ||
               (FMode != mdControl && (Owner.DisplayQueue || Owner.OnVarArrayChange));
    }
    // Whether NotifyVarValue would tell anyone; checked inline on the hot path.
    bool VariableEventsWanted() const {
        return FRecording || (FMode != mdControl && (Owner.DisplayQueue || Owner.OnVarValueChange));
    }
    // The history of the run pass under way (TAlgorithm::History); null in a check. The
    // Notify functions record into it whatever the mode, so it misses no change.
    TRunHistory *FHistory = nullptr;
    // Whether changes still go into it: once it stops at its bound, the run goes on as fast
    // as without one (its steps are still counted).
    bool FRecording = false;
    // The counts of the run pass under way (TAlgorithm::Counts); null in a check.
    TStepCounts *FCounts = nullptr;
    // After a change went into the history: whether it has just stopped.
    void CheckRecording() { FRecording = !FHistory->Truncated(); }
    // The places of the commands the history met lately, by position (a loop's commands come
    // again and again), found by the position's low bits.
    std::array<TStepPlace, 256> FStepLines{};
    void SleepFor(int64_t milliseconds);
    // Waits until the host has applied every display event of the pass so far; ends the
    // pass when the host failed to apply one or went away. Nothing without a display queue.
    void FlushDisplay();
    // The stop marks' say on the coming command: mdDebug when its line is marked.
    void CheckStopMark(int position);

    // --- watches (vlm_WatchEvaluation.cpp)
    // Whether a command that may change a value must be followed by CheckWatchpoints.
    bool WatchpointsSet() const { return Owner.Watches && Owner.Watches->HasWatchpoints(); }
    // Evaluates the watchpoints after the command at `position`; pauses after it when one fires.
    void CheckWatchpoints(int position);
    // The same; false when the pass must end (stopped during the pause).
    bool WatchpointsAllow(int position) {
        CheckWatchpoints(position);
        return !FStopRequested;
    }
    // Evaluates every watch and hands the results to the host's list.
    void RefreshWatches();
    // On the host's thread, while the run is paused: RefreshWatches; false when not paused.
    bool EvaluateWatchesNow();
    // On a component that runs nothing (TAlgorithm::WatchesAfter): loads `state` into its
    // tables and evaluates every watch there.
    std::vector<TWatchResult> WatchesIn(const THistoryState &state, const std::vector<TWatchEntry> &watches);
    // `withText`: the value's text into the result too (an error's message always).
    void EvaluateWatch(const std::string &text, bool mayDraw, TWatchResult &result, Value &value,
                       bool withText);
    void TakeWatchList();
    int FWatching = 0; // inside EvaluateWatch: errors become the watch's text

    // WordKind, remembered for the words of one pass: the keyword set cannot change during a
    // pass, and a run classifies the same few words millions of times.
    TWordKind KindOf(const std::string &word);

    // Sets the text of the coming pass and the tables PosToLineCol works from.
    void SetText(std::string text);
    std::string JoinedAlgoritmus() const;
    // What the pass holds from its start, taken on the host's thread when it was asked for:
    // AlgorithmFootprint of its text, and in a run the checked tree. More than the bound ends the
    // pass at once; a text past the bound is not even joined.
    size_t FHeldBytes = 0;
    // What the kept commands and the checked tree may take: KeptBudget of what the text
    // leaves of the bound.
    size_t KeptLimit() const {
        return KeptBudget(FText.size(), FMemory.Limit - std::min(FHeldBytes, FMemory.Limit));
    }
    const std::string &Text() const { return FText; }

    // Nesting of bodies, expressions and coordinates, counted so that an absurdly deep text
    // ends the pass instead of the stack.
    int FDepth = 0;
    int FPeakDepth = 0; // the deepest FDepth since PreparedCommand last looked
    static constexpr int MaxDepth = 2000;
    struct TNesting {
        TAlgorithmImpl &A;
        // `position` is where the level begins, named in the reason when it is one too many.
        TNesting(TAlgorithmImpl &a, int position) : A(a) {
            if (++A.FDepth > MaxDepth) {
                --A.FDepth;
                A.NestedTooDeeply(position);
            }
            if (A.FDepth > A.FPeakDepth)
                A.FPeakDepth = A.FDepth;
        }
        ~TNesting() { --A.FDepth; }
        TNesting(const TNesting &) = delete;
        TNesting &operator=(const TNesting &) = delete;
    };

    TAlgorithm &Owner;
    std::string FName;
    // The pass reads FKeyWords and FPassErrorTexts, copies of the host's keyword set and of
    // the error catalogue taken on the host's thread when a pass starts (TakePassSettings).
    // The host may change its own ones at any time, also during a paused or running pass:
    // that pass goes on with what it started with, and the next one takes the new ones.
    TKeyWords FKeyWords;
    TKeyWords FHostKeyWords;
    TErrorTexts FPassErrorTexts;
    std::atomic<TMode> FMode{mdControl};
    std::atomic<TRunStatus> FStatus{rsIdle};
    std::atomic<bool> FStopRequested{false};
    std::atomic<bool> FTerminate{false};
    std::mt19937_64 FRandom;
    // What the variables and elements of the pass take, and the bound (vlm_MemoryBound.h).
    TMemoryMeter FMemory;
    // The literal path alone for this pass (TAlgorithm::Engine), the reference the prepared
    // form is compared with.
    bool FLiteralOnly = false;
    int FPreparing = 0; // inside Prepare: errors abort the preparation instead
    // The command budget of this run (TAlgorithm::CommandBudget): whether it has one, and
    // how many announcements are left.
    bool FBudgeted = false;
    uint64_t FCommandsLeft = 0;
    // Counts one announcement against the budget; ends the pass when none is left.
    void SpendCommand();

private:
    void WorkerBody();
    void ChangeStatus(TRunStatus status);
    void NotifyStatus();
    // Runs a handler call on the host's thread (through Synchronize when on the worker) and
    // waits for it; a failure inside the handler or a cancelled delivery ends the pass.
    void Deliver(const std::function<void()> &call);
    // The display queue when the worker runs a pass with one; null on any other thread.
    TDisplayQueue *DisplayQueue() const { return OnWorker() ? Owner.DisplayQueue : nullptr; }
    static void ThrowDisplayOutcome(TDisplayWait outcome, TDisplayQueue &queue);
    bool OnWorker() const { return std::this_thread::get_id() == FWorkerId; }
    void SetLastFailure(const std::string &reason);
    void AddCommandLine(int position);
    // On the host's thread, while no pass is active.
    void TakePassSettings();

    // The text of the current pass (positions are 1-based into it) and where its lines break.
    std::string FText;
    TLineTable FLines;

    // Variables and arrays keyed by the upper-case name.
    std::unordered_map<std::string, TVariable> FVariables;
    std::unordered_map<std::string, TArrayStore> FArrays;
    std::unordered_map<std::string, TWordKind> FKindCache;
    // The prepared form of the pass: commands keyed by (position, limit), expressions by
    // their reference (a few texts may share one), and the value stacks of EvaluateForm.
    std::unordered_map<uint64_t, TPreparedCommand> FCommands;
    std::unordered_map<int, std::vector<std::unique_ptr<TPreparedExpression>>> FForms;
    // A long algorithm runs most of its commands once: a command and its forms are kept from
    // its second run on. FMet marks the positions of the commands met so far; FRunOnce is set
    // while a command met the first time evaluates, whose new forms go to FOnceForms and are
    // dropped when it is done. What is kept is counted against the memory bound.
    std::vector<bool> FMet;
    bool FRunOnce = false;
    std::vector<std::unique_ptr<TPreparedExpression>> FOnceForms;
    std::unordered_multimap<int, size_t> FOnceByReference; // reference -> index in FOnceForms
    size_t FOnceBytes = 0;                                 // counted against the bound
    size_t OnceFormBytes(const TPreparedExpression &form) const;
    void DropOnceForms(size_t kept);
    // Counts `bytes` of the prepared form against the bound; ends the pass at `position`
    // when they do not fit.
    void MeterPrepared(size_t bytes, int position);
    // The bytes of the kept program so far; no more commands are kept once they reach
    // KeptBudget.
    size_t FKeptBytes = 0;
    std::vector<Value> FFetched, FStack;
    std::vector<Value *> FRefs;               // the values of the holes of the program running
    std::array<signed char, 256> FCharKind{}; // one-character words; -1 when not yet known

    // The gate. Guarded by FMutex: FReleases, FPendingText, FPassActive, FHostThread,
    // FCommandLines, FChecked, FLastFailure. Status changes to rsPaused and rsIdle
    // happen under it together with clearing FReleases, so a release meant for an earlier
    // state can never wake a later wait.
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    int FReleases = 0;
    std::string FPendingText;
    bool FPassActive = false;
    std::thread::id FHostThread;
    std::vector<int> FCommandLines; // increasing
    std::shared_ptr<const TCheckedAlgorithm> FChecked;
    std::string FLastFailure;

    std::thread FWorker;
    std::thread::id FWorkerId;

    // The watch list as the pass last took it, with each watch's last result (the baseline of
    // its watchpoint) and whether its text may draw a random number.
    uint64_t FWatchVersion = 0;
    std::vector<TWatchEntry> FWatchEntries;
    std::vector<TWatchResult> FWatchLast; // a watchpoint's text is made only when it fires
    std::vector<Value> FWatchValues;
    TWatchResult FWatchResult; // scratch of CheckWatchpoints
    Value FWatchValue;
    std::vector<bool> FWatchDraws;
};
