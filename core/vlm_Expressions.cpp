// The expression evaluator. Order: the operator table, reading infix tokens and the infix to
// postfix conversion, reading postfix tokens, operand conversions, the arithmetic and
// comparison rules, and the postfix evaluation that ties them together.

#include "vlm_Expressions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "vlm_Errors.h"
#include "vlm_Exceptions.h"
#include "vlm_MemoryBound.h"
#include "vlm_StepCounts.h"
#include "vlm_Utils.h"

namespace {

// The index into Operators of every byte, -1 for bytes that are no operator code.
constexpr std::array<signed char, 256> MakeOperatorIndex() {
    std::array<signed char, 256> table{};
    table.fill(-1);
    for (size_t i = 0; i < std::size(Operators); ++i)
        table[static_cast<unsigned char>(Operators[i].Code)] = static_cast<signed char>(i);
    return table;
}
constexpr std::array<signed char, 256> OperatorIndex = MakeOperatorIndex();

int Priority(char c) {
    return OperatorPriority(c);
}
bool IsOperatorCode(char c) {
    return Priority(c) != 0;
}

constexpr char OpNot = '!', OpPower = '^', OpMul = '*', OpDiv = '/', OpIntDiv = '\\', OpMod = '#',
               OpSub = '-', OpAdd = '+', OpLessEq = '\xAB', OpGreaterEq = '\xBB', OpNotEqual = '\x87',
               OpLess = '<', OpGreater = '>', OpEqual = '=', OpAnd = '&', OpOr = '|';

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsNumberStart(char c) {
    return IsDigit(c) || c == '.';
}

// Thrown inside an operation; turned into the operator's expression message by the caller,
// which knows the operands.
struct EOperationFailed {};

[[noreturn]] void Fail() {
    throw EOperationFailed{};
}

void SkipControls(std::string_view &text) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32)
        ++i;
    text.remove_prefix(i);
}

// The length of the literal at the front of `text` (which starts with its quote), closing
// quote included; npos when it is not closed.
size_t LiteralLength(std::string_view text) {
    const char quote = text[0];
    // Long texts are common (a text built in a loop), so the quotes are looked for, not
    // every character.
    for (size_t i = text.find(quote, 1); i != std::string_view::npos; i = text.find(quote, i + 1)) {
        if (quote == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
            ++i; // a doubled apostrophe
            continue;
        }
        return i + 1;
    }
    return std::string_view::npos;
}

// The text a literal of the internal form stands for.
std::string LiteralText(std::string_view literal) {
    std::string text(literal.substr(1, literal.size() - 2));
    if (literal[0] == '\'')
        for (size_t i = text.find('\''); i != std::string::npos; i = text.find('\'', i + 1))
            text.erase(i, 1);
    return text;
}

// ---- Operand conversions -------------------------------------------------------------------

TNumber IntNumber(int64_t v) {
    return {true, v, 0.0};
}
TNumber RealNumber(double v) {
    return {false, 0, v};
}

// The language's rules for a value used as a number or a truth value (vlm_Utils); numbers,
// the common case, take the short way.
TNumber ToNumber(const Value &v) {
    if (v.IsInteger())
        return IntNumber(v.AsInteger());
    if (v.IsReal())
        return RealNumber(v.AsReal());
    Value n;
    if (!NumberOfValue(v, n))
        Fail();
    return n.IsInteger() ? IntNumber(n.AsInteger()) : RealNumber(n.AsReal());
}

bool ToBoolean(const Value &v) {
    if (v.IsBoolean())
        return v.AsBoolean();
    bool truth;
    if (!TruthOfValue(v, truth))
        Fail();
    return truth;
}

Value FromNumber(const TNumber &n) {
    return n.isInt ? Value(n.i) : Value(n.r);
}

double Finite(double r) {
    if (!std::isfinite(r))
        Fail();
    return r;
}

// A text longer than this asks the run's memory bound before it is made; shorter ones cannot
// matter and pay nothing.
constexpr size_t LargeText = 65536;

// ---- Arithmetic ----------------------------------------------------------------------------
// Integer arithmetic that would overflow goes on in real arithmetic.

