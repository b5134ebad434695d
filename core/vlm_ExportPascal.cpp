// The Pascal writer (Free Pascal, objfpc mode): global variables in the student's names
// without diacritics (Pascal names are plain ASCII), Double for numbers, String for texts kept
// in Windows-1250 as the language keeps them (so Length and s[i] count letters), Boolean for
// truth values, and a dictionary for each sparse array. Helpers stand where Pascal has nothing
// of its own: the language's number format, div and mod, texts that become numbers, reads.

#include <algorithm>
#include <cmath>

#include "vlm_Encoding.h"
#include "vlm_ExportWriter.h"
#include "vlm_Expressions.h"
#include "vlm_Utils.h"

namespace {

// Pascal's binding strength, loosest first.
enum TPasLevel { alRelation = 1, alAdd, alMul, alUnary, alAtom };

// The text of one translated expression with the binding level of its outermost operator; Wrap
// compares that level with what the surrounding place needs to decide on parentheses.
struct TPas {
    std::string Text;
    int Level = alAtom;
};

// A literal made only of bytes below 0x80 reads the same in UTF-8 and Windows-1250, so only a text
// with a higher byte needs FromUtf8 at run time.
bool HasHighBytes(const std::string &text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// Builds a Pascal quoted literal: apostrophes are doubled and CR, LF and tab leave the quotes as
// #n codes, so "it's" becomes 'it''s' and "a<tab>b" becomes 'a'#9'b'; an empty text gives ''.
std::string PasString(const std::string &text) {
    std::string s = "'";
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\t') {
            s += "'#" + std::to_string(static_cast<int>(c)) + "'";
            continue;
        }
        if (c == '\'')
            s += '\'';
        s += c;
    }
    return s + "'";
}

// Statements are produced first, recording through Use which helpers they call and through
// Temporary which extra variables they need; the uses line, types, helpers and var section are
// then written from those records.
class TPascalWriter : public TExportWriter {
public:
    // The program name comes from the title: each byte that isalnum rejects becomes '_', and a
    // name that is empty or starts with a digit gets "algorithm_" in front, so the title "3 steps"
    // gives "algorithm_3_steps".
    TPascalWriter(const TExportProgram &program, const TExportOptions &options)
        : TExportWriter(program, options) {
        IndentUnit = "  ";
        for (char c : options.Title)
            FProgramName += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        if (FProgramName.empty() || std::isdigit(static_cast<unsigned char>(FProgramName[0])))
            FProgramName = "algorithm_" + FProgramName;
    }

protected:
    bool AsciiNames() const override { return true; }

    // Refuses Pascal's reserved words, the names the written program itself declares or calls
    // (units, types, helpers and their variables) and the program's own name, which Pascal lets no
    // variable share; all are compared in lowercase.
    bool Reserved(const std::string &n) const override {
        static const std::set<std::string> words = {"and",
                                                    "array",
                                                    "asm",
                                                    "begin",
                                                    "case",
                                                    "const",
                                                    "constructor",
                                                    "destructor",
                                                    "div",
                                                    "do",
                                                    "downto",
                                                    "else",
                                                    "end",
                                                    "file",
                                                    "for",
                                                    "function",
                                                    "goto",
                                                    "if",
                                                    "implementation",
                                                    "in",
                                                    "inherited",
                                                    "inline",
                                                    "interface",
                                                    "label",
                                                    "mod",
                                                    "nil",
                                                    "not",
                                                    "object",
                                                    "of",
                                                    "operator",
                                                    "or",
                                                    "packed",
                                                    "procedure",
                                                    "program",
                                                    "record",
                                                    "repeat",
                                                    "set",
                                                    "shl",
                                                    "shr",
                                                    "string",
                                                    "then",
                                                    "to",
                                                    "type",
                                                    "unit",
                                                    "until",
                                                    "uses",
                                                    "var",
                                                    "while",
                                                    "with",
                                                    "xor",
                                                    "as",
                                                    "class",
                                                    "except",
                                                    "exports",
                                                    "finalization",
                                                    "finally",
                                                    "initialization",
                                                    "is",
                                                    "library",
                                                    "on",
                                                    "out",
                                                    "property",
                                                    "raise",
                                                    "threadvar",
                                                    "try",
                                                    "self",
                                                    "result",
                                                    "exit",
                                                    "true",
                                                    "false",
                                                    "length",
                                                    "round",
                                                    "trunc",
                                                    "power",
                                                    "sin",
                                                    "cos",
                                                    "tan",
                                                    "ln",
                                                    "exp",
                                                    "write",
                                                    "writeln",
                                                    "read",
                                                    "readln",
                                                    "sleep",
                                                    "key",
                                                    "numbertext",
                                                    "rounded",
                                                    "intdiv",
                                                    "intmod",
                                                    "stored",
                                                    "readnumber",
                                                    "readtext",
                                                    "charat",
                                                    "code",
                                                    "charof",
                                                    "fromutf8",
                                                    "toutf8",
                                                    "fail",
                                                    "cannot",
                                                    "max",
                                                    "min",
                                                    "input",
                                                    "output",
                                                    "ord",
                                                    "chr",
                                                    "booltostr",
                                                    "math",
                                                    "sysutils",
                                                    "abs",
                                                    "pi",
                                                    "integer",
                                                    "double",
                                                    "boolean",
                                                    "int64",
                                                    "qword",
                                                    "char",
                                                    "text",
                                                    "generator",
                                                    "randomnumber",
                                                    "nextrandom",
                                                    "numbers",
                                                    "texts",
                                                    "high",
                                                    "low",
                                                    "halt",
                                                    "stderr",
                                                    "line",
                                                    "copy",
                                                    "pos",
                                                    "val",
                                                    "str",
                                                    "name",
                                                    "result",
                                                    "frac",
                                                    "int",
                                                    "sqr",
                                                    "sqrt",
                                                    "random",
                                                    "odd",
                                                    "inc",
                                                    "dec",
                                                    "first",
                                                    "last",
                                                    "log",
                                                    "logarithm",
                                                    "tnumbers",
                                                    "ttexts",
                                                    "highletters",
                                                    "mt",
                                                    "mtindex"};
        return words.count(n) > 0 || n == LowerCase1250(FProgramName);
    }

    // Each comment line goes after "// ", and an empty line becomes a bare "//" so no trailing
    // space is written.
    void Comment(const std::string &comment) override {
        for (const std::string &l : CommentLines(comment))
            Line(l.empty() ? "//" : "// " + l);
    }

