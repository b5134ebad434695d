// Preparing an expression and evaluating its prepared form (vlm_PreparedExpression.h).
// Order: finding forms, reading the words (the same loop as EvaluateText, recording instead
// of substituting), building the postfix program (the same steps as ToPostfix), and the
// evaluation: fetch every hole, then run the program, or rebuild the literal text where a
// value would not enter the evaluator as a plain operand. Among the evaluation, the direct ways read
// the stores without a value (RunDirect), beside what an assignment and a condition do once
// their inline tests allowed them (AssignInPlace, TruthInPlace), which take RunDirect in.

#include <algorithm>
#include <cmath>
#include <limits>

#include "vlm_AlgorithmImpl.h"
#include "vlm_Encoding.h"
#include "vlm_Exceptions.h"
#include "vlm_Expressions.h"
#include "vlm_Utils.h"

// --- Finding forms --------------------------------------------------------------------------

// A command run once gets forms of its own, dropped when it is done; a kept command's forms
// are kept and counted against the memory bound.
TPreparedExpression *TAlgorithmImpl::FormOf(const std::string &text, int reference) {
    if (FRunOnce) {
        // A loop run once evaluates its condition's calls again and again: their forms are
        // found by their reference among those of the commands under way (a write of a
        // million parts has a million of them, so not by looking through them all).
        const auto [first, last] = FOnceByReference.equal_range(reference);
        for (auto it = first; it != last; ++it)
            if (FOnceForms[it->second]->Text == text)
                return FOnceForms[it->second].get();
        CheckNestingOf(text, reference);
        auto form = std::make_unique<TPreparedExpression>();
        form->Text = text;
        form->Reference = reference;
        Prepare(*form);
        // Counted against the bound while the command runs, as kept forms are for the pass.
        const size_t bytes = OnceFormBytes(*form);
        FOnceBytes += bytes;
        FMemory.Used += bytes;
        if (FMemory.Over())
            MemoryExceeded(reference);
        FOnceForms.push_back(std::move(form));
        FOnceByReference.emplace(reference, FOnceForms.size() - 1);
        return FOnceForms.back().get();
    }
    const size_t buckets = GrowthOfBuckets(FForms);
    std::vector<std::unique_ptr<TPreparedExpression>> &forms = FForms[reference];
    for (const auto &form : forms)
        if (form->Text == text)
            return form.get();
    CheckNestingOf(text, reference);
    auto form = std::make_unique<TPreparedExpression>();
    form->Text = text;
    form->Reference = reference;
    Prepare(*form);
    MeterPrepared(buckets + (forms.empty() ? HeapBlock(4 * sizeof(void *) + sizeof(forms)) : 0) +
                      HeapBlock((forms.size() + 1) * sizeof(void *)) + FormBytes(*form),
                  reference);
    forms.push_back(std::move(form));
    return forms.back().get();
}

// A form of a command met the first time, with its entries in FOnceForms and its index.
size_t TAlgorithmImpl::OnceFormBytes(const TPreparedExpression &form) const {
    return FormBytes(form) + sizeof(std::unique_ptr<TPreparedExpression>) + HeapBlock(4 * sizeof(void *));
}

// Drops the forms of the commands met the first time from `kept` on, and their bytes.
void TAlgorithmImpl::DropOnceForms(size_t kept) {
    for (size_t k = FOnceForms.size(); k-- > kept;) {
        const auto [first, last] = FOnceByReference.equal_range(FOnceForms[k]->Reference);
        for (auto it = first; it != last; ++it)
            if (it->second == k) {
                FOnceByReference.erase(it);
                break;
            }
        const size_t bytes = OnceFormBytes(*FOnceForms[k]);
        FOnceBytes -= bytes;
        FMemory.Used -= bytes;
    }
    FOnceForms.resize(kept);
}

// --- Reading the words ----------------------------------------------------------------------

namespace {

template <class T> size_t VectorHeap(const std::vector<T> &v) {
    return HeapBlock(v.capacity() * sizeof(T));
}

} // namespace

// What a form keeps on the heap: itself, its texts and its tables (coordinate lists are
// counted as their forms are made).
size_t FormBytes(const TPreparedExpression &form) {
    size_t bytes = HeapBlock(sizeof(TPreparedExpression)) + TextHeap(form.Text) + VectorHeap(form.Pieces) +
                   VectorHeap(form.Holes) + VectorHeap(form.Constants) + VectorHeap(form.Program) +
                   VectorHeap(form.Nodes);
    for (const TPiece &piece : form.Pieces)
        bytes += TextHeap(piece.Text);
    for (const THole &hole : form.Holes)
        bytes += TextHeap(hole.Name) + TextHeap(hole.Coordinates) + TextHeap(hole.Argument);
    for (const Value &constant : form.Constants)
        bytes += constant.IsText() ? TextHeap(constant.AsText()) : 0;
    return bytes;
}

namespace {

struct TPreparing {
    int &Count;
    explicit TPreparing(int &count) : Count(count) { ++Count; }
    ~TPreparing() { --Count; }
    TPreparing(const TPreparing &) = delete;
    TPreparing &operator=(const TPreparing &) = delete;
};

bool IsConstantWord(const std::string &word) {
    const std::string lower = LowerCase1250(word);
    return lower == "pi" || lower == "exp";
}

THole NewHole(THoleKind kind, const std::string &name, int position) {
    THole hole;
    hole.Kind = kind;
    hole.Name = name;
    hole.Position = position;
    return hole;
}

// --- Building the program -------------------------------------------------------------------

bool IsOperatorCode(char c) {
    return OperatorPriority(c) != 0;
}

// ToPostfix over the pieces of a form: the fixed words are read by the evaluator's own
// reader, a hole stands for one operand. Whatever the literal path would treat in another
// way (two operands side by side, an ignored character, a bracket without its partner)
// aborts, and the form stays literal.
class TProgramBuilder {
public:
    explicit TProgramBuilder(TPreparedExpression &form) : F(form) {}

    void Build() {
        std::string segment;
        for (const TPiece &piece : F.Pieces) {
            if (piece.Hole < 0) {
                if (!segment.empty())
                    segment += ' ';
                segment += piece.Text;
                continue;
            }
            Segment(segment, true);
            segment.clear();
            Hole(piece.Hole);
        }
        Segment(segment, false);
        while (!FOperators.empty()) {
            if (FOperators.back() == '(')
                throw EPrepareAbort{};
            Emit(FOperators.back());
            FOperators.pop_back();
        }
        CheckDepth();
    }

private:
    TPreparedExpression &F;
    std::string FOperators; // the operator stack, top at the back
    bool FSignAllowed = true;
    bool FAfterOperand = false;
    char FSign = 0;