constexpr double TwoPow63 = 9223372036854775808.0;

bool FitsInt64(double r) {
    return r >= -TwoPow63 && r < TwoPow63;
}

TNumber Add(const TNumber &b, const TNumber &a) {
    int64_t res;
    if (b.isInt && a.isInt && !__builtin_add_overflow(b.i, a.i, &res))
        return IntNumber(res);
    return RealNumber(Finite(b.Real() + a.Real()));
}

TNumber Subtract(const TNumber &b, const TNumber &a) {
    int64_t res;
    if (b.isInt && a.isInt && !__builtin_sub_overflow(b.i, a.i, &res))
        return IntNumber(res);
    return RealNumber(Finite(b.Real() - a.Real()));
}

TNumber Multiply(const TNumber &b, const TNumber &a) {
    int64_t res;
    if (b.isInt && a.isInt && !__builtin_mul_overflow(b.i, a.i, &res))
        return IntNumber(res);
    return RealNumber(Finite(b.Real() * a.Real()));
}

TNumber Divide(const TNumber &b, const TNumber &a) {
    if (a.Real() == 0.0)
        Fail();
    return RealNumber(Finite(b.Real() / a.Real()));
}

// B truncated toward zero, divided by A, the quotient truncated toward zero. When both are
// whole numbers within 64 bits the division is done exactly in integers, which gives what
// the real division would give wherever that division is exact, and the true quotient
// where it would round.
TNumber IntDivide(const TNumber &b, const TNumber &a) {
    const double divisor = a.Real();
    if (divisor == 0.0)
        Fail();
    TNumber bt = b.isInt ? b : RealNumber(std::trunc(b.r));
    if (!bt.isInt && FitsInt64(bt.r))
        bt = IntNumber(static_cast<int64_t>(bt.r));

    const bool wholeDivisor = a.isInt || (std::trunc(a.r) == a.r && FitsInt64(a.r));
    if (bt.isInt && wholeDivisor) {
        const int64_t d = a.isInt ? a.i : static_cast<int64_t>(a.r);
        if (!(bt.i == std::numeric_limits<int64_t>::min() && d == -1))
            return IntNumber(bt.i / d);
    }
    const double q = std::trunc(Finite(bt.Real() / divisor));
    if (FitsInt64(q))
        return IntNumber(static_cast<int64_t>(q));
    return RealNumber(q);
}

// B - t * A with t = B \ A: B keeps its fraction, and the result is an integer only when both
// operands are.
TNumber Remainder(const TNumber &b, const TNumber &a) {
    const TNumber t = IntDivide(b, a);
    return Subtract(b, Multiply(t, a));
}

TNumber Power(const TNumber &b, const TNumber &a) {
    const double base = b.Real(), exponent = a.Real();
    if (exponent == 0.0)
        return RealNumber(1.0);
    if (base == 0.0) {
        if (exponent > 0.0)
            return RealNumber(0.0);
        Fail(); // a zero base with a negative exponent
    }
    // A whole exponent within 32 bits is a repeated product, so a negative base works; pow
    // computes that product with a single rounding.
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0)
        return RealNumber(Finite(std::pow(base, exponent)));
    if (base < 0.0)
        Fail(); // the logarithm of a negative base
    return RealNumber(Finite(std::pow(base, exponent)));
}

// ---- Comparisons ---------------------------------------------------------------------------

// Compares an integer with a real exactly, without rounding the integer to a double.
int CompareIntReal(int64_t i, double r) {
    if (r >= TwoPow63)
        return -1;
    if (r < -TwoPow63)
        return 1;
    const double whole = std::trunc(r);
    const auto w = static_cast<int64_t>(whole);
    if (i != w)
        return i < w ? -1 : 1;
    const double fraction = r - whole;
    return fraction > 0 ? -1 : fraction < 0 ? 1 : 0;
}

int CompareNumbers(const TNumber &b, const TNumber &a) {
    if (b.isInt && a.isInt)
        return b.i < a.i ? -1 : b.i > a.i ? 1 : 0;
    if (b.isInt)
        return CompareIntReal(b.i, a.r);
    if (a.isInt)
        return -CompareIntReal(a.i, b.r);
    return b.r < a.r ? -1 : b.r > a.r ? 1 : 0;
}