    void WriteProgram() override {
        // The body is written first, one indent in from begin, and set aside, because writing it
        // is what sets the Use marks and fills FTemporaries, and the header, helpers and var
        // section below depend on both.
        Depth = 1;
        Block(Program.Commands);
        Comments(Program.Trailer);
        // A moved-from string is only valid, not surely empty, so Out is cleared before the header
        // is written into it.
        std::string body = std::move(Out);
        Out.clear();
        Depth = 0;
        // Header comments come before the title comment and the program line.
        Comments(Program.Header);
        Line("// " + Options.Title + ", written in Pascal from the algorithm");
        Line("program " + FProgramName + ";");
        Line("");
        Line("{$mode objfpc}{$H+}");
        Line("{$B+} // and, or: both sides are evaluated, as the language does");
        Line("");
        // Must run before the uses line and Helpers, so helpers that only other helpers call are
        // marked and written too.
        Dependencies();
        // Generics.Collections is needed only for the TDictionary types that the sparse arrays
        // use.
        Line(std::string("uses SysUtils, Math") + (Uses("array") ? ", Generics.Collections" : "") + ";");
        if (Uses("array")) {
            Line("");
            Line("type");
            Line("  // Sparse arrays: elements found by their coordinates, so any whole coordinates work.");
            Line("  TNumbers = specialize TDictionary<String, Double>;");
            Line("  TTexts = specialize TDictionary<String, String>;");
        }
        Helpers();
        Line("");
        Line("var");
        // Scalars of no known kind get no declaration; Expr turns every read of them into a Cannot
        // call instead.
        for (TSymbol *s : Scalars()) {
            // A number is Int64 only when it is a pure counter, so Pascal's own for loop can run
            // over it; every other number is Double.
            if (s->Kind == xkNumber)
                Line("  " + s->Target + ": " + (PureCounter(*s) ? "Int64" : "Double") + ";");
            else if (s->Kind == xkText || s->Kind == xkMixed)
                Line("  " + s->Target + ": String;");
            else if (s->Kind == xkTruth)
                Line("  " + s->Target + ": Boolean;");
        }
        // A text or mixed array maps key strings to String, every other array to Double.
        for (TSymbol *a : Arrays())
            Line("  " + a->Target + ": " + (a->Kind == xkText || a->Kind == xkMixed ? "TTexts" : "TNumbers") +
                 ";");
        // Loop temporaries that Temporary collected while the body was written.
        for (const auto &[t, type] : FTemporaries)
            Line("  " + t + ": " + type + ";");
        Line("");
        Line("begin");
        // Each dictionary is created before the first statement, since the body may store into it
        // at once.
        for (TSymbol *a : Arrays())
            Line("  " + a->Target +
                 " := " + (a->Kind == xkText || a->Kind == xkMixed ? "TTexts" : "TNumbers") + ".Create;");
        // The saved body lands between begin and end., already indented one level.
        Out += body;
        Line("end.");
    }

private:
    std::string FProgramName; // the program line's name, which no variable may take
    // Warnings that Bad gathers while a line's text is built; Flush writes them just above that
    // line.
    std::vector<std::string> FPending;
    // Temporary names with their Pascal types, declared in the var section once the body has been
    // written.
    std::vector<std::pair<std::string, std::string>> FTemporaries;
    // Owns the variable nodes ScalarNode makes, so the pointers it returns stay valid as long as
    // the writer does.
    std::vector<std::unique_ptr<TExprNode>> FScalarNodes;

    // A counter that only for loops give values to: Pascal's own for loop over an Int64.
    bool PureCounter(const TSymbol &s) const { return s.Counter && !s.Assigned && s.Kind == xkNumber; }

    // Records a warning for the current line, marks the Cannot helpers, and returns a call that
    // stops the program at run time with the reason; kind picks CannotNumber, CannotText or
    // CannotTruth so the call has the type its place expects.
    std::string Bad(const std::string &why, const char *kind = "Number") {
        FPending.push_back(Unfit(FLine, why));
        Use("cannot");
        return std::string("Cannot") + kind + "('cannot be done the same way in Pascal: " + why + "')";
    }

    // Callers build a line's whole text first and flush just before writing it, so each warning
    // comment sits directly above the line it concerns.
    void Flush() {
        for (const std::string &w : FPending)
            Line("// WARNING: " + w);
        FPending.clear();
    }

    // With a holding b + c at level alAdd, Wrap(a, alMul) gives "(b + c)" while Wrap(a, alAdd)
    // leaves it bare.
    static std::string Wrap(const TPas &e, int level) {
        return e.Level < level ? "(" + e.Text + ")" : e.Text;
    }

    TPas Expr(const TExprNode &e);

    // A number operand wrapped for level, or a CannotNumber call when the node is unfit or holds
    // some other kind.
    std::string Num(const TExprNode &e, int level) {
        if (e.Kind == nkUnfit)
            return Bad(e.Text);
        const TExprType t = TypeOf(e);
        if (t.Kind != xkNumber)
            return Bad(KindProblem(t.Kind));
        return Wrap(Expr(e), level);
    }

    // Numbers go through NumberText so they read as the language writes them, truth values become
    // 'True' or 'False', and texts stay as they are.
    std::string Txt(const TExprNode &e) {
        if (e.Kind == nkUnfit)
            return Bad(e.Text, "Text");
        const TExprType t = TypeOf(e);
        if (t.Kind == xkNumber) {
            Use("numbertext");
            return "NumberText(" + Expr(e).Text + ")";
        }
        if (t.Kind == xkTruth)
            return "BoolToStr(" + Expr(e).Text + ", 'True', 'False')";
        if (t.Kind == xkText || t.Kind == xkMixed)
            return Expr(e).Text;
        return Bad(KindProblem(t.Kind), "Text");
    }

    // A condition: truth values as they are, numbers true when not zero, and every other kind
    // refused with a CannotTruth call.
    TPas Truth(const TExprNode &e) {
        const TExprType t = TypeOf(e);
        if (t.Kind == xkTruth)
            return Expr(e);
        // The number is wrapped at alAdd, so a relation inside it is parenthesised before "<> 0"
        // is added.
        if (t.Kind == xkNumber)
            return {Wrap(Expr(e), alAdd) + " <> 0", alRelation};
        return {Bad("a text used as a truth value", "Truth"), alAtom};
    }

    // Builds Key([c1, c2, ...]); at run time Key fails unless each coordinate is whole and within
    // its limit and joins them with commas, so coordinates 2 and -1 give the key '2,-1'.
    std::string KeyOf(const std::vector<TExpr> &coords) {
        Use("key");
        std::string s = "Key([";
        for (size_t i = 0; i < coords.size(); ++i) {
            const TExprType t = TypeOf(*coords[i]);
            s += (i ? ", " : "") +
                 (t.Kind == xkNumber ? Expr(*coords[i]).Text : Bad("a coordinate that is no number"));
        }
        return s + "])";
    }