    void Emit(char op) { F.Program.push_back({skOperator, op, 0}); }

    void Operand(TStep step) {
        F.Program.push_back(step);
        FSignAllowed = false;
        FAfterOperand = true;
    }

    void Hole(int index) {
        if (FAfterOperand)
            throw EPrepareAbort{}; // side by side: a value's sign would become an operator
        F.Holes[index].Sign = FSign;
        FSign = 0;
        Operand({skHole, 0, index});
    }

    void Operator(char op) {
        if (IsOperatorCode(op)) {
            // Equal priorities group from the left, "^" and "!" included.
            while (!FOperators.empty() && IsOperatorCode(FOperators.back()) &&
                   OperatorPriority(FOperators.back()) <= OperatorPriority(op)) {
                Emit(FOperators.back());
                FOperators.pop_back();
            }
            FOperators += op;
            FAfterOperand = false;
        } else if (op == '(') {
            FOperators += op;
            FAfterOperand = false;
        } else if (op == ')') {
            while (!FOperators.empty() && FOperators.back() != '(') {
                Emit(FOperators.back());
                FOperators.pop_back();
            }
            if (FOperators.empty())
                throw EPrepareAbort{};
            FOperators.pop_back();
            FAfterOperand = true;
        } else if (op != ' ') {
            throw EPrepareAbort{}; // a character the evaluator would ignore
        }
        FSignAllowed = IsOperatorCode(op) || op == '(';
    }

    // The fixed words between two holes, joined by blanks as the literal path joins them.
    // A sign standing last before a hole joins the hole's number, as the evaluator's reader
    // joins a sign to the number after it.
    void Segment(const std::string &segment, bool holeFollows) {
        std::string_view text = segment;
        std::string token;
        char op;
        for (;;) {
            size_t blank = 0;
            while (blank < text.size() && static_cast<unsigned char>(text[blank]) <= 32)
                ++blank;
            text.remove_prefix(blank);
            if (text.empty())
                return;
            if (holeFollows && FSignAllowed && text.size() == 1 && (text[0] == '-' || text[0] == '+')) {
                FSign = text[0];
                return;
            }
            if (NextInfixToken(text, FSignAllowed, token, op))
                Operand({skConstant, 0, Constant(token)});
            else
                Operator(op);
        }
    }

    int Constant(const std::string &token) {
        std::string_view text = token;
        Value value;
        char op;
        if (!NextPostfixToken(text, value, op))
            throw EPrepareAbort{};
        F.Constants.push_back(std::move(value));
        return static_cast<int>(F.Constants.size()) - 1;
    }

    // Every operator finds its operands and one value is left: anything else is an error
    // (or a quirk) of the literal evaluator, which keeps it.
    void CheckDepth() const {
        int depth = 0;
        for (const TStep &step : F.Program) {
            if (step.Kind != skOperator) {
                ++depth;
                continue;
            }
            const int needs = step.Operator == '!' ? 1 : 2;
            if (depth < needs)
                throw EPrepareAbort{};
            depth -= needs - 1;
        }
        if (depth != 1)
            throw EPrepareAbort{};
    }
};

// Whether every step of the program has plain operands when every hole holds a number:
// holes and numeric constants are reals, the truth constants truths, and each operator
// must give a plain result for the kinds it meets.
void MarkPlain(TPreparedExpression &form) {
    TOperandKind kinds[MaxPlainDepth];
    int depth = 0;
    for (const TStep &step : form.Program) {
        if (step.Kind == skOperator) {
            const TOperandKind a = kinds[--depth];
            const TOperandKind b = step.Operator == '!' ? okTruth : kinds[--depth];
            kinds[depth] = ResultOfPlain(step.Operator, b, a);
            if (kinds[depth++] == okOther)
                return;
            continue;
        }
        if (depth == MaxPlainDepth)
            return;
        TOperandKind kind = okNumber;
        if (step.Kind == skConstant) {
            const Value &constant = form.Constants[step.Index];
            kind = constant.IsReal() ? okNumber : constant.IsBoolean() ? okTruth : okOther;
            if (kind == okOther)
                return;
        }
        kinds[depth++] = kind;
    }
    form.Plain = true;
    form.PlainResult = kinds[0];
}

// Whether the form is a variable alone or a variable plus or minus a whole number (j, j + 1,
// j - 1, 1 + j), the usual coordinate, and that number.
void MarkVariableAndOffset(TPreparedExpression &form) {
    if (form.Holes.size() != 1 || form.Holes[0].Kind != hlVariable || form.Holes[0].Sign)
        return;
    const std::vector<TStep> &p = form.Program;
    int constant = -1;
    double sign = 1;
    if (p.size() == 1) {
        form.VariableAndOffset = true;
        form.Offset = 0;
        return;
    }
    if (p.size() != 3 || p[2].Kind != skOperator)
        return;
    if (p[0].Kind == skHole && p[1].Kind == skConstant && (p[2].Operator == '+' || p[2].Operator == '-')) {
        constant = p[1].Index;
        sign = p[2].Operator == '-' ? -1 : 1;
    } else if (p[0].Kind == skConstant && p[1].Kind == skHole && p[2].Operator == '+') {
        constant = p[0].Index;
    } else {
        return;
    }
    const Value &offset = form.Constants[constant];
    if (!offset.IsReal() || !IsSmallWhole(offset.AsReal()) || std::fabs(offset.AsReal()) > 2147483647.0)
        return;
    form.VariableAndOffset = true;
    form.Offset = static_cast<int32_t>(sign * offset.AsReal());
}

// Whether a step pushes a number without an operator: a hole, or a constant that is a number.
bool IsNumberOperand(const TPreparedExpression &form, const TStep &step) {
    return step.Kind == skHole || (step.Kind == skConstant && form.Constants[step.Index].IsReal());
}

// Whether steps [begin, end) are a chain: an operand, then pairs of an operand and an operator
// of two.
bool IsChain(const TPreparedExpression &form, size_t begin, size_t end) {
    const std::vector<TStep> &p = form.Program;
    if (begin >= end || !IsNumberOperand(form, p[begin]) || (end - begin) % 2 == 0)
        return false;
    for (size_t k = begin + 1; k < end; k += 2)
        if (!IsNumberOperand(form, p[k]) || p[k + 1].Kind != skOperator || p[k + 1].Operator == '!')
            return false;
    return true;
}

void MarkShape(TPreparedExpression &form) {
    const std::vector<TStep> &p = form.Program;
    if (p.size() == 1 && IsNumberOperand(form, p[0])) {
        form.Shape = shOne;
        return;
    }
    if (IsChain(form, 0, p.size())) {
        form.Shape = shChain;
        return;
    }
    if (p.size() < 3 || p.size() > 1000 || p.back().Kind != skOperator || p.back().Operator == '!')
        return;
    // The second chain begins at its first operand that is followed by another operand.
    for (size_t split = 1; split + 1 < p.size(); ++split) {
        if (IsChain(form, 0, split) && IsChain(form, split, p.size() - 1)) {
            form.Shape = shTwoChains;
            form.SecondChain = static_cast<uint16_t>(split);
            return;
        }
    }
}

// How many nodes a Direct form's flat program takes: a chain's operands, each carrying its
// operator; every step of any other program.
size_t NodeCount(const TPreparedExpression &form) {
    const size_t steps = form.Program.size();
    switch (form.Shape) {
    case shOne:
    case shChain:
        return (steps + 1) / 2;
    case shTwoChains:
        return (form.SecondChain + 1) / 2 + (steps - form.SecondChain) / 2;
    case shLoop:
        return steps;
    }
    return steps;
}

} // namespace