int CompareBooleans(bool b, bool a) {
    return int(b) - int(a);
}

// By the rules of kinds: text meets text byte by byte; a text meets a number as a number and
// a boolean as a boolean; a boolean meets a number as -1 or 0. For "=" and "<>" a mixed text
// pair never arrives here, because the other operand was already turned into text.
int Compare(const Value &b, const Value &a) {
    if (b.IsText() && a.IsText()) {
        const int c = b.AsText().compare(a.AsText()); // char_traits<char> compares unsigned bytes
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (b.IsBoolean() && a.IsBoolean())
        return CompareBooleans(b.AsBoolean(), a.AsBoolean());
    if ((b.IsBoolean() && a.IsText()) || (b.IsText() && a.IsBoolean()))
        return CompareBooleans(ToBoolean(b), ToBoolean(a));
    return CompareNumbers(ToNumber(b), ToNumber(a));
}

// ---- One operation -------------------------------------------------------------------------

Value Apply(char op, Value &b, Value &a) {
    switch (op) {
    case OpNot:
        return Value(!ToBoolean(a));
    case OpAnd:
        return Value(ToBoolean(b) && ToBoolean(a)); // A is not converted when B is false
    case OpOr:
        return Value(ToBoolean(b) || ToBoolean(a));
    case OpAdd:
        if (b.IsText() && a.IsText()) {
            std::string &sum = b.Text();
            if (sum.size() + a.AsText().size() > LargeText)
                CheckTextRoom(sum.size() + a.AsText().size());
            sum += a.AsText();
            return Value(std::move(sum));
        }
        return FromNumber(Add(ToNumber(b), ToNumber(a)));
    case OpSub:
        return FromNumber(Subtract(ToNumber(b), ToNumber(a)));
    case OpMul:
        return FromNumber(Multiply(ToNumber(b), ToNumber(a)));
    case OpDiv:
        return FromNumber(Divide(ToNumber(b), ToNumber(a)));
    case OpIntDiv:
        return FromNumber(IntDivide(ToNumber(b), ToNumber(a)));
    case OpMod:
        return FromNumber(Remainder(ToNumber(b), ToNumber(a)));
    case OpPower:
        return FromNumber(Power(ToNumber(b), ToNumber(a)));
    default:
        break;
    }
    CountComparisons();
    const int c = Compare(b, a);
    switch (op) {
    case OpLessEq:
        return Value(c <= 0);
    case OpGreaterEq:
        return Value(c >= 0);
    case OpNotEqual:
        return Value(c != 0);
    case OpLess:
        return Value(c < 0);
    case OpGreater:
        return Value(c > 0);
    default:
        return Value(c == 0);
    }
}

[[noreturn]] void FailOperation(char op, const Value &b, const Value &a) {
    const TOperator &o = *OperatorOfCode(op);
    TArrayOfString args;
    if (op == OpNot)
        args = {ValueToText(a)};
    else if (o.Word == wkRelation)
        args = {ValueToText(b), o.Spelling, ValueToText(a)};
    else
        args = {ValueToText(b), ValueToText(a)};
    throw EPlainError(FormatExpressionMessage(o.Message, args));
}

Value Pop(std::vector<Value> &stack) {
    if (stack.empty())
        throw EPlainError(FormatFailureMessage(fkMalformedExpression, {}));
    Value v = std::move(stack.back());
    stack.pop_back();
    return v;
}

} // namespace

const TOperator *OperatorOfCode(char code) {
    const int i = OperatorIndex[static_cast<unsigned char>(code)];
    return i < 0 ? nullptr : &Operators[i];
}

int OperatorPriority(char code) {
    const TOperator *o = OperatorOfCode(code);
    return o ? o->Priority : 0;
}

char OperatorCodeOfWord(TWordKind kind, const std::string &word) {
    if (kind == wkOther)
        return 0; // a symbol stands for itself
    for (const TOperator &o : Operators)
        if (kind == o.Word && (kind != wkRelation || word == o.Spelling))
            return o.Code;
    return 0;
}