    // An element is either one character of a scalar text, read through CharAt, or an entry of a
    // sparse array found by its key string.
    std::string Element(const TExprNode &e) {
        // A character takes exactly one coordinate; the text itself is the scalar of the same
        // name, reached through a variable node made for it.
        if (IsCharacterAccess(e.Text)) {
            if (e.Args.size() != 1)
                return Bad("a character of a text with more than one coordinate", "Text");
            Use("charat");
            return "CharAt(" + Txt(*ScalarNode(e)) + ", " + Num(*e.Args[0], 0) + ")";
        }
        // An array with no symbol or of unknown kind has no dictionary declared, so its read
        // becomes a Cannot call.
        TSymbol *s = ArrayOf(e.Text);
        if (!s || s->Kind == xkUnknown)
            return Bad("an array that never gets a value");
        Use("array");
        return s->Target + "[" + KeyOf(e.Args) + "]";
    }

    // Makes a variable node with e's name, so the text can pass through Txt like any other scalar.
    const TExprNode *ScalarNode(const TExprNode &e) {
        auto n = std::make_unique<TExprNode>();
        n->Kind = nkVariable;
        n->Text = e.Text;
        FScalarNodes.push_back(std::move(n));
        return FScalarNodes.back().get();
    }

    void Block(const std::vector<TExportCommand> &commands) {
        for (const TExportCommand &c : commands)
            Command(c);
    }

    // first and last let the while form of a for loop move its counter inside the block; semicolon
    // is false before an else, where Pascal allows no semicolon, and withAfter puts the command's
    // trailing comments inside the block.
    void Body(const TExportCommand &c, const std::vector<TExportCommand> &body, bool withAfter,
              const std::string &first = "", const std::string &last = "", bool semicolon = true) {
        Line("begin");
        ++Depth;
        if (!first.empty())
            Line(first);
        Block(body);
        if (!last.empty())
            Line(last);
        if (withAfter)
            Comments(c.CommentsAfter);
        --Depth;
        Line(semicolon ? "end;" : "end");
    }

    // Returns the Pascal text of the value an assignment stores, converted to the target's kind,
    // and sets s to the target's symbol, which is null when there is none.
    std::string Stored(const TExportCommand &c, const TExprNode &e, TSymbol *&s) {
        s = c.Coords.empty() ? ScalarOf(c.Target) : ArrayOf(c.Target);
        const TExprType t = TypeOf(e);
        if (!s)
            return Bad("a character of a text replaced");
        double number = 0;
        bool bad = false;
        // A text literal that StoredNumberOfText reads as a number is converted here: a number
        // target gets a literal and any other target the text that number writes as, so no Stored
        // call is needed at run time.
        if (e.Kind == nkText && StoredNumberOfText(e.Text, number, bad)) {
            if (s->Kind == xkNumber)
                return NumberLiteral(number, s->Whole && number == static_cast<long long>(number));
            return PasString(ValueToText(Value(number)));
        }
        switch (s->Kind) {
        case xkNumber:
            if (t.Kind != xkNumber)
                return Bad("a variable that holds numbers and other values");
            // Whole results are stored as they are; the others pass through Rounded, which keeps
            // 15 significant digits as the language keeps them.
            if (t.Whole)
                return Expr(e).Text;
            Use("rounded");
            return "Rounded(" + Expr(e).Text + ")";
        // A text variable takes any kind of value, converted through Txt.
        case xkText:
            return Txt(e);
        case xkMixed:
            // A mixed variable is a String: numbers go in as their written form, and a text that
            // may look like a number goes through Stored so it is normalised as the language
            // stores it.
            if (t.Kind == xkNumber) {
                Use("numbertext");
                return "NumberText(" + Expr(e).Text + ")";
            }
            if (t.Kind == xkText && t.MayLookNumeric) {
                Use("stored");
                return "Stored(" + Expr(e).Text + ")";
            }
            if (t.Kind == xkText || t.Kind == xkMixed)
                return Expr(e).Text;
            return Bad("a variable that holds truth values and other values", "Text");
        // A truth variable accepts only truth values.
        case xkTruth:
            if (t.Kind != xkTruth)
                return Bad("a variable that holds truth values and other values", "Truth");
            return Expr(e).Text;
        default:
            return Bad("a variable that holds truth values and other values");
        }
    }

    // An element goes through AddOrSetValue, which adds a missing key or replaces its value; with
    // no target symbol only the value, a Cannot call, is written as a statement.
    void Store(const TExportCommand &c, TSymbol *s, const std::string &value) {
        if (!c.Coords.empty()) {
            // The key is built before Flush, so warnings from the coordinates also come out above
            // the line.
            const std::string key = KeyOf(c.Coords);
            Flush();
            if (!s) {
                Line(value + ";");
                return;
            }
            Use("array");
            Line(s->Target + ".AddOrSetValue(" + key + ", " + value + ");");
        } else {
            Flush();
            // A pure counter is an Int64 for-loop variable, so no assignment to it is written
            // here, only the value.
            if (!s || (s->Kind == xkNumber && PureCounter(*s)))
                Line(value + ";");
            else
                Line(s->Target + " := " + value + ";");
        }
    }