void TAlgorithmImpl::Prepare(TPreparedExpression &form) {
    const TPreparing preparing(FPreparing);
    try {
        const std::string &text = form.Text;
        const int reference = form.Reference;
        const int base = reference - 1;
        if (IsBlankText(text))
            throw EPrepareAbort{};
        int p = 1;
        for (;;) {
            const std::string word = ReadWordAt(FKeyWords, text, p, base);
            if (word.empty())
                break;
            const int src = reference + (p - static_cast<int>(word.size())) - 1;
            const TWordKind kind = KindOf(word);
            TPiece piece;
            THole hole;
            bool isHole = true;
            switch (RoleOf(word, kind)) {
            case wrCode:
                piece.Text = CodeOf(word, kind);
                isHole = false;
                break;
            case wrConstant:
                if (IsConstantWord(word)) {
                    piece.Text = ConstantText(word, FRandom); // pi and exp: no draw
                    isHole = false;
                } else {
                    hole = NewHole(hlRandom, word, src);
                }
                break;
            case wrFunction:
                hole = NewHole(hlFunction, word, src);
                hole.Argument = CallArgument(text, base, p, hole.ArgumentPos);
                break;
            case wrIdentifier: {
                int q = p;
                if (IsWord(ReadWordAt(FKeyWords, text, q, base), '[')) {
                    hole = NewHole(hlElement, word, src);
                    p = CoordinateList(text, q, hole.Coordinates);
                    hole.CoordinatesPos = base + q;
                } else {
                    hole = NewHole(hlVariable, word, src);
                }
                break;
            }
            case wrItself:
                piece.Text = word;
                isHole = false;
                break;
            case wrMisplaced:
                throw EPrepareAbort{};
            }
            if (isHole) {
                piece.Hole = static_cast<int>(form.Holes.size());
                form.Holes.push_back(std::move(hole));
            }
            form.Pieces.push_back(std::move(piece));
        }
        TProgramBuilder(form).Build();
        MarkPlain(form);
        MarkVariableAndOffset(form);
        MarkShape(form);
        form.VariablesOnly = std::all_of(form.Holes.begin(), form.Holes.end(),
                                         [](const THole &hole) { return hole.Kind == hlVariable; });
        form.Direct = form.Plain && std::all_of(form.Holes.begin(), form.Holes.end(), [](const THole &hole) {
                          return hole.Kind == hlVariable || hole.Kind == hlElement;
                      });
        if (form.Direct) {
            form.Nodes.resize(NodeCount(form));
            form.NodesState = nsWaiting;
        }
        form.TwoAdded = form.Direct && form.Program.size() == 3 && form.Program[0].Kind == skHole &&
                        form.Program[1].Kind == skHole && form.Program[2].Operator == '+' &&
                        !form.Holes[0].Sign && !form.Holes[1].Sign;
        form.CallAdded = form.Program.size() == 3 && form.Program[0].Kind == skHole &&
                         form.Program[0].Index == 0 && form.Program[1].Kind == skHole &&
                         form.Program[1].Index == 1 && form.Program[2].Kind == skOperator &&
                         form.Program[2].Operator == '+' && form.Holes[0].Kind == hlVariable &&
                         form.Holes[1].Kind == hlFunction && !form.Holes[0].Sign && !form.Holes[1].Sign;
        form.NoCalls = std::all_of(form.Holes.begin(), form.Holes.end(), [](const THole &hole) {
            return hole.Kind == hlVariable || hole.Kind == hlElement;
        });
    } catch (...) {
        form.Literal = true;
        form.Pieces.clear();
        form.Holes.clear();
        form.Constants.clear();
        form.Program.clear();
        form.Nodes.clear();
        form.NodesState = nsNone;
    }
}

// --- Evaluation -----------------------------------------------------------------------------

namespace {

// RealOfText of a real that is zero or not whole, out of line.
[[gnu::noinline]] double RealOfRealText(const Value &number) {
    const double r = number.AsReal();
    if (r == 0)
        return 0.0; // its text is "0", negative zero too
    if (IsSmallWhole(r))
        return r;
    double back = 0;
    TextToReal(ValueToText(number), back);
    return back;
}

// The value the evaluator reads back from the text the literal path substitutes for a number:
// integers become reals, and a real re-enters as its text of 15 significant digits.
inline double RealOfText(const Value &number) {
    if (number.IsInteger())
        return static_cast<double>(number.AsInteger());
    const double r = number.AsReal();
    if (r != 0 && IsSmallWhole(r))
        return r;
    return RealOfRealText(number);
}

// A variable's number as the evaluator reads it back (RealOfText), inline for the usual whole
// real or integer; false for anything that is no number.
inline bool NumberRead(const Value &value, double &real) {
    if (value.IsReal()) {
        const double r = value.AsReal();
        real = r != 0 && IsSmallWhole(r) ? r : RealOfRealText(value);
        return true;
    }
    if (value.IsInteger()) {
        real = static_cast<double>(value.AsInteger());
        return true;
    }
    return false;
}

// Whether the text substituted for a fetched value starts with a digit (a sign before it
// then joins it as the number's sign).
bool StartsWithDigit(const Value &value) {
    if (value.IsInteger())
        return value.AsInteger() >= 0;
    if (value.IsReal())
        return !(value.AsReal() < 0);
    return false;
}

} // namespace