std::string QuotedText(const std::string &text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    size_t from = 0;
    for (size_t i = text.find('\''); i != std::string::npos; i = text.find('\'', i + 1)) {
        quoted.append(text, from, i + 1 - from);
        quoted += '\''; // doubled
        from = i + 1;
    }
    quoted.append(text, from, std::string::npos);
    quoted += '\'';
    return quoted;
}

// ---- Infix ---------------------------------------------------------------------------------

bool NextInfixToken(std::string_view &text, bool signAllowed, std::string &token, char &op) {
    op = ' ';
    token.clear();
    SkipControls(text);
    if (text.empty())
        return false;

    if (signAllowed && (text[0] == '+' || text[0] == '-')) {
        size_t i = 1;
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i < text.size() && IsNumberStart(text[i])) {
            if (text[0] == '-') {
                text.remove_prefix(i);
                std::string number;
                char ignored;
                NextInfixToken(text, false, number, ignored);
                token = "-" + number;
                return true;
            }
            text.remove_prefix(1); // a plus sign in front of a number is dropped
            if (text.empty())
                return false;
        }
    }

    const char c = text[0];
    if (IsNumberStart(c)) {
        size_t i = 1;
        while (i < text.size()) {
            const char d = text[i];
            if (IsNumberStart(d) || d == 'E' || d == 'e' ||
                (d == '-' && (text[i - 1] == 'E' || text[i - 1] == 'e')))
                ++i;
            else
                break;
        }
        token.assign(text.substr(0, i));
        text.remove_prefix(i);
        return true;
    }
    if (c == 'T' || c == 'F') {
        token.assign(1, c);
        text.remove_prefix(1);
        return true;
    }
    if (c == '\'' || c == '"') {
        const size_t length = LiteralLength(text);
        if (length == std::string_view::npos)
            throw EPlainError(FormatFailureMessage(fkMalformedExpression, {}));
        token.assign(text.substr(0, length));
        text.remove_prefix(length);
        return true;
    }
    op = c;
    text.remove_prefix(1);
    return false;
}

std::string ToPostfix(std::string_view text) {
    std::string output;
    output.reserve(text.size() + 8);
    std::string stack; // the operator stack, top at the back
    std::string token;
    char op;
    bool signAllowed = true;

    while (!text.empty()) {
        if (NextInfixToken(text, signAllowed, token, op)) {
            output += token;
            output += ' ';
            signAllowed = false;
            continue;
        }
        if (IsOperatorCode(op)) {
            // Equal priorities group from the left, "^" and "!" included.
            while (!stack.empty() && IsOperatorCode(stack.back()) && Priority(stack.back()) <= Priority(op)) {
                output += stack.back();
                output += ' ';
                stack.pop_back();
            }
            stack += op;
        } else if (op == '(') {
            stack += op;
        } else if (op == ')') {
            while (!stack.empty() && stack.back() != '(') {
                output += stack.back();
                output += ' ';
                stack.pop_back();
            }
            if (stack.empty())
                throw EPlainError(FormatFailureMessage(fkMalformedExpression, {}));
            stack.pop_back();
        }
        // Anything else (the blank left by a dropped plus sign) is ignored.
        signAllowed = IsOperatorCode(op) || op == '(';
    }

    while (!stack.empty()) {
        if (stack.back() == '(')
            throw EPlainError(FormatFailureMessage(fkMalformedExpression, {}));
        output += stack.back();
        output += ' ';
        stack.pop_back();
    }
    return output;
}

// ---- Postfix -------------------------------------------------------------------------------

bool NextPostfixToken(std::string_view &text, Value &operand, char &op) {
    op = ' ';
    SkipControls(text);
    if (text.empty())
        return false;

    const char c = text[0];
    if (IsNumberStart(c) || (c == '-' && text.size() > 1 && IsNumberStart(text[1]))) {
        const size_t blank = text.find(' ');
        const std::string number(text.substr(0, blank));
        text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
        double r;
        if (!TextToReal(number, r))
            throw EPlainError(FormatExpressionMessage(11, {number}));
        operand = Value(r);
        return true;
    }
    if (c == '\'' || c == '"') {
        const size_t length = LiteralLength(text);
        if (length == std::string_view::npos)
            throw EPlainError(FormatFailureMessage(fkMalformedExpression, {}));
        operand = Value(LiteralText(text.substr(0, length)));
        text.remove_prefix(std::min(length + 1, text.size()));
        return true;
    }
    if (c == 'T' || c == 'F') {
        operand = Value(c == 'T');
        text.remove_prefix(std::min<size_t>(2, text.size()));
        return true;
    }
    op = c;
    text.remove_prefix(std::min<size_t>(2, text.size()));
    return false;
}

