// Running commands. ExecuteRange reads each command again with ParseCommand whenever it comes
// to it; Evaluate turns an expression of the source into the evaluator's internal form by
// replacing variables, elements, constants and function calls with the texts of their values.
// The prepared pass keeps a command from its second run on; while nobody attends to the
// commands (no trace, history, budget, count, stop mark, watchpoint or debugging), a chain of
// kept commands and a for loop's turns run without the announcements, which would only look at
// the stop, and a loop's body whose commands are all kept runs compiled to nodes
// (vlm_CompiledCommands.cpp). Order: value conversions, expressions and functions, coordinates
// and read, the commands.

#include <cmath>
#include <limits>
#include <memory>

#include "vlm_AlgorithmImpl.h"
#include "vlm_Encoding.h"
#include "vlm_Errors.h"
#include "vlm_Exceptions.h"
#include "vlm_Expressions.h"
#include "vlm_Utils.h"

namespace {

// The bytes of a write's parts with their forms' places.
size_t PartsBytes(const std::vector<TArgumentPart> &parts, const std::vector<TPreparedExpression *> &forms) {
    size_t bytes =
        HeapBlock(parts.capacity() * sizeof(TArgumentPart)) + HeapBlock(forms.capacity() * sizeof(void *));
    for (const TArgumentPart &part : parts)
        bytes += TextHeap(part.Text);
    return bytes;
}

// Bytes counted against the bound while something is under way, and given back after it.
struct TBytesHeld {
    TBytesHeld(TMemoryMeter &meter, size_t bytes) : Meter(meter), Bytes(bytes) { Meter.Used += Bytes; }
    ~TBytesHeld() { Meter.Used -= std::min(Meter.Used, Bytes); }
    TBytesHeld(const TBytesHeld &) = delete;
    TBytesHeld &operator=(const TBytesHeld &) = delete;
    TMemoryMeter &Meter;
    const size_t Bytes;
};

// --- Conversions used by conditions, bounds, functions and sleep ----------------------------
// Texts and truth values count as numbers and truth values by the operators' rules
// (NumberOfValue, TruthOfValue), so a value that works in "s * 2" works as a bound too.

std::string Shown(const Value &value) {
    return ValueToText(value);
}

bool TruthOfCondition(TAlgorithmImpl &a, const Value &value, int position) {
    bool truth;
    if (!TruthOfValue(value, truth))
        a.Fail(fkConditionNotTruth, {Shown(value)}, position);
    return truth;
}

enum TIntegerOutcome { ioOk, ioNotNumber, ioOutOfRange };

// A number rounded half to even, within 32 bits.
TIntegerOutcome ToInt32(const Value &value, int64_t &result) {
    Value number;
    if (!NumberOfValue(value, number))
        return ioNotNumber;
    if (number.IsInteger()) {
        result = number.AsInteger();
    } else {
        const double r = std::nearbyint(number.AsReal());
        if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0)
            return ioOutOfRange;
        result = static_cast<int64_t>(r);
    }
    if (result < std::numeric_limits<int32_t>::min() || result > std::numeric_limits<int32_t>::max())
        return ioOutOfRange;
    return ioOk;
}

int64_t LoopBound(TAlgorithmImpl &a, const Value &value, int position) {
    int64_t result;
    switch (ToInt32(value, result)) {
    case ioOk:
        return result;
    case ioOutOfRange:
        a.Fail(fkBoundOutOfRange, {Shown(value)}, position);
    case ioNotNumber:
        break;
    }
    a.Fail(fkBoundNotNumber, {Shown(value)}, position);
}

} // namespace

// ValueToText, with a shortcut for whole reals below 1E15, whose text is their digits.
std::string TextOfValue(const Value &value) {
    if (value.IsReal()) {
        const double r = value.AsReal();
        if (r != 0 && IsSmallWhole(r))
            return std::to_string(static_cast<int64_t>(r));
    } else if (value.IsInteger()) {
        return std::to_string(value.AsInteger());
    }
    return ValueToText(value);
}