// A function's or random's result text, read as the evaluator reads an operand.
Value OperandOfText(const std::string &text) {
    std::string_view view = text;
    Value value;
    char op;
    NextPostfixToken(view, value, op);
    return value;
}

namespace {

// The program of a Plain form on plain operands, the value of hole k being operand(k): no
// value is built but the result. False, with nothing changed, where an operand is no number
// (or, with a sign, not one whose text starts with a digit) or an operation would fail: the
// general program then gives the result or the error.
template <class TOperand> bool RunPlain(const TPreparedExpression &form, TOperand operand, Value &result) {
    TNumber stack[MaxPlainDepth]; // not cleared: this lies on the path of most evaluations
    int depth = 0;
    for (const TStep &step : form.Program) {
        switch (step.Kind) {
        case skConstant: {
            const Value &constant = form.Constants[step.Index];
            if (constant.IsReal())
                stack[depth++] = {false, 0, constant.AsReal()};
            else
                stack[depth++] = {true, constant.AsBoolean(), 0.0};
            break;
        }
        case skHole: {
            const Value *value = operand(step.Index);
            if (!value || !value->IsNumber())
                return false;
            const char sign = form.Holes[step.Index].Sign;
            if (sign && !StartsWithDigit(*value))
                return false;
            const double real = RealOfText(*value);
            stack[depth++] = {false, 0, sign == '-' ? -real : real};
            break;
        }
        case skOperator: {
            const TNumber a = stack[--depth];
            const TNumber b = step.Operator == '!' ? TNumber{true, 0, 0.0} : stack[--depth];
            if (!ApplyToPlain(step.Operator, b, a, stack[depth++]))
                return false;
            break;
        }
        }
    }
    // Counted only here: a program given up above is run again by the general steps.
    if (ComparisonCounter) [[unlikely]]
        CountComparisons(RelationsOf(form));
    result = ValueOfPlain(stack[0], form.PlainResult);
    return true;
}

} // namespace

namespace {

// Whether a real is whole and below 2^53 in magnitude: its integer is exactly it.
inline bool IsExactWhole(double r) {
    return r > -9007199254740992.0 && r < 9007199254740992.0 &&
           r == static_cast<double>(static_cast<int64_t>(r));
}

// The commonest operations on two reals inline, as ApplyToPlain computes them (a sum that is
// not finite fails there, so it is left to it); false for any other operation.
inline bool ApplyToReals(char op, double b, double a, TNumber &result) {
    double r;
    switch (op) {
    case '+':
        r = b + a;
        break;
    case '-':
        r = b - a;
        break;
    case '*':
        r = b * a;
        break;
    case '<':
        result = {true, b < a, 0.0};
        return true;
    case '>':
        result = {true, b > a, 0.0};
        return true;
    case '=':
        result = {true, b == a, 0.0};
        return true;
    case '\x87': // <>
        result = {true, b != a, 0.0};
        return true;
    case '\xAB': // <=
        result = {true, b <= a, 0.0};
        return true;
    case '\xBB': // >=
        result = {true, b >= a, 0.0};
        return true;
    case '\\': // div
    case '#':  // mod
        // Whole numbers below 2^53, the common case, divide exactly in integers as
        // IntDivide does; the remainder is b - q * a in reals, as Remainder computes it.
        if (a == 0 || !IsExactWhole(b) || !IsExactWhole(a))
            return false;
        {
            const int64_t q = static_cast<int64_t>(b) / static_cast<int64_t>(a);
            if (op == '\\')
                result = {true, q, 0.0};
            else
                result = {false, 0, b - static_cast<double>(q) * a};
        }
        return true;
    default:
        return false;
    }
    if (!std::isfinite(r))
        return false;
    result = {false, 0, r};
    return true;
}

} // namespace

// The number a variable or an element of one coordinate holds, as the evaluator would read
// its text (with the sign written before it), straight from its store; false, with nothing
// changed, where it is no plain number yet (a variable not found before, an element missing,
// an outlier, a text, a scalar of the array's name): the general steps then fetch it.
bool TAlgorithmImpl::DirectOperand(THole &hole, double &real) {
    if (hole.Kind == hlVariable && hole.Slot && !hole.Sign) {
        // The commonest operands, a variable holding a real or an integer (a for loop's
        // counter, a whole division's result): inline.
        if (NumberRead(hole.Slot->Val, real))
            return true;
    }
    return OtherOperand(hole, real);
}

bool TAlgorithmImpl::OtherOperand(THole &hole, double &real) {
    if (hole.Kind == hlVariable) {
        if (!hole.Slot)
            return false;
        const Value &value = hole.Slot->Val;
        if (value.IsInteger()) {
            if (hole.Sign && value.AsInteger() < 0)
                return false;
            real = static_cast<double>(value.AsInteger());
        } else if (value.IsReal()) {
            if (hole.Sign && value.AsReal() < 0)
                return false;
            real = RealOfText(value);
        } else {
            return false;
        }
    } else {
        // An element of one coordinate in the dense store's range, or of two (a table's m[i, j]).
        TPreparedCoordinates &prepared = hole.PreparedCoordinates;
        const size_t count = hole.CoordinatesSplit ? prepared.Parts.size() : 0;
        int32_t first, second;
        if ((count != 1 && count != 2) || !PlainCoordinate(prepared.Forms[0], first) ||
            (count == 2 && !PlainCoordinate(prepared.Forms[1], second)) ||
            ShadowingVariable(hole.Element, hole.Name))
            return false;
        const TArrayStore *array = ArrayOf(hole.Element, false);
        const TCompactValue *slot = !array       ? nullptr
                                    : count == 1 ? array->One.Peek(first)
                                                 : array->Many.PeekPair(first, second);
        if (!slot)
            return false;
        if (slot->RawKind() == vkInteger) {
            if (hole.Sign && slot->Integer() < 0)
                return false;
            real = static_cast<double>(slot->Integer());
        } else if (slot->RawKind() == vkReal) {
            const double r = slot->Real();
            if (hole.Sign && r < 0)
                return false;
            real = r != 0 && IsSmallWhole(r) ? r : RealOfRealText(Value(r));
        } else {
            return false;
        }
    }
    if (hole.Sign == '-')
        real = -real;
    return true;
}

