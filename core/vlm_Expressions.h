#pragma once
// The evaluator of the internal expression form: literals, one-character operator codes and
// parentheses separated by blanks. Infix is turned into postfix with an operator stack, and
// the postfix text is evaluated with a value stack. Every failure is an EPlainError whose
// message is a formatted expression message (or a message about a malformed form).

#include <cstdint>
#include <string>
#include <string_view>

#include "vlm_KeyWords.h"
#include "vlm_Value.h"

// Every operator of the evaluator: its one-byte code in the internal form (Windows-1250), the
// source word it stands for (a keyword, or a relation's spelling), its priority (1 binds
// tightest) and the index of its expression message. The substitution of a source
// expression and the evaluator both read this one table.
struct TOperator {
    char Code;
    TWordKind Word;       // wkRelation for the relations, wkOther for the symbols
    const char *Spelling; // how the source writes a symbol or relation
    int Priority;
    int Message;
};

// clang-format off
// A table reads best with its columns aligned.
constexpr TOperator Operators[] = {
    {'!',    wkNot,      "",   1, 6},
    {'^',    wkOther,    "^",  2, 7},
    {'*',    wkOther,    "*",  3, 1},
    {'/',    wkOther,    "/",  3, 3},
    {'\\',   wkDiv,      "",   3, 4},
    {'#',    wkMod,      "",   3, 5},
    {'-',    wkOther,    "-",  4, 2},
    {'+',    wkOther,    "+",  4, 0},
    {'\xAB', wkRelation, "<=", 5, 10},
    {'\xBB', wkRelation, ">=", 5, 10},
    {'\x87', wkRelation, "<>", 5, 10},
    {'<',    wkRelation, "<",  5, 10},
    {'>',    wkRelation, ">",  5, 10},
    {'=',    wkRelation, "=",  5, 10},
    {'&',    wkAnd,      "",   6, 8},
    {'|',    wkOr,       "",   7, 9},
};
// clang-format on

// The operator of a code; null for a byte that is none.
const TOperator *OperatorOfCode(char code);
// The code that a source word of `kind` stands for in the internal form (keywords and
// relations only; symbols stand for themselves); 0 when it stands for none.
char OperatorCodeOfWord(TWordKind kind, const std::string &word);
// The priority of a code, 0 for a byte that is no operator.
int OperatorPriority(char code);

// A text value in the internal form: in apostrophes, each apostrophe inside doubled. Inside
// an apostrophe literal of the internal form two apostrophes stand for one; source literals
// never hold their own quote, and the words of an expression are joined with blanks, so this
// changes nothing the source can write.
std::string QuotedText(const std::string &text);

// Read from the front of `text` (which loses what was read). True when an operand was read
// (in `token`); otherwise `op` is the operator character (a blank when nothing was read).
bool NextInfixToken(std::string_view &text, bool signAllowed, std::string &token, char &op);
std::string ToPostfix(std::string_view text);
bool NextPostfixToken(std::string_view &text, Value &operand, char &op);
Value EvaluatePostfix(std::string_view postfix);
// One operation of the evaluator by the language's rules: `op` on the operands b (left) and
// a (right; "!" takes a alone), either of which it may consume. EPlainError with the
// operator's message when the operands do not suit it.
Value ApplyOperator(char op, Value &b, Value &a);
Value EvaluateExpression(std::string_view text);
// A number as the operators see it: an integer or a real.
struct TNumber {
    bool isInt;
    int64_t i;
    double r;
    double Real() const { return isInt ? static_cast<double>(i) : r; }
};

// Plain operands: numbers, and truth values held as the integers 1 and 0. What an operator
// gives for plain operands of the kinds b (left) and a (right; "!" takes a alone): a number,
// a truth value, or okOther where ApplyToPlain does not compute it.
enum TOperandKind : unsigned char { okNumber, okTruth, okOther };
TOperandKind ResultOfPlain(char op, TOperandKind b, TOperandKind a);
// `op` on plain operands whose kinds ResultOfPlain accepts, by the same operations as
// ApplyOperator; false (and `result` meaningless) where ApplyOperator would fail, so that
// ApplyOperator then gives the error.
bool ApplyToPlain(char op, const TNumber &b, const TNumber &a, TNumber &result);
// The value of a plain result of `kind`.
Value ValueOfPlain(const TNumber &n, TOperandKind kind);
