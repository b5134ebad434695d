#pragma once
// The prepared form of one expression of the source, kept for one pass. The literal path
// substitutes the text of every variable, element and function call into the expression and
// hands the result to the evaluator; the prepared form does the value-independent half of
// that once: the words that never change become constants and a postfix program, and only
// the holes (variables, elements, function calls, random) are fetched on each evaluation,
// left to right as the literal path substitutes them. Where the result could differ from the
// literal one, the form stays literal (Literal) or a single evaluation falls back to the
// literal text rebuilt from the values already fetched. A plain form whose holes are variables
// and elements also gets a flat program of nodes resolved to their stores (TDirectNode), read
// straight from the stores without a value (RunDirect).

#include <string>
#include <vector>

#include "vlm_Expressions.h"
#include "vlm_Value.h"

struct TVariable;
struct TPreparedExpression;
struct TArrayStore;

// What an element reference remembers of its name for the rest of the pass: the upper-case
// name, the store of its elements once there is one, how many variables there were when no
// variable of the name was found, and that variable once it was (a variable of the name,
// made at any time, turns the reference into character access; variables are never removed
// during a pass, so it stays).
struct TElementName {
    std::string Upper;
    TArrayStore *Array = nullptr;
    size_t VariablesChecked = static_cast<size_t>(-1);
    TVariable *Scalar = nullptr;
};

// One part of an argument or coordinate list: its text and the source position of its
// first character (positions inside re-joined words count in those words).
struct TArgumentPart {
    std::string Text;
    int Position;
};

// Whether a list of parts being made counts against the memory bound.
enum TPartsBound : unsigned char { pbFree, pbWithinBound };

// The parts of a coordinate list, each with its prepared form once it was first evaluated.
struct TPreparedCoordinates {
    std::vector<TArgumentPart> Parts;
    std::vector<TPreparedExpression *> Forms;
};

enum THoleKind : unsigned char { hlVariable, hlElement, hlFunction, hlRandom };

// A word whose text depends on the run.
struct THole {
    THoleKind Kind = hlVariable;
    std::string Name;          // the word as written
    int Position = 0;          // its source position
    char Sign = 0;             // "-" or "+" written right before it, which the literal path joins to a number
    TVariable *Slot = nullptr; // a variable's store, once it exists
    // An element: its coordinate list and where that list begins.
    std::string Coordinates;
    int CoordinatesPos = 0;
    TPreparedCoordinates PreparedCoordinates;
    bool CoordinatesSplit = false;
    TElementName Element;
    // A function: its argument text and where that stands.
    std::string Argument;
    int ArgumentPos = 0;
};

// One step of the postfix program: push a constant, push a hole's value, or apply an
// operator code to the top of the stack.
enum TStepKind : unsigned char { skConstant, skHole, skOperator };
struct TStep {
    TStepKind Kind;
    char Operator;
    int Index; // into Constants or Holes
};

// One word of the expression in text order, for rebuilding the literal text: a fixed text,
// or the hole whose text takes its place.
struct TPiece {
    std::string Text;
    int Hole = -1;
};

enum TShape : unsigned char { shLoop, shOne, shChain, shTwoChains };

// One step of a Direct form's flat program, its operand resolved to where it is read: a
// number; a variable's store; an element of one coordinate `v + Offset` with the store of its
// coordinate variable and the element's name (its array, and whether a scalar of the name
// shadows it); any other hole, read through THole; or an operator (programs of any shape). In
// a chain each operand carries the operator that takes the result so far and it.
enum TOperandNode : unsigned char { onConstant, onTruth, onVariable, onElement, onHole, onOperator };
struct TDirectNode {
    TOperandNode Kind = onHole;
    char Operator = 0;
    int32_t Offset = 0;            // onElement: the coordinate's offset; onTruth: 1 or 0
    double Constant = 0;           // onConstant
    TVariable *Variable = nullptr; // onVariable: its store; onElement: the coordinate's variable
    TElementName *Element = nullptr;
    THole *Hole = nullptr; // the hole read, for everything beyond the inline cases
};

// Whether a Direct form's nodes are filled: they are once every variable it names (in its
// coordinates too) was found, which the first evaluations by the general steps do.
enum TNodesState : unsigned char { nsNone, nsWaiting, nsReady };

struct TPreparedExpression {
    std::string Text;
    int Reference = 0;
    bool Literal = false; // evaluated by the literal path for the whole pass
    std::vector<TPiece> Pieces;
    std::vector<THole> Holes;
    std::vector<Value> Constants;
    std::vector<TStep> Program;
    bool VariablesOnly = false; // every hole a variable
    bool NoCalls = false;       // every hole a variable or an element
    // Whether the program can run on plain operands (numbers and truth values, ApplyToPlain)
    // whenever every hole holds a number, and what its result then is.
    bool Plain = false;
    TOperandKind PlainResult = okNumber;
    bool Direct = false; // Plain, every hole a variable or an element (RunDirect)
    // The program's shape where RunDirect takes it without its stack: one operand, or a chain
    // in which each operator of two takes the result so far and the next operand (x, a mod b,
    // (i + j) mod 7 = 0), each operand a hole or a number; or two such chains joined by one
    // operator ((lo <= hi) and (found = 0)), the second from SecondChain on.
    TShape Shape = shLoop;
    uint16_t SecondChain = 0;
    // Two variables or elements added, neither with a sign (r := t[i] + r): a text sum where
    // both hold texts (AssignText).
    bool TwoAdded = false;
    // A variable plus a function's result, neither with a sign (t := t + chr(c)): a text that
    // grows in place where the variable is the target and both are texts (AssignCallText).
    bool CallAdded = false;
    // A variable alone or plus or minus a whole number (j, j + 1): the usual coordinate.
    bool VariableAndOffset = false;
    int32_t Offset = 0;
    // The flat program (room made when the form is prepared, so the bound counts it): the
    // chain's operands, or the second chain's from SecondNode on, or every step of a loop.
    TNodesState NodesState = nsNone;
    uint16_t SecondNode = 0;
    std::vector<TDirectNode> Nodes;
};

// The bytes a form keeps on the heap, for the memory bound.
size_t FormBytes(const TPreparedExpression &form);

// The deepest program that runs on plain operands, whose stack is a small local array.
constexpr int MaxPlainDepth = 16;
// The most holes whose values a plain program keeps in local slots while it runs.
constexpr size_t MaxLocalHoles = 4;

// A function's or random's result text, read as the evaluator reads an operand.
Value OperandOfText(const std::string &text);