// Fills a Direct form's nodes from its steps once every variable they name (in coordinates
// too) was found and every coordinate list was split, which the general steps do the first
// time they evaluate it; false until then. Each operand goes inline where its case is plain
// (a variable without a sign, an element of one coordinate `v + k`), else through its hole.
bool TAlgorithmImpl::CompileNodes(TPreparedExpression &form) {
    const auto operand = [&form](const TStep &step, TDirectNode &node) {
        node = TDirectNode{};
        if (step.Kind == skConstant) {
            const Value &constant = form.Constants[step.Index];
            if (constant.IsReal()) {
                node.Kind = onConstant;
                node.Constant = constant.AsReal();
            } else {
                node.Kind = onTruth;
                node.Offset = constant.AsBoolean() ? 1 : 0;
            }
            return true;
        }
        THole &hole = form.Holes[step.Index];
        node.Hole = &hole;
        if (hole.Kind == hlVariable) {
            if (!hole.Slot)
                return false;
            if (!hole.Sign) {
                node.Kind = onVariable;
                node.Variable = hole.Slot;
            }
            return true;
        }
        if (!hole.CoordinatesSplit)
            return false;
        const TPreparedCoordinates &prepared = hole.PreparedCoordinates;
        if (prepared.Parts.size() != 1 || hole.Sign)
            return true;
        const TPreparedExpression *coordinate = prepared.Forms[0];
        if (!coordinate)
            return false;
        if (!coordinate->Plain || !coordinate->VariableAndOffset)
            return true;
        if (!coordinate->Holes[0].Slot)
            return false;
        node.Kind = onElement;
        node.Variable = coordinate->Holes[0].Slot;
        node.Offset = coordinate->Offset;
        node.Element = &hole.Element;
        return true;
    };
    const std::vector<TStep> &p = form.Program;
    TDirectNode *const first = form.Nodes.data();
    TDirectNode *out = first;
    TDirectNode *const last = first + form.Nodes.size();
    const auto chain = [&](size_t begin, size_t end) {
        if (out == last || !operand(p[begin], *out++))
            return false;
        for (size_t k = begin + 1; k < end; k += 2) {
            if (out == last || !operand(p[k], *out))
                return false;
            (out++)->Operator = p[k + 1].Operator;
        }
        return true;
    };
    bool filled = false;
    switch (form.Shape) {
    case shOne:
    case shChain:
        filled = chain(0, p.size());
        break;
    case shTwoChains:
        filled = chain(0, form.SecondChain);
        form.SecondNode = static_cast<uint16_t>(out - first);
        filled = filled && chain(form.SecondChain, p.size() - 1);
        break;
    case shLoop:
        filled = true;
        for (const TStep &step : p) {
            if (out == last) {
                filled = false;
                break;
            }
            if (step.Kind == skOperator) {
                *out = TDirectNode{};
                out->Kind = onOperator;
                (out++)->Operator = step.Operator;
            } else if (!operand(step, *out++)) {
                filled = false;
                break;
            }
        }
        break;
    }
    if (filled && out == last)
        form.NodesState = nsReady;
    return form.NodesState == nsReady;
}

// An element of one coordinate `v + k` read in place: the coordinate from its variable, the
// shadowing scalar's test against the count of variables, the dense store's slot. Anything
// beyond that (a coordinate that is no whole number within 32 bits, a scalar that may have
// appeared, an array not found yet) goes through the hole as before.
[[gnu::always_inline]] inline bool TAlgorithmImpl::ElementOperand(const TDirectNode &node, double &real) {
    const Value &variable = node.Variable->Val;
    int64_t coordinate;
    if (variable.IsInteger() && variable.AsInteger() >= INT32_MIN && variable.AsInteger() <= INT32_MAX) {
        coordinate = variable.AsInteger() + node.Offset;
    } else if (variable.IsReal() && variable.AsReal() >= INT32_MIN && variable.AsReal() <= INT32_MAX &&
               variable.AsReal() == static_cast<double>(static_cast<int32_t>(variable.AsReal()))) {
        coordinate = static_cast<int64_t>(static_cast<int32_t>(variable.AsReal())) + node.Offset;
    } else {
        return OtherOperand(*node.Hole, real);
    }
    const TElementName &element = *node.Element;
    // The count of variables checked equals today's only where no variable of the name was
    // found when it was taken: variables only come during a pass, so one made since, the
    // shadowing scalar too, makes the two differ for good.
    if (coordinate < INT32_MIN || coordinate > INT32_MAX || FDepth >= MaxDepth ||
        element.VariablesChecked != FVariables.size() || !element.Array)
        return OtherOperand(*node.Hole, real);
    if (FDepth >= FPeakDepth)
        FPeakDepth = FDepth + 1; // as the coordinate's own evaluation would count it
    const TCompactValue *slot = element.Array->One.Peek(static_cast<int32_t>(coordinate));
    if (!slot)
        return false;
    if (slot->RawKind() == vkInteger) {
        real = static_cast<double>(slot->Integer());
        return true;
    }
    if (slot->RawKind() == vkReal) {
        const double r = slot->Real();
        real = r != 0 && IsSmallWhole(r) ? r : RealOfRealText(Value(r));
        return true;
    }
    return false;
}

// A node's operand as a number, as DirectOperand reads its hole.
[[gnu::always_inline]] inline bool TAlgorithmImpl::NodeOperand(const TDirectNode &node, double &real) {
    switch (node.Kind) {
    case onConstant:
        real = node.Constant;
        return true;
    case onVariable:
        return NumberRead(node.Variable->Val, real); // else a text, a truth, nothing: the general steps
    case onElement:
        return ElementOperand(node, real);
    default:
        return DirectOperand(*node.Hole, real);
    }
}

