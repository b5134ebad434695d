#pragma once
// What the three export writers share: the kinds the analysis gives every variable, array and
// expression, the names in the target, the warnings, and the output with its indentation.
// A writer walks the tree (vlm_ExportTree.h) and asks TypeOf how each expression stands; the
// analysis decides once, for the whole algorithm, what each name holds.
//
// The kinds follow what a run stores. Numbers are reals (whole or not); a text that looks like
// a number becomes a number when it is stored, so a variable that may hold either is "mixed"
// and the target keeps it as the text a run would write for it, which is faithful for every
// use that treats it as a text (writing, joining with a text, length, characters, = and <>).

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vlm_Export.h"
#include "vlm_ExportTree.h"

enum TExportKind { xkUnknown, xkNumber, xkText, xkMixed, xkTruth, xkConflict };

struct TExprType {
    TExportKind Kind = xkUnknown;
    bool Whole = false;         // a number known to be whole (below 1E15 as far as the run goes)
    bool MayLookNumeric = true; // a text that could pass for a number when stored
    bool Plain = false;         // a text sure to hold a character no number has
};

struct TSymbol {
    std::string Name;   // as first written
    std::string Target; // its name in the target
    bool IsArray = false;
    TExportKind Kind = xkUnknown;
    bool Whole = true;
    bool Counter = false;    // some for loop counts with it
    bool Stored = false;     // an assignment or a read gives it a value
    bool ReadInto = false;   // a read gives it a value
    bool NumericUse = false; // it stands where a number is wanted
    bool TextUse = false;    // it stands where a text is wanted
    bool Read = false;       // an expression reads it
    bool Assigned = false;   // an assignment or a read (not a for loop) gives it a value
};

class TExportWriter {
public:
    TExportWriter(const TExportProgram &program, const TExportOptions &options);
    virtual ~TExportWriter() = default;
    TExportResult Write();

protected:
    const TExportProgram &Program;
    const TExportOptions &Options;

    // --- analysis
    TSymbol *ScalarOf(const std::string &name);
    TSymbol *ArrayOf(const std::string &name);
    // Whether `name[...]` in an expression is a character of a text variable.
    bool IsCharacterAccess(const std::string &name) { return ScalarOf(name) != nullptr; }
    TExprType TypeOf(const TExprNode &e);
    std::vector<TSymbol *> Scalars();
    std::vector<TSymbol *> Arrays();
    bool UsesRandom() const { return FUsesRandom; }
    // Whether evaluating an expression may end the run (an element, a call, a division) or
    // draw a random number: the language evaluates both sides of and/or, so such a right side
    // must not be skipped.
    static bool MayFail(const TExprNode &e);
    // How many times `random` is drawn in an expression.
    static int RandomDraws(const TExprNode &e);
    // Whether a command in `body` gives `name` a value.
    static bool AssignsIn(const std::vector<TExportCommand> &body, const std::string &name);
    // Whether an expression reads any variable that `body` assigns.
    static bool DependsOn(const TExprNode &e, const std::vector<TExportCommand> &body);
    // Whether the counter of a for loop is read anywhere outside the loop's own body.
    bool CounterReadAfter(const TExportCommand &loop) const;

    // --- warnings: the reason goes to the list and, as the returned text, into the program
    // Why a value of kind `k` cannot stand where a number (or any value) is wanted.
    static std::string KindProblem(TExportKind k);
    std::string Unfit(int line, const std::string &why);
    int FLine = 0; // the line of the command being written

    // --- helpers the program needs, in the order first asked for
    void Use(const std::string &helper);
    bool Uses(const std::string &helper) const { return FUsed.count(helper) > 0; }

    // --- names
    virtual bool Reserved(const std::string &lowerAscii) const = 0;
    virtual bool AsciiNames() const { return false; }
    std::string NameOf(const std::string &name, bool array);

    // --- output
    std::string Out;
    int Depth = 0;
    std::string IndentUnit = "    ";
    void Line(const std::string &text);
    // The lines of a comment of the algorithm without its "{}" or "//".
    static std::vector<std::string> CommentLines(const std::string &comment);
    virtual void Comment(const std::string &comment) = 0;
    void Comments(const std::vector<std::string> &comments) {
        for (const std::string &c : comments)
            Comment(c);
    }
    virtual void WriteProgram() = 0;

    // --- shared small pieces
    static std::string NumberLiteral(double value, bool whole);
    // The text a run writes for a number it stores from `text`, when the text looks like one;
    // false otherwise (and `bad` when it looks like one but does not convert).
    static bool StoredNumberOfText(const std::string &text, double &value, bool &bad);

private:
    std::map<std::string, TSymbol> FScalars, FArrays;
    std::map<const TExprNode *, TExprType> FTypes;
    std::set<std::string> FUsed;
    std::set<std::string> FTaken;
    bool FUsesRandom = false;
    bool FFinal = false;
    std::vector<TExportWarning> FWarnings;

    void Collect(const std::vector<TExportCommand> &commands);
    void CollectExpr(const TExprNode &e);
    bool Infer(const std::vector<TExportCommand> &commands);
    bool Store(TSymbol *s, const TExprNode &e);
    TExprType Compute(const TExprNode &e);
    void MarkNumeric(const TExprNode &e);
    void MarkText(const TExprNode &e);
};

std::unique_ptr<TExportWriter> MakePythonWriter(const TExportProgram &program, const TExportOptions &options);
std::unique_ptr<TExportWriter> MakePascalWriter(const TExportProgram &program, const TExportOptions &options);
std::unique_ptr<TExportWriter> MakeCWriter(const TExportProgram &program, const TExportOptions &options);