    // Every path builds its text before flushing and writing; the Flush at the end catches
    // warnings, such as the one for several random draws, from commands that wrote nothing after
    // them.
    void Command(const TExportCommand &c) {
        // The line that warnings recorded by Bad will name.
        FLine = c.Line;
        Comments(c.CommentsBefore);
        // The warning is only recorded; the command is still written.
        if (DrawsOf(c) > 1)
            Bad("more than one random in one command: Pascal does not fix the order they are drawn in");
        switch (c.Kind) {
        case ecAssign: {
            // Replacing one character of a text is written as a Cannot call standing alone.
            if (!c.Coords.empty() && IsCharacterAccess(c.Target)) {
                const std::string b = Bad("a character of a text replaced");
                Flush();
                Line(b + ";");
                break;
            }
            TSymbol *s = nullptr;
            const std::string value = Stored(c, *c.Expr, s);
            Store(c, s, value);
            break;
        }
        case ecRead: {
            // Number targets take ReadNumber and text or mixed targets ReadText; truth targets and
            // characters get a Cannot call with s set to null, so Store writes the call alone.
            TSymbol *s = c.Coords.empty() ? ScalarOf(c.Target) : ArrayOf(c.Target);
            std::string value;
            if (!s || (!c.Coords.empty() && IsCharacterAccess(c.Target))) {
                value = Bad("a read into a character of a text");
                s = nullptr;
            } else if (s->Kind == xkNumber) {
                Use("readnumber");
                value = "ReadNumber";
            } else if (s->Kind == xkMixed || s->Kind == xkText) {
                Use("readtext");
                value = "ReadText";
            } else {
                value = Bad("a read into a truth value");
                s = nullptr;
            }
            Store(c, s, value);
            break;
        }
        case ecWrite: {
            std::string args;
            for (const TExpr &p : c.Parts) {
                std::string a;
                // A literal part stays UTF-8 as the terminal shows it; a text value, kept in
                // Windows-1250, goes back through ToUtf8, while numbers and truth values come out
                // of Txt as plain ASCII.
                if (p->Kind == nkText) {
                    a = PasString(p->Text);
                } else {
                    const TExprType t = TypeOf(*p);
                    a = Txt(*p);
                    if (t.Kind == xkText || t.Kind == xkMixed) {
                        Use("toutf8");
                        a = "ToUtf8(" + a + ")";
                    }
                }
                // One text joined first: the line appears only once every part is evaluated.
                args += (args.empty() ? "" : " + ") + a;
            }
            Flush();
            // A command with no parts writes an empty line.
            Line(args.empty() ? "WriteLn;" : "WriteLn(" + args + ");");
            break;
        }
        case ecSleep: {
            const TExprType t = TypeOf(*c.Expr);
            const std::string ms =
                t.Kind == xkNumber ? Expr(*c.Expr).Text : Bad("a sleep time that is no number");
            Flush();
            // The time is rounded to whole milliseconds, and a negative time becomes 0.
            Line("Sleep(Max(0, Round(" + ms + ")));");
            break;
        }
        // An else branch holding only an if with no leading comments is written as "else if"
        // rather than as a nested block, so a chain of tests stays at one depth.
        case ecIf: {
            const std::string cond = Truth(*c.Expr).Text;
            Flush();
            Line("if " + cond + " then");
            // Only the last branch of a chain takes the trailing comments and ends with a
            // semicolon, since an else still follows the others.
            Body(c, c.Body, c.Else.empty(), "", "", c.Else.empty());
            const TExportCommand *tail = &c;
            while (!tail->Else.empty()) {
                if (tail->Else.size() == 1 && tail->Else[0].Kind == ecIf &&
                    tail->Else[0].CommentsBefore.empty()) {
                    const TExportCommand &inner = tail->Else[0];
                    // The inner if's own line becomes the one its warnings name.
                    FLine = inner.Line;
                    const std::string innerCond = Truth(*inner.Expr).Text;
                    Flush();
                    Line("else if " + innerCond + " then");
                    Body(inner, inner.Body, inner.Else.empty(), "", "", inner.Else.empty());
                    tail = &inner;
                } else {
                    Line("else");
                    // The final else block closes the chain and carries the trailing comments of
                    // the last if in it.
                    Body(*tail, tail->Else, true);
                    break;
                }
            }
            break;
        }
        case ecWhile: {
            const std::string cond = Truth(*c.Expr).Text;
            Flush();
            Line("while " + cond + " do");
            Body(c, c.Body, true);
            break;
        }
        case ecFor:
            For(c);
            break;
        }
        Flush();
    }

    // A for bound must be an Int64 expression: a whole literal, a whole pure counter (already
    // Int64) or a length call is used as it is, while anything else, a whole Double variable
    // included, goes through Round.
    std::string Bound(const TExprNode &e) {
        const TExprType t = TypeOf(e);
        if (t.Kind != xkNumber)
            return Bad("a loop bound that is no number");
        if (t.Whole &&
            (e.Kind == nkNumber || e.Kind == nkVariable || (e.Kind == nkCall && e.Text == "length"))) {
            if (e.Kind == nkVariable) {
                TSymbol *s = ScalarOf(e.Text);
                if (s && PureCounter(*s))
                    return Expr(e).Text;
            } else {
                return Expr(e).Text;
            }
        }
        // Round halves to the even neighbour, as the language rounds a bound.
        return "Round(" + Expr(e).Text + ")";
    }

    // Tries wanted, then wanted with 2, 3 and so on appended, until the name clashes with no
    // earlier temporary (compared in lowercase, as Pascal ignores case) and with no scalar or
    // array; if first_i is taken the result is first_i2.
    std::string Temporary(const std::string &wanted, const std::string &type) {
        std::string t = wanted;
        for (int n = 2;
             std::any_of(FTemporaries.begin(), FTemporaries.end(),
                         [&](const auto &p) { return LowerCase1250(p.first) == LowerCase1250(t); }) ||
             ScalarOf(t) || ArrayOf(t);
             ++n)
            t = wanted + std::to_string(n);
        FTemporaries.push_back({t, type});
        return t;
    }

    // A native Pascal for is written when the counter is a pure counter that the body never
    // assigns; otherwise a while loop counts with a step variable of its own. Both forms leave the
    // counter with the value the language leaves after the loop.
    void For(const TExportCommand &c) {
        TSymbol *s = ScalarOf(c.Target);
        // The warning is recorded and the loop is still written.
        if (s->Kind != xkNumber)
            Bad("a counter that also holds texts");
        const std::string i = s->Target;
        std::string first = Bound(*c.Expr), last = Bound(*c.Last);
        if (PureCounter(*s) && !AssignsIn(c.Body, c.Target)) {
            // Pascal leaves a for counter undefined after the loop, so when the counter is read
            // afterwards its value is set explicitly below.
            const bool after = CounterReadAfter(c);
            // A bound that is not a literal is saved first, so the value after the loop comes from
            // the bounds as they were evaluated once, even if the body changes what they depend
            // on.
            if (after && c.Expr->Kind != nkNumber) {
                const std::string t = Temporary("first_" + i, "Int64");
                Flush();
                Line(t + " := " + first + ";");
                first = t;
            }
            if (after && c.Last->Kind != nkNumber) {
                const std::string t = Temporary("last_" + i, "Int64");
                Flush();
                Line(t + " := " + last + ";");
                last = t;
            }
            Flush();
            Line("for " + i + " := " + first + " to " + last + " do");
            Body(c, c.Body, true);
            // With literal bounds the value is computed now: from 1 to 5 leaves 6, and from 5 to 1
            // runs no pass and leaves 5.
            if (after && c.Expr->Kind == nkNumber && c.Last->Kind == nkNumber)
                Line(i + " := " +
                     std::to_string(static_cast<long long>(std::max(c.Expr->Number, c.Last->Number + 1))) +
                     "; // the counter after the loop, as the language leaves it");
            else if (after)
                Line(i + " := Max(" + first + ", " + last +
                     " + 1); // the counter after the loop, as the language leaves it");
            return;
        }
        // The counter is given other values too: the loop counts with a step of its own.
        const std::string step = Temporary("step_" + i, "Int64"), stop = Temporary("last_" + i, "Int64");
        // Both bounds are evaluated once; each pass first copies step into the counter and last
        // adds 1 to step, so the body may change the counter without changing the number of
        // passes. From 1 to 3 the passes see 1, 2 and 3, and step ends at 4.
        Flush();
        Line(step + " := " + first + ";");
        Line(stop + " := " + last + ";");
        Line("while " + step + " <= " + stop + " do");
        Body(c, c.Body, true, i + " := " + step + ";", step + " := " + step + " + 1;");
        // step is one past the last pass, or the first bound when no pass ran.
        Line(i + " := " + step + "; // the counter after the loop, as the language leaves it");
    }