// The nodes [node, end) of a chain (one operand, or operators each on the result so far and
// one operand), straight from the stores: the result so far is three plain fields, read only
// where they were written. False, with nothing changed, where RunDirect gives up.
[[gnu::always_inline]] inline bool TAlgorithmImpl::RunChain(const TDirectNode *node, const TDirectNode *end,
                                                            TNumber &result) {
    double real;
    if (!NodeOperand(*node, real))
        return false;
    bool isInt = false;
    int64_t whole = 0;
    for (++node; node != end; ++node) {
        double a;
        if (!NodeOperand(*node, a))
            return false;
        const char op = node->Operator;
        TNumber out;
        if (isInt || !ApplyToReals(op, real, a, out)) {
            const TNumber b = isInt ? TNumber{true, whole, 0.0} : TNumber{false, 0, real};
            if (!ApplyToPlain(op, b, TNumber{false, 0, a}, out))
                return false;
        }
        isInt = out.isInt;
        if (isInt)
            whole = out.i;
        else
            real = out.r;
    }
    result = isInt ? TNumber{true, whole, 0.0} : TNumber{false, 0, real};
    return true;
}

// A Plain form whose holes are variables and elements, each operand read from its store
// where the program meets it, through the form's nodes. Reading a present number changes
// nothing and cannot fail, so the order of the reads does not show; where a read or an
// operation would not go the plain way, it gives up with nothing changed, and the general
// steps fetch every hole in order and give the result or the error. Until the nodes are
// filled, a read would give up all the same (a variable not found yet, a coordinate list
// not split yet), so it gives up at once.
bool TAlgorithmImpl::RunDirect(TPreparedExpression &form, TNumber &result) {
    return RunDirectHere(form, result);
}

// RunDirect inside the direct ways of this file, without a call of its own.
[[gnu::always_inline]] inline bool TAlgorithmImpl::RunDirectHere(TPreparedExpression &form, TNumber &result) {
    if (form.NodesState != nsReady && (form.NodesState == nsNone || !CompileNodes(form)))
        return false;
    if (form.Shape == shOne || form.Shape == shChain) {
        const TDirectNode *nodes = form.Nodes.data();
        if (!RunChain(nodes, nodes + form.Nodes.size(), result))
            return false;
        if (ComparisonCounter) [[unlikely]]
            CountComparisons(RelationsOf(form));
        return true;
    }
    if (form.Shape == shTwoChains)
        return RunTwoChains(form, result);
    return RunDirectLoop(form, result);
}

// Two chains joined by one operator, out of line.
bool TAlgorithmImpl::RunTwoChains(TPreparedExpression &form, TNumber &result) {
    TNumber b, a;
    const TDirectNode *nodes = form.Nodes.data();
    const TDirectNode *second = nodes + form.SecondNode;
    if (!RunChain(nodes, second, b) || !RunChain(second, nodes + form.Nodes.size(), a))
        return false;
    const char op = form.Program.back().Operator;
    if (op == '&' || op == '|') {
        // Two truths (a Plain form joins nothing else so), as ApplyToPlain takes them.
        result = {true, op == '&' ? b.i != 0 && a.i != 0 : b.i != 0 || a.i != 0, 0.0};
    } else if ((b.isInt || a.isInt || !ApplyToReals(op, b.r, a.r, result)) &&
               !ApplyToPlain(op, b, a, result)) {
        return false;
    }
    if (ComparisonCounter) [[unlikely]]
        CountComparisons(RelationsOf(form));
    return true;
}

// RunDirect's program of any shape, out of line: its stack would make every call pay for its frame.
bool TAlgorithmImpl::RunDirectLoop(TPreparedExpression &form, TNumber &result) {
    // The stack as three arrays, each field written and read on its own: copying a whole
    // TNumber right after its fields were written stalls on the store forwarding, which cost
    // more than all the arithmetic. Not cleared: this lies on the path of most evaluations.
    double reals[MaxPlainDepth];
    int64_t ints[MaxPlainDepth];
    bool isInt[MaxPlainDepth];
    int depth = 0;
    const auto push = [&](const TNumber &n) {
        isInt[depth] = n.isInt;
        ints[depth] = n.i;
        reals[depth] = n.r;
        ++depth;
    };
    // An entry as a number, each field read only where it was written.
    const auto at = [&](int k) {
        return isInt[k] ? TNumber{true, ints[k], 0.0} : TNumber{false, 0, reals[k]};
    };
    for (const TDirectNode &node : form.Nodes) {
        switch (node.Kind) {
        case onTruth:
            isInt[depth] = true;
            ints[depth] = node.Offset;
            ++depth;
            break;
        case onOperator: {
            const int ai = --depth;
            if (node.Operator == '!') {
                TNumber out;
                if (!ApplyToPlain(node.Operator, TNumber{true, 0, 0.0}, at(ai), out))
                    return false;
                push(out);
                break;
            }
            const int bi = --depth;
            TNumber out;
            if (!isInt[bi] && !isInt[ai] && ApplyToReals(node.Operator, reals[bi], reals[ai], out)) {
                push(out);
                break;
            }
            if (!ApplyToPlain(node.Operator, at(bi), at(ai), out))
                return false;
            push(out);
            break;
        }
        default: {
            double real;
            if (!NodeOperand(node, real))
                return false;
            isInt[depth] = false;
            reals[depth] = real;
            ++depth;
            break;
        }
        }
    }
    // Counted only once the whole program ran here: one given up is run again by the general steps.
    if (ComparisonCounter) [[unlikely]]
        CountComparisons(RelationsOf(form));
    result = at(0);
    return true;
}

// The text a variable holds, or the character of a text at an element reference that is
// character access (t[i]), where it is; false, with nothing changed, for anything else (a
// number, a missing or out-of-range character, an array's element), which the general steps
// then fetch.
bool TAlgorithmImpl::DirectText(THole &hole, std::string_view &text) {
    if (hole.Kind == hlVariable) {
        if (!hole.Slot || !hole.Slot->Val.IsText())
            return false;
        text = hole.Slot->Val.AsText();
        return true;
    }
    TPreparedCoordinates &prepared = hole.PreparedCoordinates;
    int32_t coordinate;
    if (hole.Kind != hlElement || !hole.CoordinatesSplit || prepared.Parts.size() != 1 ||
        !PlainCoordinate(prepared.Forms[0], coordinate))
        return false;
    const TVariable *scalar = ShadowingVariable(hole.Element, hole.Name);
    if (!scalar || !scalar->Val.IsText() || coordinate < 1 ||
        static_cast<size_t>(coordinate) > scalar->Val.AsText().size())
        return false;
    text = std::string_view(scalar->Val.AsText()).substr(static_cast<size_t>(coordinate) - 1, 1);
    return true;
}