Value ApplyOperator(char op, Value &b, Value &a) {
    // For "+", "=" and "<>" a text meets anything else as text.
    if ((op == OpAdd || op == OpEqual || op == OpNotEqual) && (a.IsText() != b.IsText())) {
        if (a.IsText())
            b = Value(ValueToText(b));
        else
            a = Value(ValueToText(a));
    }
    try {
        return Apply(op, b, a);
    } catch (const EOperationFailed &) {
        FailOperation(op, b, a);
    }
}

bool ApplyToPlain(char op, const TNumber &b, const TNumber &a, TNumber &result) {
    // Apply's own operations on numbers and truth values, without building a value.
    try {
        switch (op) {
        case OpNot:
            result = IntNumber(a.i == 0);
            return true;
        case OpAnd:
            result = IntNumber(b.i != 0 && a.i != 0);
            return true;
        case OpOr:
            result = IntNumber(b.i != 0 || a.i != 0);
            return true;
        case OpAdd:
            result = Add(b, a);
            return true;
        case OpSub:
            result = Subtract(b, a);
            return true;
        case OpMul:
            result = Multiply(b, a);
            return true;
        case OpDiv:
            result = Divide(b, a);
            return true;
        case OpIntDiv:
            result = IntDivide(b, a);
            return true;
        case OpMod:
            result = Remainder(b, a);
            return true;
        case OpPower:
            result = Power(b, a);
            return true;
        default:
            break;
        }
        const int c = CompareNumbers(b, a);
        switch (op) {
        case OpLessEq:
            result = IntNumber(c <= 0);
            return true;
        case OpGreaterEq:
            result = IntNumber(c >= 0);
            return true;
        case OpNotEqual:
            result = IntNumber(c != 0);
            return true;
        case OpLess:
            result = IntNumber(c < 0);
            return true;
        case OpGreater:
            result = IntNumber(c > 0);
            return true;
        default:
            result = IntNumber(c == 0);
            return true;
        }
    } catch (const EOperationFailed &) {
        return false;
    }
}

TOperandKind ResultOfPlain(char op, TOperandKind b, TOperandKind a) {
    if (op == OpNot)
        return a == okTruth ? okTruth : okOther;
    if (op == OpAnd || op == OpOr)
        return b == okTruth && a == okTruth ? okTruth : okOther;
    if (b != okNumber || a != okNumber || !IsOperatorCode(op))
        return okOther;
    return OperatorOfCode(op)->Word == wkRelation ? okTruth : okNumber;
}

Value ValueOfPlain(const TNumber &n, TOperandKind kind) {
    return kind == okTruth ? Value(n.i != 0) : FromNumber(n);
}

Value EvaluatePostfix(std::string_view postfix) {
    std::vector<Value> stack;
    stack.reserve(8);
    Value operand;
    char op;

    while (!postfix.empty()) {
        if (NextPostfixToken(postfix, operand, op)) {
            stack.push_back(std::move(operand));
            continue;
        }
        if (op == ' ')
            continue; // only blanks were left
        if (!IsOperatorCode(op))
            throw EPlainError(FormatFailureMessage(fkMalformedExpression, {}));

        Value a = Pop(stack);
        Value b = op == OpNot ? Value() : Pop(stack);
        stack.push_back(ApplyOperator(op, b, a));
    }

    if (stack.empty())
        throw EPlainError(FormatFailureMessage(fkMalformedExpression, {}));
    return std::move(stack.back());
}

Value EvaluateExpression(std::string_view text) {
    return EvaluatePostfix(ToPostfix(text));
}