    // Counts random draws in every expression the command holds: its value or first bound, last
    // bound, coordinates and written parts.
    static int DrawsOf(const TExportCommand &c) {
        int n = 0;
        for (const TExpr *e : {&c.Expr, &c.Last})
            if (*e)
                n += RandomDraws(**e);
        for (const TExpr &e : c.Coords)
            n += RandomDraws(*e);
        for (const TExpr &e : c.Parts)
            n += RandomDraws(*e);
        return n;
    }

    // Marks helpers that marked helpers call; each rule sees the marks of the rules above it, so
    // random marks Rounded, Rounded then marks NumberText, and NumberText then marks Fail.
    void Dependencies() {
        if (Uses("random"))
            Use("rounded");
        if (Uses("readtext") || Uses("readnumber"))
            Use("stored");
        if (Uses("readtext") || Uses("readnumber"))
            Use("fromutf8");
        if (Uses("stored") || Uses("rounded"))
            Use("numbertext");
        if (Uses("numbertext") || Uses("intdiv") || Uses("key") || Uses("charat") || Uses("code") ||
            Uses("stored") || Uses("readnumber") || Uses("readtext"))
            Use("fail");
        // IntMod calls IntDiv.
        if (Uses("intmod"))
            Use("intdiv");
        // Both conversions use the HighLetters table.
        if (Uses("fromutf8") || Uses("toutf8"))
            Use("highletters");
    }

    void Helpers();
};

// Operands are checked for kind through Num, Txt and Truth, which turn a mismatch into a Cannot
// call instead of failing the whole translation.
TPas TPascalWriter::Expr(const TExprNode &e) {
    switch (e.Kind) {
    case nkNumber:
        // A negative literal carries its sign, so it ranks as a unary expression rather than an
        // atom.
        return {NumberLiteral(e.Number, TypeOf(e).Whole), e.Number < 0 ? alUnary : alAtom};
    case nkText:
        // A literal with high bytes is UTF-8 in the source and becomes Windows-1250 at run time,
        // so Length and indexing count its letters.
        if (HasHighBytes(e.Text)) {
            Use("fromutf8");
            return {"FromUtf8(" + PasString(e.Text) + ")", alAtom};
        }
        return {PasString(e.Text), alAtom};
    case nkTruth:
        return {e.Truth ? "True" : "False", alAtom};
    case nkConstant:
        if (e.Text == "pi")
            return {"3.14159265358979", alAtom}; // the language's pi has 15 digits
        if (e.Text == "exp")
            return {"2.71828182845905", alAtom};
        // Any other constant is random, drawn through RandomNumber.
        Use("random");
        return {"RandomNumber", alAtom};
    case nkVariable: {
        TSymbol *s = ScalarOf(e.Text);
        // A name with no kind has no Pascal declaration, so its read becomes a Cannot call.
        if (!s || s->Kind == xkUnknown)
            return {Bad("a name that never gets a value"), alAtom};
        return {s->Target, alAtom};
    }
    case nkElement:
        return {Element(e), alAtom};
    case nkCall: {
        const TExprNode &a = *e.Args[0];
        // Length counts bytes, which are letters because texts are kept one byte a letter.
        if (e.Text == "length")
            return {"Length(" + Txt(a) + ")", alAtom};
        // Code fails on an empty text, and CharOf wraps any code into 0 to 255.
        if (e.Text == "ord") {
            Use("code");
            return {"Code(" + Txt(a) + ")", alAtom};
        }
        if (e.Text == "chr") {
            Use("charof");
            return {"CharOf(" + Num(a, 0) + ")", alAtom};
        }
        Use("rounded");
        // A function's result comes back with the 15 digits the language writes it with.
        if (e.Text == "cot")
            return {"Rounded(1 / Tan(" + Num(a, 0) + "))", alAtom};
        // The first argument is the base: the log of b to base a is written Ln(b) / Ln(a).
        if (e.Text == "log")
            return {"Rounded(Ln(" + Num(*e.Args[1], 0) + ") / Ln(" + Num(a, 0) + "))", alAtom};
        // Every other function is called by its name with the first letter made upper case, so
        // sqrt of x becomes Rounded(Sqrt(x)).
        std::string f = e.Text;
        f[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(f[0])));
        return {"Rounded(" + f + "(" + Num(a, 0) + "))", alAtom};
    }
    // not binds as a unary operator, so an and, or or relation under it gets parentheses.
    case nkNot:
        return {"not " + Wrap(Truth(*e.Args[0]), alUnary), alUnary};
    case nkBinary: {
        const TExprNode &l = *e.Args[0], &r = *e.Args[1];
        const TExprType lt = TypeOf(l), rt = TypeOf(r);
        const char op = e.Op;
        // The right operand is wrapped one level tighter, so a - (b + c) keeps its parentheses
        // while (a - b) + c is written a - b + c.
        auto arith = [&](const char *sym, int level) {
            return TPas{Num(l, level) + " " + sym + " " + Num(r, level + 1), level};
        };
        switch (op) {
        case '+':
            // A text + is a join: a number on one side is written through Txt, so 'x = ' + 5
            // becomes 'x = ' + NumberText(5).
            if (TypeOf(e).Kind == xkText) {
                const bool lText = lt.Kind == xkText, rText = rt.Kind == xkText;
                if (!lText && !rText)
                    return {Bad("a + whose sides may be numbers", "Text"), alAtom};
                // A mixed side may hold a number at run time, which would make the + an addition,
                // so it is accepted only beside a side that is surely a text.
                if ((lt.Kind == xkMixed && !rText) || (rt.Kind == xkMixed && !lText))
                    return {Bad("a + whose sides may be numbers", "Text"), alAtom};
                auto side = [&](const TExprNode &n, int level) {
                    const TExprType t = TypeOf(n);
                    return t.Kind == xkText || t.Kind == xkMixed ? Wrap(Expr(n), level) : Txt(n);
                };
                return {side(l, alAdd) + " + " + side(r, alAdd + 1), alAdd};
            }
            return arith("+", alAdd);
        case '-':
            return arith("-", alAdd);
        case '*':
            return arith("*", alMul);
        case '/':
            return arith("/", alMul);
        // div and mod of the language go through IntDiv and IntMod, which work on Doubles and give
        // the language's cut and sign.
        case '\\':
            Use("intdiv");
            return {"IntDiv(" + Num(l, 0) + ", " + Num(r, 0) + ")", alAtom};
        case '#':
            Use("intmod");
            return {"IntMod(" + Num(l, 0) + ", " + Num(r, 0) + ")", alAtom};
        // Power comes from the Math unit in the uses line.
        case '^':
            return {"Power(" + Num(l, 0) + ", " + Num(r, 0) + ")", alAtom};
        // Pascal's and binds like * and its or like +, both tighter than the relations, so
        // comparisons under them get parentheses: (a > 1) and (b < 2).
        case '&':
            return {Wrap(Truth(l), alMul) + " and " + Wrap(Truth(r), alMul + 1), alMul};
        case '|':
            return {Wrap(Truth(l), alAdd) + " or " + Wrap(Truth(r), alAdd + 1), alAdd};
        default:
            break;
        }
        // The remaining codes are relations, written with the spelling the operator table gives.
        const TOperator *o = OperatorOfCode(op);
        const std::string sym = o->Spelling;
        const bool equality = sym == "=" || sym == "<>";
        // Both sides are wrapped at alAdd, so a relation on either side is parenthesised.
        if (lt.Kind == xkNumber && rt.Kind == xkNumber)
            return {Num(l, alAdd) + " " + sym + " " + Num(r, alAdd), alRelation};
        if (lt.Kind == xkTruth && rt.Kind == xkTruth)
            return {Wrap(Expr(l), alAdd) + " " + sym + " " + Wrap(Expr(r), alAdd), alRelation};
        const bool lt1 = lt.Kind == xkText || lt.Kind == xkMixed,
                   rt1 = rt.Kind == xkText || rt.Kind == xkMixed;
        // Equality compares texts when either side may be a text, ordering only when both are
        // texts; a number on the other side is compared by its written form, so 5 = s becomes
        // NumberText(5) = s. Truth values and unknown kinds are refused.
        if (((equality && (lt1 || rt1)) || (lt.Kind == xkText && rt.Kind == xkText)) && lt.Kind != xkTruth &&
            rt.Kind != xkTruth && lt.Kind != xkUnknown && rt.Kind != xkUnknown) {
            auto side = [&](const TExprNode &n) {
                const TExprType t = TypeOf(n);
                return t.Kind == xkText || t.Kind == xkMixed ? Wrap(Expr(n), alAdd) : Txt(n);
            };
            return {side(l) + " " + sym + " " + side(r), alRelation};
        }
        return {Bad("a comparison of values of different kinds", "Truth"), alAtom};
    }
    // Any other node kind becomes a Cannot call with the node's text as the reason.
    default:
        return {Bad(e.Text), alAtom};
    }
}

