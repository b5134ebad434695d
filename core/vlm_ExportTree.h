#pragma once
// The tree an export works from: the commands of a checked algorithm as the compiler reads
// them (ParseCommand, ReadBody, BuildWriteText, SplitArguments), and each expression cut into
// words by the language's own scanner and grouped by the evaluator's priorities, so the tree
// means what a run computes. Comments keep the place they had between commands.
//
// Whatever the reader meets that a run would not treat as a plain expression (a minus before
// something that is no number, two operands side by side, a "]" inside a string that closes a
// coordinate list) becomes an nkUnfit node carrying the reason; the writers turn it into a
// warning, never into a guess.

#include <memory>
#include <string>
#include <vector>

#include "vlm_KeyWords.h"

enum TNodeKind {
    nkNumber,   // a number literal (Text: its digits as written, Number: its value)
    nkText,     // a string literal (Text: its contents, without the quotes)
    nkTruth,    // true or false (Truth)
    nkConstant, // pi, exp or random (Text: the name in lower case)
    nkVariable, // a scalar (Text: the name as written)
    nkElement,  // an array element or a character of a text variable (Text: the name; Args: the coordinates)
    nkCall,     // a built-in function (Text: the name in lower case; Args: the arguments)
    nkNot,      // logical not (Args[0])
    nkBinary,   // Op: the evaluator's code; Args[0] left, Args[1] right
    nkUnfit     // something a target cannot be given faithfully (Text: why)
};

struct TExprNode {
    TNodeKind Kind = nkUnfit;
    std::string Text;
    double Number = 0;
    bool Truth = false;
    char Op = 0;
    std::vector<std::unique_ptr<TExprNode>> Args;
};
using TExpr = std::unique_ptr<TExprNode>;

enum TExportCommandKind { ecIf, ecFor, ecWhile, ecRead, ecWrite, ecSleep, ecAssign };

struct TExportCommand {
    TExportCommandKind Kind = ecAssign;
    int Line = 0;
    std::vector<std::string> CommentsBefore; // whole comments as written ("{...}", "//...")
    // if, while: Expr is the condition. for: Expr the first bound, Last the last one.
    // assign: Expr the value. sleep: Expr the time. read, assign: Target and Coords.
    TExpr Expr, Last;
    std::string Target;        // assign and read: the name; for: the counter
    std::vector<TExpr> Coords; // an element or a character; empty for a scalar
    std::vector<TExpr> Parts;  // write
    std::vector<TExportCommand> Body, Else;
    std::vector<std::string> CommentsAfter; // in a body, after its last command
};

struct TExportProgram {
    std::vector<std::string> Header; // comments before the algorithm's begin
    std::vector<TExportCommand> Commands;
    std::vector<std::string> Trailer; // comments after its last command
};

// The tree of `text` (Windows-1250, lines joined by CR LF), which must have passed a check
// with `keyWords` in the same mode.
TExportProgram ReadExportProgram(const std::string &text, const TKeyWords &keyWords);
// One expression's tree (for the tests and the writers' own use).
TExpr ParseExportExpression(const std::string &text, const TKeyWords &keyWords);