namespace {

struct EFunctionFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double RealArgument(const Value &value) {
    Value number;
    if (!NumberOfValue(value, number))
        throw EFunctionFailure("not a number");
    return number.IsInteger() ? static_cast<double>(number.AsInteger()) : number.AsReal();
}

std::string RealResult(double r) {
    if (!std::isfinite(r))
        throw EFunctionFailure("no finite result");
    return ValueToText(Value(r));
}

std::string WithoutLineBreaks(const std::string &text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            result += ' ';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

// --- Expressions ----------------------------------------------------------------------------

namespace {

// Evaluate, EvaluateCoordinates and GetElement recurse once per nesting level of elements in
// coordinates; what only some words need is kept out of line so their frames stay small.

[[noreturn]] [[gnu::noinline]] void Raise(TAlgorithmImpl &a, TErrorCode code, int position) {
    a.RaiseError(code, {}, position);
}

[[noreturn]] [[gnu::noinline]] void Raise(TAlgorithmImpl &a, TErrorCode code, const std::string &argument,
                                          int position) {
    a.RaiseError(code, {argument}, position);
}

} // namespace

// A built-in function call at the word `name` of `text`; `pos` stands after the name and
// moves past the closing bracket. Returns the text of the result.
[[gnu::noinline]] std::string CallFunction(TAlgorithmImpl &a, const std::string &text, int reference,
                                           const std::string &name, int &pos, int namePos) {
    int argRef = 0;
    const std::string argument = a.CallArgument(text, reference - 1, pos, argRef);
    return ApplyFunction(a, text, name, argument, argRef, namePos);
}

std::string ApplyFunction(TAlgorithmImpl &a, const std::string &text, const std::string &name,
                          const std::string &argument, int argRef, int namePos) {
    const std::string lower = LowerCase1250(name);
    try {
        if (lower == "log") {
            std::vector<Value> values;
            for (const TArgumentPart &part : a.SplitArguments(argument, argRef))
                values.push_back(a.Evaluate(part.Text, part.Position));
            Value number;
            if (values.size() != 2 || !NumberOfValue(values[0], number) || !NumberOfValue(values[1], number))
                a.RaiseError(ecNumbersExpected, {"2"}, namePos);
            const double base = RealArgument(values[0]);
            const double x = RealArgument(values[1]);
            if (base <= 0 || x <= 0 || base == 1)
                throw EFunctionFailure("logarithm undefined");
            return RealResult(std::log(x) / std::log(base));
        }
        const Value value = a.Evaluate(argument, argRef);
        if (lower == "length")
            return std::to_string(ValueToText(value).size());
        if (lower == "ord") {
            const std::string s = ValueToText(value);
            if (s.empty())
                throw EFunctionFailure("ord of an empty text");
            return std::to_string(static_cast<unsigned char>(s[0]));
        }
        if (lower == "chr") {
            int64_t code;
            if (ToInt32(value, code) != ioOk)
                throw EFunctionFailure("no character code");
            return QuotedText(std::string(1, static_cast<char>(((code % 256) + 256) % 256)));
        }
        const double r = RealArgument(value);
        if (lower == "sin")
            return RealResult(std::sin(r));
        if (lower == "cos")
            return RealResult(std::cos(r));
        if (lower == "tan")
            return RealResult(std::tan(r));
        if (lower == "cot") {
            const double t = std::tan(r);
            if (t == 0)
                throw EFunctionFailure("cotangent of zero");
            return RealResult(1.0 / t);
        }
        throw EFunctionFailure("unknown function");
    } catch (const EPassFailure &) {
        throw;
    } catch (const std::exception &) {
        // Also after an error already reported for the argument: the user then sees both.
        a.RaiseError(ecExpressionFailed, {WithoutLineBreaks(text)}, namePos);
    }
}

// The text of a constant (pi, exp, random).
[[gnu::noinline]] std::string ConstantText(const std::string &word, std::mt19937_64 &random) {
    const std::string lower = LowerCase1250(word);
    if (lower == "pi")
        return ValueToText(Value(3.14159265358979323846));
    if (lower == "exp")
        return ValueToText(Value(std::exp(1.0)));
    std::uniform_int_distribution<int64_t> draw(0, 2147483646);
    return ValueToText(Value(static_cast<double>(draw(random)) / 2147483647.0));
}

[[gnu::noinline]] Value EvaluatorResult(TAlgorithmImpl &a, const std::string &out, int reference) {
    try {
        return EvaluateExpression(out);
    } catch (const EPlainError &e) {
        Raise(a, ecExpressionFailed, e.what(), reference);
    } catch (const EConvertError &e) {
        Raise(a, ecExpressionFailed, e.what(), reference);
    }
}

int CoordinateList(const std::string &text, int q, std::string &coordinates) {
    // Brackets counted character by character, as far as the text goes: a "]" inside a
    // string closes the list too.
    const int length = static_cast<int>(text.size());
    int depth = 1;
    int close = q;
    while (close <= length) {
        const char c = text[close - 1];
        if (c == '[')
            ++depth;
        else if (c == ']' && --depth == 0)
            break;
        ++close;
    }
    coordinates = text.substr(q - 1, std::max(0, std::min(close, length + 1) - q));
    return std::min(close, length) + 1;
}

TWordRole TAlgorithmImpl::RoleOf(const std::string &word, TWordKind kind) const {
    if (kind == wkTrue || kind == wkFalse || OperatorCodeOfWord(kind, word))
        return wrCode;
    if (kind == wkConstFunction)
        return wrConstant;
    if (kind == wkFunction)
        return wrFunction;
    if (IsAssignWord(word))
        return wrMisplaced;
    if (kind == wkOther && FKeyWords.CharClass(word[0]) == ccWordChar && !(word[0] >= '0' && word[0] <= '9'))
        return wrIdentifier;
    if (kind == wkString || kind == wkOther)
        return wrItself;
    return wrMisplaced;
}

std::string CodeOf(const std::string &word, TWordKind kind) {
    if (kind == wkTrue || kind == wkFalse)
        return kind == wkTrue ? "T" : "F";
    return std::string(1, OperatorCodeOfWord(kind, word));
}

std::string TAlgorithmImpl::CallArgument(const std::string &text, int base, int &pos, int &argRef) {
    int argStart = pos;
    int argEnd = 0;
    std::string argument = FindClosingBracket(text, base, argStart, argEnd);
    pos = argEnd;
    ReadWordAt(FKeyWords, text, pos, base); // the closing bracket
    argRef = base + argStart;
    return argument;
}

// The text of the variable or element named by the identifier `word` of `text`; `p` stands
// after the word and moves past the "]" of an element.
std::string TAlgorithmImpl::IdentifierText(const std::string &text, int reference, const std::string &word,
                                           int &p, int src) {
    const int base = reference - 1;
    Value value;
    int q = p;
    if (IsWord(ReadWordAt(FKeyWords, text, q, base), '[')) {
        std::string coordinates;
        p = CoordinateList(text, q, coordinates);
        GetElement(word, coordinates, base + q, prMustExist, vfQuoted, value);
    } else {
        GetVariable(word, src, value, vfQuoted, prMustExist);
    }
    return TextOfValue(value);
}

Value TAlgorithmImpl::Evaluate(const std::string &text, int reference) {
    if (FLiteralOnly)
        return EvaluateLiteral(text, reference);
    return EvaluateForm(*FormOf(text, reference));
}

Value TAlgorithmImpl::Evaluate(TPreparedExpression *&form, const std::string &text, int reference) {
    if (FLiteralOnly)
        return EvaluateLiteral(text, reference);
    if (!form)
        form = FormOf(text, reference);
    return EvaluateForm(*form);
}

Value TAlgorithmImpl::EvaluateLiteral(const std::string &text, int reference) {
    CheckNestingOf(text, reference);
    const TNesting nesting(*this, reference);
    return EvaluateText(text, reference);
}

Value TAlgorithmImpl::EvaluateText(const std::string &text, int reference) {
    CheckExpression(text, reference);
    const int base = reference - 1;
    std::string out;
    int p = 1;
    for (;;) {
        const std::string word = ReadWordAt(FKeyWords, text, p, base);
        if (word.empty())
            break;
        const int src = reference + (p - static_cast<int>(word.size())) - 1;
        const TWordKind kind = KindOf(word);
        if (!out.empty())
            out += ' ';
        switch (RoleOf(word, kind)) {
        case wrCode:
            out += CodeOf(word, kind);
            break;
        case wrConstant:
            out += ConstantText(word, FRandom);
            break;
        case wrFunction:
            out += CallFunction(*this, text, reference, word, p, src);
            break;
        case wrIdentifier:
            out += IdentifierText(text, reference, word, p, src);
            break;
        case wrItself:
            out += word;
            break;
        case wrMisplaced:
            Raise(*this, ecMissingOperator, src);
        }
    }
    if (out.empty())
        Raise(*this, ecMissingValue, reference);
    return EvaluatorResult(*this, out, reference);
}

// --- Coordinates and read -------------------------------------------------------------------

namespace {

[[gnu::noinline]] int32_t TextCoordinate(TAlgorithmImpl &a, const Value &value, int position) {
    const std::string text = value.IsNumber() ? TextOfValue(value) : std::string();
    int64_t number = 0;
    if (!IsIntegerText(text) || !TextToInt64(text, number) || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
        Raise(a, ecIntegerExpected, position);
    return static_cast<int32_t>(number);
}

} // namespace

// One coordinate: an integer number within 32 bits, else error 11 at the coordinate list.
// Numbers whose text is plain digits take the short way.
int32_t Coordinate(TAlgorithmImpl &a, const Value &value, int position) {
    int64_t whole;
    if (value.IsInteger()) {
        whole = value.AsInteger();
    } else if (value.IsReal() && IsSmallWhole(value.AsReal())) {
        whole = static_cast<int64_t>(value.AsReal());
    } else {
        return TextCoordinate(a, value, position);
    }
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        Raise(a, ecIntegerExpected, position);
    return static_cast<int32_t>(whole);
}

TArrayOfInteger TAlgorithmImpl::EvaluateCoordinates(const std::string &text, int position) {
    if (IsBlankText(text))
        Raise(*this, ecEmptyBrackets, "[]", position);
    TArrayOfInteger coords;
    for (const TArgumentPart &part : SplitArguments(text, position))
        coords.push_back(Coordinate(*this, Evaluate(part.Text, part.Position), position));
    return coords;
}

// The same, with the list split once per pass and each part's form kept.
TArrayOfInteger TAlgorithmImpl::EvaluateCoordinates(TPreparedCoordinates &prepared, bool &split,
                                                    const std::string &text, int position) {
    if (FLiteralOnly)
        return EvaluateCoordinates(text, position);
    if (!split) {
        if (IsBlankText(text))
            Raise(*this, ecEmptyBrackets, "[]", position);
        prepared.Parts = SplitArguments(text, position);
        prepared.Forms.assign(prepared.Parts.size(), nullptr);
        split = true;
    }
    TArrayOfInteger coords;
    coords.reserve(prepared.Parts.size());
    for (size_t i = 0; i < prepared.Parts.size(); ++i) {
        const TArgumentPart &part = prepared.Parts[i];
        int32_t coordinate;
        if (!PlainCoordinate(prepared.Forms[i], coordinate))
            coordinate = Coordinate(*this, Evaluate(prepared.Forms[i], part.Text, part.Position), position);
        coords.push_back(coordinate);
    }
    return coords;
}

void TAlgorithmImpl::ReadValue(const std::string &name, int position, const std::string &coordinates) {
    if (!Owner.OnReadValue)
        return;
    if (FCounts) [[unlikely]]
        ++FCounts->Reads;
    Value value;
    if (coordinates.empty()) {
        GetVariable(name, position, value, vfStored, prMayBeMissing);
        FlushDisplay();
        Deliver([&] { Owner.OnReadValue(Owner, name, value); });
        if (FRecording) {
            FHistory->Read(name, {}, value);
            CheckRecording();
        }
        SetVariable(name, value, position);
        return;
    }
    GetElement(name, coordinates, position, prMayBeMissing, vfStored, value);
    const TArrayOfInteger coords = EvaluateCoordinates(coordinates, position);
    const std::string decimal = JoinCoordinates(coords, ", ");
    const std::string shownName = name + "[" + decimal + "]";
    FlushDisplay();
    Deliver([&] { Owner.OnReadValue(Owner, shownName, value); });
    if (FRecording) {
        FHistory->Read(name, coords, value);
        CheckRecording();
    }
    SetElement(name, decimal, value, position, position);
}

// --- The commands ---------------------------------------------------------------------------

// Announces a command (or a further iteration of a loop at its loop command) and pauses there
// in debug mode; false when the pass must end. AnnounceCommand comes here when anything
// attends to the commands.
bool TAlgorithmImpl::AnnounceAttended(int position) {
    if (FCounts) [[unlikely]]
        ++FCounts->Commands;
    if (FBudgeted)
        SpendCommand();
    if (FHistory)
        RecordStep(position);
    if (!Owner.StopMarks && !Owner.OnBeforeDoCommand && FMode != mdDebug)
        return !FStopRequested;
    CheckStopMark(position);
    BeforeCommand(position);
    if (FStopRequested)
        return false;
    DebugStep(position);
    return !FStopRequested;
}

void TAlgorithmImpl::RecordStep(int position) {
    if (!FRecording) {
        FHistory->Step(0); // counted, no longer recorded
        return;
    }
    const TStepPlace &place = PlaceOfPosition(position);
    FHistory->Step(place.Line, place.Column);
}

const TAlgorithmImpl::TStepPlace &TAlgorithmImpl::PlaceOfPosition(int position) {
    TStepPlace &known = FStepLines[static_cast<unsigned>(position) & (FStepLines.size() - 1)];
    if (known.Position != position) {
        known.Position = position;
        PosToLineCol(position, known.Line, known.Column);
    }
    return known;
}

void TAlgorithmImpl::SpendCommand() {
    if (FCommandsLeft == 0)
        throw EPassFailure("the run used up its budget of " + std::to_string(Owner.CommandBudget) +
                           " commands");
    --FCommandsLeft;
}

void TAlgorithmImpl::ExecuteRange(int start, int limit, TPreparedCommand **first) {
    if (FRunOnce) [[unlikely]] {
        // The commands of a body decide for themselves whether they run once.
        const TFlagScope body(FRunOnce, false);
        ExecuteRange(start, limit, first);
        return;
    }
    const TNesting nesting(*this, start);
    if (limit < 1)
        Fail(fkNoCommand, {}, start);
    // Every turn of a loop comes here: with its first command kept and nobody attending, its
    // chain runs at once.
    TPreparedCommand *e = first ? *first : nullptr;
    if (e && FDepth + e->ParseDepth <= MaxDepth && !FStopRequested && CommandsUnattended()) [[likely]] {
        int pos;
        TPreparedCommand **slot;
        if (RunUnattended(e, limit, pos, slot) == wkNotKept)
            WalkRange(pos, limit, slot);
        return;
    }
    WalkRange(start, limit, first);
}

// ExecuteRange's walk from the command at `pos` (`slot` remembers its entry), its nesting
// counted: every command announced, kept from its second run on.
void TAlgorithmImpl::WalkRange(int pos, int limit, TPreparedCommand **slot) {
    for (;;) {
        if (FStopRequested)
            return;
        // The literal pass reads the command anew each time, and so does the prepared one the
        // first time it meets a command; that entry lives for this run of it.
        std::unique_ptr<TPreparedCommand> once;
        TPreparedCommand *e = FLiteralOnly ? nullptr : KeptCommand(pos, limit, slot);
        if (e) {
            slot = &e->Next;
        } else {
            once = std::make_unique<TPreparedCommand>();
            once->Command = ParseCommand(pos, limit);
            e = once.get();
            slot = nullptr;
        }
        if (!once && CommandsUnattended()) {
            // A kept command with nobody attending: the chain of kept commands runs from here
            // without the announcements, and the walk goes on where it meets one not kept.
            if (RunUnattended(e, limit, pos, slot) == wkRangeDone)
                return;
            continue;
        }
        const TCommand &c = e->Command;
        if (FStopRequested || c.Kind == ckEnd)
            return;
        if (!AnnounceCommand(c.Position))
            return;
        try {
            if (!(once && !FLiteralOnly ? ExecuteOnce(*e) : ExecuteCommand(*e)))
                return;
        } catch (const EMemoryBound &) {
            MemoryExceeded(c.Position);
        }
        if (WatchpointsSet()) [[unlikely]]
            CheckWatchpoints(c.Position);
        pos = c.NextPos;
        if (FStopRequested || !(pos < limit))
            return;
    }
}

// The kept chain from `e` while nothing attends to the commands: each announcement would only
// look at the stop, which is looked at between every two commands all the same. Whether anyone
// attends is looked at again where a range begins and at every turn of a loop (its
// announcement), so a stop mark set during the run takes effect at the latest there. Gives
// wkNotKept, with `pos` and `slot` at that command, when the next command is not kept yet.
TAlgorithmImpl::TWalkEnd TAlgorithmImpl::RunUnattended(TPreparedCommand *e, int limit, int &pos,
                                                       TPreparedCommand **&slot) {
    for (;;) {
        const TCommand &c = e->Command;
        if (c.Kind == ckEnd)
            return wkRangeDone;
        try {
            if (c.Kind == ckAssign) {
                // The commonest commands, without the dispatch.
                if (!AssignDirect(*e))
                    AssignOther(*e);
            } else if (c.Kind == ckAssignElement && AssignElementDirect(*e)) {
            } else if (!ExecuteCommand(*e))
                return wkRangeDone;
        } catch (const EMemoryBound &) {
            MemoryExceeded(c.Position);
        }
        pos = c.NextPos;
        if (FStopRequested || !(pos < limit))
            return wkRangeDone;
        TPreparedCommand *next = e->Next;
        if (!next || FDepth + next->ParseDepth > MaxDepth) {
            slot = &e->Next;
            return wkNotKept;
        }
        e = next;
    }
}

// A condition's truth from its value (Condition, where the stores do not give it at once).
bool TAlgorithmImpl::ConditionByValue(TPreparedCommand &e) {
    const TCommand &c = e.Command;
    return TruthOfCondition(*this, Evaluate(e.Condition, c.Condition, c.ConditionPos), c.ConditionPos);
}

namespace {

// Whether a text may be read as a number when it is stored (NormalizeValue): only one that
// begins with a digit, a sign or a point.
bool MayBeNumberText(char first) {
    return (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.';
}

} // namespace

// A text sum of two texts into a variable that holds a text, with nobody told of the change
// (r := t[i] + r, t := t + u): the variable grows in place, its new block counted against the
// bound before it changes. False, with nothing changed, where the general steps must do it
// (an operand no text, a result that may be stored as a number).
bool TAlgorithmImpl::AssignText(TPreparedCommand &e) {
    TPreparedExpression *form = e.Expression;
    if (!e.Target || !form || !form->TwoAdded || FLiteralOnly || !e.Target->Val.IsText() ||
        VariableEventsWanted())
        return false;
    const TNesting nesting(*this, form->Reference); // as the expression's evaluation counts it
    std::string_view left, right;
    if (!DirectText(form->Holes[0], left) || !DirectText(form->Holes[1], right))
        return false;
    std::string &target = e.Target->Val.Text();
    const size_t length = left.size() + right.size();
    if (length == 0 || MayBeNumberText(left.empty() ? right[0] : left[0]))
        return false;
    // Either operand may lie in the target itself: each is copied out where that matters.
    const bool appended = left.data() == target.data() && left.size() == target.size();
    const bool prepended = !appended && right.data() == target.data() && right.size() == target.size();
    const char *targetBegin = target.data(), *targetEnd = targetBegin + target.size();
    const auto inside = [&](std::string_view part) {
        return !part.empty() && part.data() >= targetBegin && part.data() < targetEnd;
    };
    if ((!appended && !prepended) || (appended && inside(right)) || (prepended && inside(left)))
        return false;
    if (length > 65536 || length > target.capacity()) // most turns find room enough: no call
        GrowText(target, length);
    if (appended)
        target.append(right);
    else
        target.insert(0, left);
    return true;
}

// Room in `target` for a text of `length` bytes, its new block counted against the bound
// before the text changes.
void TAlgorithmImpl::GrowText(std::string &target, size_t length) {
    if (length > 65536)
        CheckTextRoom(length);
    if (length > target.capacity()) {
        const size_t before = TextHeap(target);
        target.reserve(std::max(length, 2 * target.capacity()));
        FMemory.Used = FMemory.Used + TextHeap(target) - before;
        if (FMemory.Over())
            throw EMemoryBound{}; // the variable holds its text as before
    }
}

// A variable that holds a text plus a function's result into that variable, with nobody told
// of the change (t := t + chr(c)): the call is made once, where the general steps make it
// (after the variable, which it cannot change, is read), and a text result is appended in
// place. Any other result goes on by the general steps from the two values already fetched, so
// nothing is called twice. False, with nothing done, where the general steps must do all.
bool TAlgorithmImpl::AssignCallText(TPreparedCommand &e) {
    TPreparedExpression *form = e.Expression;
    if (!e.Target || !form || !form->CallAdded || FLiteralOnly || form->Holes[0].Slot != e.Target ||
        !e.Target->Val.IsText() || e.Target->Val.AsText().empty() || VariableEventsWanted())
        return false;
    Value result;
    {
        const TNesting nesting(*this, form->Reference); // as the expression's evaluation counts it
        Value call = FetchHole(*form, form->Holes[1]);
        std::string &target = e.Target->Val.Text();
        if (!call.AsText().empty() && !MayBeNumberText(target[0])) {
            const Value operand = OperandOfText(call.AsText());
            if (operand.IsText() && !operand.AsText().empty()) {
                const std::string &tail = operand.AsText();
                GrowText(target, target.size() + tail.size());
                target.append(tail);
                return true;
            }
        }
        const size_t fetched = FFetched.size();
        FFetched.push_back(e.Target->Val);
        FFetched.push_back(std::move(call));
        result = EvaluateFetched(*form, fetched);
    }
    const TCommand &c = e.Command;
    AssignVariable(e.Target, c.Target, std::move(result), c.ExpressionPos);
    return true;
}

// An element of one or two coordinates given a plain number, with nobody told of the change
// (p[j] := 0, a[j + 1] := a[j], m[i, j] := i * j): the coordinates and the number straight from
// the stores, stored without a coordinate list. Reading them changes nothing, so their order
// does not show. False, with nothing changed, where SetElement must do it (a coordinate or a
// number that is not plain, a scalar of the array's name, a listener).
bool TAlgorithmImpl::AssignElementDirect(TPreparedCommand &e) {
    TPreparedExpression *form = e.Expression;
    TPreparedCoordinates &prepared = e.Coordinates;
    const size_t count = e.CoordinatesSplit ? prepared.Parts.size() : 0;
    if (!form || FLiteralOnly || (count != 1 && count != 2))
        return false;
    const bool constant = form->Holes.empty() && form->Program.size() == 1 && form->Constants[0].IsNumber();
    if (!form->Direct && !constant)
        return false;
    const TCommand &c = e.Command;
    int32_t coordinate, second = 0;
    if (!PlainCoordinate(prepared.Forms[0], coordinate) ||
        (count == 2 && !PlainCoordinate(prepared.Forms[1], second)) ||
        ShadowingVariable(e.Element, c.Target) || ArrayEventsWanted())
        return false;
    TNumber result;
    {
        const TNesting nesting(*this, form->Reference);
        if (constant) {
            const Value &number = form->Constants[0];
            result = number.IsInteger() ? TNumber{true, number.AsInteger(), 0.0}
                                        : TNumber{false, 0, number.AsReal()};
        } else if (!RunDirect(*form, result)) {
            return false;
        }
    }
    try {
        TArrayStore &array = *ArrayOf(e.Element, true);
        // A slot that holds no text takes the number in place: one of the dense store's filled
        // range or the next above it, or a table's (made when missing).
        TCompactValue *slot = nullptr;
        if (count == 2)
            slot = &array.Many.PlacePair(coordinate, second, FMemory);
        else if (!(slot = array.One.Place(coordinate)))
            slot = array.One.PlaceNext(coordinate);
        if (slot && slot->RawKind() != vkText) {
            if (form->PlainResult == okTruth)
                slot->SetBoolean(result.i != 0);
            else if (result.isInt)
                slot->SetInteger(result.i);
            else
                slot->SetReal(result.r);
        } else {
            const Value value = constant ? form->Constants[0] : ValueOfPlain(result, form->PlainResult);
            if (slot)
                slot->Set(value, FMemory);
            else
                array.One.Set(coordinate, value, FMemory);
        }
    } catch (const std::bad_alloc &) {
        RaiseError(ecOutOfMemory, {}, c.CoordinatesStart);
    } catch (const std::exception &) {
        RaiseError(ecUnknownError, {}, c.CoordinatesStart);
    }
    return true;
}

void TAlgorithmImpl::Assign(TPreparedCommand &e) {
    if (!AssignDirect(e))
        AssignOther(e);
}

// An assignment that is not a plain number straight into its variable.
void TAlgorithmImpl::AssignOther(TPreparedCommand &e) {
    if (AssignText(e) || AssignCallText(e))
        return;
    const TCommand &c = e.Command;
    AssignVariable(e.Target, c.Target, Evaluate(e.Expression, c.Expression, c.ExpressionPos),
                   c.ExpressionPos);
}

// ExecuteCommand for a command met the first time: the forms it makes go when it is done.
bool TAlgorithmImpl::ExecuteOnce(TPreparedCommand &e) {
    const size_t kept = FOnceForms.size();
    bool goOn;
    {
        const TFlagScope once(FRunOnce, true);
        goOn = ExecuteCommand(e);
    }
    DropOnceForms(kept);
    return goOn;
}

// A for loop: its bounds evaluated once, the first before the second; its counter moved and
// the loop announced again before every further turn. Whether anyone attends is looked at once
// per turn, right before the body.
bool TAlgorithmImpl::RunFor(TPreparedCommand &e) {
    int64_t counter, last;
    if (!ForStart(e, counter, last))
        return false;
    return ForTurns(e, counter, last, CommandsUnattended());
}

bool TAlgorithmImpl::ForStart(TPreparedCommand &e, int64_t &counter, int64_t &last) {
    const TCommand &c = e.Command;
    counter = LoopBound(*this, Evaluate(e.FirstBound, c.FirstBound, c.FirstBoundPos), c.FirstBoundPos);
    last = LoopBound(*this, Evaluate(e.LastBound, c.LastBound, c.LastBoundPos), c.LastBoundPos);
    AssignVariable(e.Target, c.Counter, Value(counter), c.CounterPos);
    return !(WatchpointsSet() && !WatchpointsAllow(c.Position));
}

bool TAlgorithmImpl::ForTurns(TPreparedCommand &e, int64_t counter, int64_t last, bool quiet) {
    const TCommand &c = e.Command;
    // The loop met the first time has made its forms; its body's commands decide for
    // themselves whether they run once.
    const TFlagScope turns(FRunOnce, false);
    while (counter <= last) {
        if (!RunBranch(e.Body, quiet, c.BodyStart, c.BodyEnd, &e.BodyFirst))
            return false;
        if (ForNext(e, counter, last, quiet) == ltStop)
            return false;
    }
    return true;
}

TAlgorithmImpl::TLoopTurn TAlgorithmImpl::ForNextAttended(TPreparedCommand &e, int64_t &counter, int64_t last,
                                                          bool &quiet) {
    const TCommand &c = e.Command;
    // A stop inside the body ends the run here, before the next iteration is announced or the
    // counter moves.
    if (FStopRequested)
        return ltStop;
    ++counter;
    // The counter moves before the loop's command is announced again (the events keep that
    // order); its record belongs to the loop's line all the same.
    if (FRecording) [[unlikely]]
        FHistory->ChangesBelongTo(LineOfPosition(c.Position));
    if (e.Target && !FLiteralOnly && !e.Target->Val.IsText() && !VariableEventsWanted())
        e.Target->Val.SetInteger(counter); // what AssignVariable does when nobody listens
    else
        AssignVariable(e.Target, c.Counter, Value(counter), c.CounterPos);
    if (WatchpointsSet() && !WatchpointsAllow(c.Position)) [[unlikely]]
        return ltStop;
    if (!AnnounceCommand(c.Position))
        return ltStop;
    quiet = CommandsUnattended(); // the announcement may have paused
    return counter <= last ? ltNext : ltDone;
}

// A while loop, announced again before every further turn.
bool TAlgorithmImpl::RunWhile(TPreparedCommand &e) {
    return WhileTurns(e, CommandsUnattended());
}

bool TAlgorithmImpl::WhileTurns(TPreparedCommand &e, bool quiet) {
    const TCommand &c = e.Command;
    while (Condition(e)) {
        if (!RunBranch(e.Body, quiet, c.BodyStart, c.BodyEnd, &e.BodyFirst))
            return false;
        if (WhileNext(e, quiet) == ltStop)
            return false;
    }
    return true;
}

// Runs one announced command; false when the pass must end where it stands.
bool TAlgorithmImpl::ExecuteCommand(TPreparedCommand &e) {
    const TCommand &c = e.Command;
    switch (c.Kind) {
    case ckIf:
        if (Condition(e))
            RunBranch(e.Body, CommandsUnattended(), c.BodyStart, c.BodyEnd, &e.BodyFirst);
        else if (c.ElseEnd > c.ElseStart)
            RunBranch(e.Else, CommandsUnattended(), c.ElseStart, c.ElseEnd, &e.ElseFirst);
        break;
    case ckFor:
        return RunFor(e);
    case ckWhile:
        return RunWhile(e);
    case ckRead:
        FReadCommandPosition = c.Position;
        ReadValue(c.Target, c.TargetPos, c.Coordinates);
        break;
    case ckWrite: {
        std::string output;
        if (c.ArgumentsEnd > c.ArgumentsStart) {
            if (!e.WriteSplit) {
                e.WriteParts = BuildWriteText(c.ArgumentsStart, c.ArgumentsEnd, pbWithinBound);
                e.WriteForms.assign(e.WriteParts.size(), nullptr);
                e.WriteSplit = !FLiteralOnly;
            }
            // The parts count while they are evaluated: a write of millions of them holds
            // them and their forms at once.
            const TBytesHeld held(FMemory, PartsBytes(e.WriteParts, e.WriteForms));
            if (FMemory.Over())
                MemoryExceeded(c.Position);
            for (size_t i = 0; i < e.WriteParts.size(); ++i)
                output +=
                    TextOfValue(Evaluate(e.WriteForms[i], e.WriteParts[i].Text, e.WriteParts[i].Position));
        }
        NotifyWrite(output);
        break;
    }
    case ckSleep: {
        const Value time = Evaluate(e.SleepTime, c.SleepTime, c.ArgumentsStart);
        if (!time.IsNumber())
            RaiseError(ecIntegerExpected, {}, c.ArgumentsStart);
        double ms = time.IsInteger() ? static_cast<double>(time.AsInteger()) : std::nearbyint(time.AsReal());
        if (!(ms > 0))
            ms = 0;
        SleepFor(static_cast<int64_t>(std::min(ms, 1e12)));
        break;
    }
    case ckAssign:
        Assign(e);
        break;
    case ckAssignElement:
        SetElement(e.Element, c.Target, e.Coordinates, e.CoordinatesSplit, c.Coordinates,
                   Evaluate(e.Expression, c.Expression, c.ExpressionPos), c.CoordinatesStart,
                   c.ExpressionPos);
        break;
    default:
        break;
    }
    return true;
}