// Writes the Pascal source of each marked helper, each after the helpers it calls, and appends
// them to the header between the type section and the var section.
void TPascalWriter::Helpers() {
    std::string h;
    if (Uses("fail"))
        h += "\n// Ends the program with a message, where the algorithm's run ends with an error.\n"
             "procedure Fail(const Message: String);\n"
             "begin\n"
             "  WriteLn(StdErr, Message);\n"
             "  Halt(1);\n"
             "end;\n";
    // CannotNumber writes the reason to StdErr and halts with code 1; the text and truth forms
    // call it, so all three stop the same way.
    if (Uses("cannot"))
        h += "\n// Stand where this program cannot do what the algorithm does.\n"
             "function CannotNumber(const What: String): Double;\n"
             "begin\n"
             "  WriteLn(StdErr, What);\n"
             "  Halt(1);\n"
             "  Result := 0;\n"
             "end;\n"
             "\n"
             "function CannotText(const What: String): String;\n"
             "begin\n"
             "  Result := FloatToStr(CannotNumber(What));\n"
             "end;\n"
             "\n"
             "function CannotTruth(const What: String): Boolean;\n"
             "begin\n"
             "  Result := CannotNumber(What) <> 0;\n"
             "end;\n";
    // For 1234.5 the exponent form gives Digits 123450000000000 and E = 4; trimmed to 12345, the
    // last branch writes 1234.5. For 123, N = E = 3 gives 123 with no point; 0.001 gives E = -2
    // and 0.001; 0.00001 gives E = -4 and 1E-5; 1E16 gives E = 17 and 1E16.
    if (Uses("numbertext"))
        h += "\n// A number as the language writes it: at most 15 significant digits, no \".0\" after a\n"
             "// whole number, and an exponent only for very large or small ones.\n"
             "function NumberText(X: Double): String;\n"
             "var\n"
             "  S, Digits: String;\n"
             "  E, N, I: Integer;\n"
             "begin\n"
             "  if IsNan(X) or IsInfinite(X) then\n"
             "    Fail('a number beyond the range of reals');\n"
             "  if X = 0 then\n"
             "    Exit('0');\n"
             "  S := FloatToStrF(Abs(X), ffExponent, 15, 3); // d.dddddddddddddddE+xxx\n"
             "  Digits := S[1] + Copy(S, 3, 14);\n"
             "  E := StrToInt(Copy(S, 18, 4)) + 1; // X = 0.Digits * 10^E\n"
             "  N := Length(Digits);\n"
             "  while (N > 1) and (Digits[N] = '0') do\n"
             "    Dec(N);\n"
             "  SetLength(Digits, N);\n"
             "  if X < 0 then\n"
             "    Result := '-'\n"
             "  else\n"
             "    Result := '';\n"
             "  if (E > 15) or (E < -3) then\n"
             "  begin\n"
             "    Result := Result + Digits[1];\n"
             "    if N > 1 then\n"
             "      Result := Result + '.' + Copy(Digits, 2, N);\n"
             "    Result := Result + 'E' + IntToStr(E - 1);\n"
             "  end\n"
             "  else if E <= 0 then\n"
             "  begin\n"
             "    Result := Result + '0.';\n"
             "    for I := 1 to -E do\n"
             "      Result := Result + '0';\n"
             "    Result := Result + Digits;\n"
             "  end\n"
             "  else if N <= E then\n"
             "  begin\n"
             "    Result := Result + Digits;\n"
             "    for I := 1 to E - N do\n"
             "      Result := Result + '0';\n"
             "  end\n"
             "  else\n"
             "    Result := Result + Copy(Digits, 1, E) + '.' + Copy(Digits, E + 1, N);\n"
             "end;\n";
    // The round trip through NumberText and Val keeps 15 significant digits, so 0.1 + 0.2 comes
    // back as 0.3; NaN or infinity stops the program inside NumberText.
    if (Uses("rounded"))
        h += "\n// The language keeps a real it stores, or a function gives, with 15 significant digits.\n"
             "function Rounded(X: Double): Double;\n"
             "var\n"
             "  Code: Integer;\n"
             "begin\n"
             "  Val(NumberText(X), Result, Code);\n"
             "end;\n";
    // For -7.5 div 2, -7.5 is cut to -7 and Int(-3.5) gives -3; a zero divisor stops the program.
    if (Uses("intdiv"))
        h += "\n// div of the language: the left side cut to a whole number, then the quotient cut toward "
             "zero.\n"
             "function IntDiv(A, B: Double): Double;\n"
             "begin\n"
             "  if B = 0 then\n"
             "    Fail('division by zero');\n"
             "  Result := Int(Int(A) / B);\n"
             "end;\n";
    // 7.5 mod 2 is 7.5 - 3 * 2 = 1.5, and -7 mod 2 is -7 - (-3) * 2 = -1.
    if (Uses("intmod"))
        h += "\n// mod of the language: what div leaves, with the sign of the left side.\n"
             "function IntMod(A, B: Double): Double;\n"
             "begin\n"
             "  Result := A - IntDiv(A, B) * B;\n"
             "end;\n";
    // Each code from 128 to 255 becomes a one-byte literal of that byte, except the codes marked
    // undefined and 0xA0 and 0xAD, which get explicit byte codes; rows hold eight entries, and a
    // comma follows every entry but the last.
    if (Uses("highletters")) {
        h += "\n// Texts are kept in Windows-1250, one byte a letter, so Length and s[i] count letters;\n"
             "// these are its letters from 128 on, as the terminal shows them.\n"
             "const\n"
             "  HighLetters: array[128..255] of String = (\n";
        for (int c = 0x80; c <= 0xFF; ++c) {
            const bool undefined = c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98;
            std::string letter =
                undefined ? "#$EF#$BF#$BD"
                          : (c == 0xA0 ? "#$C2#$A0" : "'" + std::string(1, static_cast<char>(c)) + "'");
            if (c == 0xAD)
                letter = "#$C2#$AD";
            h += (c % 8 == 0 ? "    " : "") + letter + (c < 0xFF ? ", " : "") + (c % 8 == 7 ? "\n" : "");
        }
        h += "  );\n";
    }
    // Bytes below 128 are copied, and each higher byte is replaced by its table entry.
    if (Uses("toutf8"))
        h += "\n// A Windows-1250 text in the UTF-8 the terminal shows.\n"
             "function ToUtf8(const S: String): String;\n"
             "var\n"
             "  I: Integer;\n"
             "begin\n"
             "  Result := '';\n"
             "  for I := 1 to Length(S) do\n"
             "    if Ord(S[I]) < 128 then\n"
             "      Result := Result + S[I]\n"
             "    else\n"
             "      Result := Result + HighLetters[Ord(S[I])];\n"
             "end;\n";
    // The lead byte gives the sequence length (4 from $F0, 3 from $E0, otherwise 2); the table is
    // searched for an equal entry, skipping the entry shared by undefined codes, and a sequence
    // with no match becomes the byte Found starts with.
    if (Uses("fromutf8"))
        h += "\n// A UTF-8 text (the program's literals, the input) in Windows-1250.\n"
             "function FromUtf8(const S: String): String;\n"
             "var\n"
             "  I, N, C: Integer;\n"
             "  Found: Char;\n"
             "begin\n"
             "  Result := '';\n"
             "  I := 1;\n"
             "  while I <= Length(S) do\n"
             "  begin\n"
             "    if Ord(S[I]) < 128 then\n"
             "    begin\n"
             "      Result := Result + S[I];\n"
             "      Inc(I);\n"
             "      Continue;\n"
             "    end;\n"
             "    if Ord(S[I]) >= $F0 then N := 4 else if Ord(S[I]) >= $E0 then N := 3 else N := 2;\n"
             "    Found := #$98; // a character Windows-1250 has not\n"
             "    for C := 128 to 255 do\n"
             "      if (HighLetters[C] = Copy(S, I, N)) and (HighLetters[C] <> #$EF#$BF#$BD) then\n"
             "        Found := Chr(C);\n"
             "    Result := Result + Found;\n"
             "    Inc(I, N);\n"
             "  end;\n"
             "end;\n";
    // An integer is digits with an optional leading '-', and a real has digits, at most one point
    // and one exponent, and signs only first or right after the exponent. '007' gives '7', '1.50'
    // gives '1.5' through NumberText, 'abc' comes back unchanged, and an integer too large for
    // Int64 or a real ending in e or a sign stops the program.
    if (Uses("stored"))
        h += "\n// The language stores a text that looks like a number as that number: '007' is 7.\n"
             "function Stored(const T: String): String;\n"
             "var\n"
             "  I, Points, Exponents, Code: Integer;\n"
             "  IsInteger, IsReal: Boolean;\n"
             "  N: Int64;\n"
             "  R: Double;\n"
             "begin\n"
             "  IsInteger := (T <> '') and (T <> '-');\n"
             "  IsReal := (T <> '') and (T <> '-') and (T <> 'E') and (T <> '.') and not (T[1] in ['e', "
             "'E']);\n"
             "  Points := 0;\n"
             "  Exponents := 0;\n"
             "  for I := 1 to Length(T) do\n"
             "  begin\n"
             "    if not (T[I] in ['0'..'9']) and not ((T[I] = '-') and (I = 1)) then\n"
             "      IsInteger := False;\n"
             "    if T[I] = '.' then\n"
             "      Inc(Points)\n"
             "    else if T[I] in ['e', 'E'] then\n"
             "      Inc(Exponents)\n"
             "    else if T[I] in ['+', '-'] then\n"
             "      IsReal := IsReal and ((I = 1) or (T[I - 1] in ['e', 'E']))\n"
             "    else if not (T[I] in ['0'..'9']) then\n"
             "      IsReal := False;\n"
             "  end;\n"
             "  IsReal := IsReal and (Points <= 1) and (Exponents <= 1);\n"
             "  if IsInteger then\n"
             "  begin\n"
             "    Val(T, N, Code);\n"
             "    if Code <> 0 then\n"
             "      Fail('not a valid integer value: ' + T);\n"
             "    Exit(IntToStr(N));\n"
             "  end;\n"
             "  if not IsReal then\n"
             "    Exit(T);\n"
             "  Val(T, R, Code);\n"
             "  if (Code <> 0) or (T[Length(T)] in ['e', 'E', '+', '-']) then\n"
             "    Fail('not a valid floating point value: ' + T);\n"
             "  Result := NumberText(R);\n"
             "end;\n";
    // Eof is checked before ReadLn, so a read past the input stops with a message, and each line
    // is converted from UTF-8 and normalised by Stored before either kind of read sees it.
    if (Uses("readtext") || Uses("readnumber"))
        h += "\n// A read takes one line of input; the end of the input ends the program.\n"
             "function ReadLine: String;\n"
             "begin\n"
             "  if Eof(Input) then\n"
             "    Fail('the input has ended');\n"
             "  ReadLn(Result);\n"
             "  Result := Stored(FromUtf8(Result));\n"
             "end;\n";
    if (Uses("readtext"))
        h += "\n// A read: a number when the line looks like one (kept as the text it writes).\n"
             "function ReadText: String;\n"
             "begin\n"
             "  Result := ReadLine;\n"
             "end;\n";
    // The line, already normalised by Stored, must also parse with Val, or the program stops.
    if (Uses("readnumber"))
        h += "\n// A read of a number: the line must look like one.\n"
             "function ReadNumber: Double;\n"
             "var\n"
             "  Line: String;\n"
             "  Code: Integer;\n"
             "begin\n"
             "  Line := ReadLine;\n"
             "  Val(Line, Result, Code);\n"
             "  if Code <> 0 then\n"
             "    Fail('a number was expected, not: ' + Line);\n"
             "end;\n";
    // Only whole positions from 1 to Length pass; Trunc then picks the byte, which is one letter
    // in Windows-1250.
    if (Uses("charat"))
        h += "\n// Characters are counted from 1, and only those of the text exist.\n"
             "function CharAt(const S: String; I: Double): String;\n"
             "begin\n"
             "  if (I <> Int(I)) or (I < 1) or (I > Length(S)) then\n"
             "    Fail('no character at ' + FloatToStr(I));\n"
             "  Result := S[Trunc(I)];\n"
             "end;\n";
    if (Uses("code"))
        h += "\n// ord of the language: the Windows-1250 code of the first character.\n"
             "function Code(const S: String): Double;\n"
             "begin\n"
             "  if S = '' then\n"
             "    Fail('ord of an empty text');\n"
             "  Result := Ord(S[1]);\n"
             "end;\n";
    // Pascal's mod keeps the left side's sign, so 256 is added before a second mod: -1 gives -1
    // mod 256 = -1, then (-1 + 256) mod 256 = 255.
    if (Uses("charof"))
        h += "\n// chr of the language: the character of a Windows-1250 code, taken modulo 256.\n"
             "function CharOf(N: Double): String;\n"
             "begin\n"
             "  Result := Chr(((Round(N) mod 256) + 256) mod 256);\n"
             "end;\n";
    // An open array takes KeyOf's bracketed list of any length; each coordinate that passes the
    // check is written as the integer of its Trunc.
    if (Uses("key"))
        h += "\n// The key of an element: its coordinates, which must be whole numbers.\n"
             "function Key(const Coordinates: array of Double): String;\n"
             "var\n"
             "  I: Integer;\n"
             "begin\n"
             "  Result := '';\n"
             "  for I := 0 to High(Coordinates) do\n"
             "  begin\n"
             "    if (Coordinates[I] <> Int(Coordinates[I])) or (Abs(Coordinates[I]) > 2147483647) then\n"
             "      Fail('a coordinate must be a whole number');\n"
             "    if I > 0 then\n"
             "      Result := Result + ',';\n"
             "    Result := Result + IntToStr(Trunc(Coordinates[I]));\n"
             "  end;\n"
             "end;\n";
    // A seed from the options gives the same draws each run, otherwise the tick count seeds the
    // generator. MTIndex 313 marks a state not yet seeded, filled on the first call; 312 marks a
    // used-up block, regenerated before the next value is taken.
    if (Uses("random")) {
        const std::string seed = Options.Seeded ? std::to_string(Options.Seed) : "QWord(GetTickCount64)";
        // push, Q- and R- turn off overflow and range checks so the 64-bit products wrap.
        // RandomNumber draws again while Low is below Threshold, which equals 2^64 mod Range, so
        // every High from 0 to Range - 1 is equally likely; High is the upper half of X * Range,
        // and as Range is below 2^32 neither partial product overflows.
        h += "\n// random of the language: the same 64-bit Mersenne twister, and the same way of drawing a\n"
             "// whole number from 0 to 2147483646, divided by 2147483647.\n"
             "var\n"
             "  MT: array[0..311] of QWord;\n"
             "  MTIndex: Integer = 313;\n"
             "\n"
             "function NextRandom: QWord;\n"
             "var\n"
             "  I: Integer;\n"
             "  Y: QWord;\n"
             "begin\n"
             "  {$push}{$Q-}{$R-}\n"
             "  if MTIndex = 313 then\n"
             "  begin\n"
             "    MT[0] := " +
             seed +
             ";\n"
             "    for I := 1 to 311 do\n"
             "      MT[I] := QWord(6364136223846793005) * (MT[I - 1] xor (MT[I - 1] shr 62)) + QWord(I);\n"
             "    MTIndex := 312;\n"
             "  end;\n"
             "  if MTIndex = 312 then\n"
             "  begin\n"
             "    for I := 0 to 311 do\n"
             "    begin\n"
             "      Y := (MT[I] and QWord($FFFFFFFF80000000)) or (MT[(I + 1) mod 312] and $7FFFFFFF);\n"
             "      MT[I] := MT[(I + 156) mod 312] xor (Y shr 1);\n"
             "      if Y and 1 = 1 then\n"
             "        MT[I] := MT[I] xor QWord($B5026F5AA96619E9);\n"
             "    end;\n"
             "    MTIndex := 0;\n"
             "  end;\n"
             "  Y := MT[MTIndex];\n"
             "  Inc(MTIndex);\n"
             "  Y := Y xor ((Y shr 29) and QWord($5555555555555555));\n"
             "  Y := Y xor ((Y shl 17) and QWord($71D67FFFEDA60000));\n"
             "  Y := Y xor ((Y shl 37) and QWord($FFF7EEE000000000));\n"
             "  Result := Y xor (Y shr 43);\n"
             "  {$pop}\n"
             "end;\n"
             "\n"
             "function RandomNumber: Double;\n"
             "const\n"
             "  Range = QWord(2147483647);\n"
             "var\n"
             "  X, Low, High, Threshold: QWord;\n"
             "begin\n"
             "  {$push}{$Q-}{$R-}\n"
             "  Threshold := (QWord(0) - Range) mod Range;\n"
             "  repeat\n"
             "    // the 128-bit product X * Range: High is its upper half, Low its lower\n"
             "    X := NextRandom;\n"
             "    Low := X * Range;\n"
             "    High := ((X shr 32) * Range + (((X and $FFFFFFFF) * Range) shr 32)) shr 32;\n"
             "  until Low >= Threshold;\n"
             "  {$pop}\n"
             "  Result := Rounded(High / Range);\n"
             "end;\n";
    }
    // The helpers go into the header at the point where WriteProgram calls this, before the var
    // line.
    Out += h;
}

} // namespace

// Creates the Pascal writer; the caller owns it through the base class pointer.
std::unique_ptr<TExportWriter> MakePascalWriter(const TExportProgram &program,
                                                const TExportOptions &options) {
    return std::make_unique<TPascalWriter>(program, options);
}