// DirectTruth once its tests allowed it: the truth straight from the stores.
bool TAlgorithmImpl::TruthInPlace(TPreparedExpression &form, bool &truth) {
    const TNesting nesting(*this, form.Reference);
    TNumber result;
    if (!RunDirectHere(form, result))
        return false;
    truth = result.i != 0;
    return true;
}

// AssignDirect once its tests allowed it, here beside RunDirect, which it takes in without a call.
bool TAlgorithmImpl::AssignInPlace(TPreparedCommand &e) {
    TPreparedExpression *form = e.Expression;
    const TNesting nesting(*this, form->Reference);
    TNumber result;
    if (!RunDirectHere(*form, result))
        return false;
    Value &target = e.Target->Val; // no text: set in place
    if (form->PlainResult == okTruth)
        target.SetBoolean(result.i != 0);
    else if (result.isInt)
        target.SetInteger(result.i);
    else
        target.SetReal(result.r);
    return true;
}

// Fetches what the literal path would substitute for `hole`: a variable's or element's
// value, or the text of a function call or of random (kept as a text value here).
Value TAlgorithmImpl::FetchHole(TPreparedExpression &form, THole &hole) {
    switch (hole.Kind) {
    case hlVariable: {
        if (!hole.Slot) {
            Value value;
            GetVariable(hole.Name, hole.Position, value, vfStored, prMustExist);
            hole.Slot = FindVariable(hole.Name);
            return value;
        }
        return hole.Slot->Val;
    }
    case hlElement: {
        TPreparedCoordinates &prepared = hole.PreparedCoordinates;
        if (hole.CoordinatesSplit && prepared.Parts.size() == 1) {
            // One coordinate, the common case: no list is built unless an error names it.
            const TArgumentPart &part = prepared.Parts[0];
            int32_t coordinate;
            if (!PlainCoordinate(prepared.Forms[0], coordinate))
                coordinate = Coordinate(*this, Evaluate(prepared.Forms[0], part.Text, part.Position),
                                        hole.CoordinatesPos);
            Value value;
            if (const TVariable *scalar = ShadowingVariable(hole.Element, hole.Name)) {
                // A character of a text, t[i]: no list, no copy of the text.
                if (scalar->Val.IsText() && coordinate >= 1 &&
                    static_cast<size_t>(coordinate) <= scalar->Val.AsText().size())
                    return Value(std::string(1, scalar->Val.AsText()[coordinate - 1]));
            } else if (TArrayStore *array = ArrayOf(hole.Element, false)) {
                if (array->One.Find(coordinate, value))
                    return value;
            }
            FindElement(hole.Element, hole.Name, {coordinate}, hole.CoordinatesPos, prMustExist, vfStored,
                        value);
            return value;
        }
        Value value;
        int32_t first, second;
        if (hole.CoordinatesSplit && prepared.Parts.size() == 2 &&
            PlainCoordinate(prepared.Forms[0], first) && PlainCoordinate(prepared.Forms[1], second) &&
            !ShadowingVariable(hole.Element, hole.Name))
            if (TArrayStore *array = ArrayOf(hole.Element, false))
                if (array->Many.FindPair(first, second, value))
                    return value; // a table's element, m[i, j]: no list unless an error names it
        const TArrayOfInteger coords = EvaluateCoordinates(hole.PreparedCoordinates, hole.CoordinatesSplit,
                                                           hole.Coordinates, hole.CoordinatesPos);
        FindElement(hole.Element, hole.Name, coords, hole.CoordinatesPos, prMustExist, vfStored, value);
        return value;
    }
    case hlFunction:
        return Value(
            ApplyFunction(*this, form.Text, hole.Name, hole.Argument, hole.ArgumentPos, hole.Position));
    case hlRandom:
        return Value(ConstantText(hole.Name, FRandom));
    }
    return Value();
}

// A coordinate like `j` or `j + 1` straight from its variables, as Evaluate and Coordinate
// would give it; false, with nothing changed, wherever they might give anything else (an
// error included), which they then do.
// PlainCoordinate beyond its inline case of an integer variable.
bool TAlgorithmImpl::OtherCoordinate(const TPreparedExpression *form, int32_t &coordinate) {
    const TVariable *slot = form->VariableAndOffset ? form->Holes[0].Slot : nullptr;
    if (slot && (slot->Val.IsInteger() || (slot->Val.IsReal() && IsSmallWhole(slot->Val.AsReal())))) {
        // Within 32 bits the evaluator's real sum is exact: the integer sum is the same number.
        const int64_t variable =
            slot->Val.IsInteger() ? slot->Val.AsInteger() : static_cast<int64_t>(slot->Val.AsReal());
        const int64_t sum = variable + form->Offset;
        if (variable >= std::numeric_limits<int32_t>::min() &&
            variable <= std::numeric_limits<int32_t>::max() && sum >= std::numeric_limits<int32_t>::min() &&
            sum <= std::numeric_limits<int32_t>::max()) {
            FPeakDepth = std::max(FPeakDepth, FDepth + 1);
            coordinate = static_cast<int32_t>(sum);
            return true;
        }
    }
    return ProgramCoordinate(form, coordinate);
}

// PlainCoordinate by the plain program, out of line: it needs the program's frame.
bool TAlgorithmImpl::ProgramCoordinate(const TPreparedExpression *form, int32_t &coordinate) {
    if (!form->VariablesOnly || form->PlainResult != okNumber)
        return false;
    Value result;
    const auto slotValue = [form](int k) -> const Value * {
        const TVariable *slot = form->Holes[k].Slot;
        return slot ? &slot->Val : nullptr;
    };
    if (!RunPlain(*form, slotValue, result))
        return false;
    int64_t whole;
    if (result.IsInteger())
        whole = result.AsInteger();
    else if (IsSmallWhole(result.AsReal()))
        whole = static_cast<int64_t>(result.AsReal());
    else
        return false;
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        return false;
    FPeakDepth = std::max(FPeakDepth, FDepth + 1); // as the nesting level of Evaluate would
    coordinate = static_cast<int32_t>(whole);
    return true;
}

// The literal text from the values fetched (from FFetched[fetched] on, which it drops), so
// that nothing is fetched or drawn twice, evaluated as the literal path evaluates it.
Value TAlgorithmImpl::Rebuilt(TPreparedExpression &form, size_t fetched) {
    std::string out;
    for (const TPiece &piece : form.Pieces) {
        if (!out.empty())
            out += ' ';
        if (piece.Hole < 0) {
            out += piece.Text;
            continue;
        }
        const Value &value = FFetched[fetched + piece.Hole];
        const THoleKind kind = form.Holes[piece.Hole].Kind;
        if (kind == hlFunction || kind == hlRandom)
            out += value.AsText();
        else
            out += value.IsText() ? QuotedText(value.AsText()) : TextOfValue(value);
    }
    FFetched.resize(fetched);
    if (out.empty())
        RaiseError(ecMissingValue, {}, form.Reference);
    return EvaluatorResult(*this, out, form.Reference);
}

Value TAlgorithmImpl::EvaluateForm(TPreparedExpression &form) {
    const TNesting nesting(*this, form.Reference);
    if (form.Literal)
        return EvaluateText(form.Text, form.Reference);
    if (form.Holes.empty() && form.Program.size() == 1)
        return form.Constants[0]; // a number or text alone, as in "t := 0"
    if (form.Direct) {
        TNumber result;
        if (RunDirect(form, result))
            return ValueOfPlain(result, form.PlainResult);
    }
    if (form.Program.size() == 1 && form.Program[0].Kind == skHole && !form.Holes[0].Sign) {
        // One value alone, the common coordinate and condition: no stacks.
        THole &hole = form.Holes[0];
        Value value = FetchHole(form, hole);
        if (hole.Kind == hlFunction || hole.Kind == hlRandom)
            return OperandOfText(value.AsText()); // never empty
        if (value.IsNumber())
            return Value(RealOfText(value));
        if (!value.IsEmpty())
            return value;
        FFetched.push_back(std::move(value));
        return Rebuilt(form, FFetched.size() - 1);
    }

    if (form.VariablesOnly && InSlots(form)) {
        // Every hole a variable found before, each with a plain value: fetching them can
        // neither fail nor change anything, so the program reads them where they are.
        const size_t refs = FRefs.size();
        for (const THole &hole : form.Holes)
            FRefs.push_back(&hole.Slot->Val);
        return RunProgram(form, refs, FFetched.size(), false);
    }

    // Every hole is fetched before any operator is applied, as every substitution comes
    // before the evaluator on the literal path.
    const size_t fetched = FFetched.size();
    if (form.Plain && form.NoCalls && form.Holes.size() <= MaxLocalHoles) {
        // Few values, numbers as a rule (a[j] > a[j + 1]): they wait in local slots, and go
        // on to the general steps only when they are not plain numbers after all.
        Value local[MaxLocalHoles];
        for (size_t k = 0; k < form.Holes.size(); ++k)
            local[k] = FetchHole(form, form.Holes[k]);
        Value result;
        if (RunPlain(
                form, [&local](int k) { return &local[k]; }, result))
            return result;
        for (size_t k = 0; k < form.Holes.size(); ++k)
            FFetched.push_back(std::move(local[k]));
        return EvaluateFetched(form, fetched);
    }
    for (THole &hole : form.Holes)
        FFetched.push_back(FetchHole(form, hole));
    return EvaluateFetched(form, fetched);
}

// The general steps over the values of every hole, fetched from FFetched[fetched] on.
Value TAlgorithmImpl::EvaluateFetched(TPreparedExpression &form, size_t fetched) {
    bool plain = true;
    for (size_t k = 0; k < form.Holes.size(); ++k) {
        const THole &hole = form.Holes[k];
        const Value &value = FFetched[fetched + k];
        if (hole.Kind == hlFunction || hole.Kind == hlRandom) {
            const std::string &text = value.AsText();
            if (text.empty() || (hole.Sign && !(text[0] >= '0' && text[0] <= '9')))
                plain = false;
        } else if (value.IsEmpty() || (hole.Sign && !StartsWithDigit(value))) {
            plain = false;
        }
    }

    if (!plain)
        return Rebuilt(form, fetched);

    const size_t refs = FRefs.size();
    for (size_t k = 0; k < form.Holes.size(); ++k) {
        Value &value = FFetched[fetched + k];
        if (form.Holes[k].Kind == hlFunction || form.Holes[k].Kind == hlRandom)
            value = OperandOfText(value.AsText());
        FRefs.push_back(&value);
    }
    if (form.Plain) {
        Value result;
        const auto fetchedValue = [this, refs](int k) -> const Value * { return FRefs[refs + k]; };
        if (RunPlain(form, fetchedValue, result)) {
            FRefs.resize(refs);
            FFetched.resize(fetched);
            return result;
        }
    }
    return RunProgram(form, refs, fetched, true);
}

bool TAlgorithmImpl::InSlots(const TPreparedExpression &form) const {
    for (const THole &hole : form.Holes) {
        if (!hole.Slot)
            return false;
        const Value &value = hole.Slot->Val;
        if (value.IsEmpty() || (hole.Sign && !StartsWithDigit(value)))
            return false;
    }
    return true;
}

// The postfix program over the holes' values (FRefs from `refs` on); drops those and the
// fetched values from `fetched` on when it ends.
Value TAlgorithmImpl::RunProgram(const TPreparedExpression &form, size_t refs, size_t fetched, bool consume) {
    const size_t bottom = FStack.size();
    try {
        for (const TStep &step : form.Program) {
            switch (step.Kind) {
            case skConstant:
                FStack.push_back(form.Constants[step.Index]);
                break;
            case skHole: {
                Value &value = *FRefs[refs + step.Index];
                if (value.IsNumber()) {
                    const double real = RealOfText(value);
                    FStack.emplace_back(form.Holes[step.Index].Sign == '-' ? -real : real);
                } else if (consume) {
                    FStack.push_back(std::move(value));
                } else {
                    FStack.push_back(value);
                }
                break;
            }
            case skOperator: {
                Value a = std::move(FStack.back());
                FStack.pop_back();
                Value b;
                if (step.Operator != '!') {
                    b = std::move(FStack.back());
                    FStack.pop_back();
                }
                FStack.push_back(ApplyOperator(step.Operator, b, a));
                break;
            }
            }
        }
    } catch (const EPlainError &e) {
        FStack.resize(bottom);
        FRefs.resize(refs);
        FFetched.resize(fetched);
        RaiseError(ecExpressionFailed, {e.what()}, form.Reference);
    }
    Value result = std::move(FStack.back());
    FStack.resize(bottom);
    FRefs.resize(refs);
    FFetched.resize(fetched);
    return result;
}
