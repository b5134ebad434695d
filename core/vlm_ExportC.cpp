// The C writer: one main() with the student's names as locals (double, bool, or a text kept
// in Windows-1250 as the language keeps it, so length and characters count letters), printf
// for writing, and helpers where C has nothing of its own: texts that grow, the language's
// number format, sparse arrays, reads. Texts the helpers make are freed once the statement
// that used them has stored or written its result.

#include <algorithm>
#include <cmath>
#include <regex>

#include "vlm_Encoding.h"
#include "vlm_ExportWriter.h"
#include "vlm_Expressions.h"
#include "vlm_Utils.h"

namespace {

// Precedence levels of C operators, from the loosest (clOr = 1) to the tightest (clAtom = 8). Wrap
// puts brackets round a piece whose level is below the level its place needs. For example, a + b
// (clAdd) placed where clMul is needed becomes (a + b).
enum TCLevel { clOr = 1, clAnd, clEqual, clRelation, clAdd, clMul, clUnary, clAtom };

// A piece of generated C together with the level of its outermost operator. The default clAtom
// marks text that never needs brackets.
struct TC {
    std::string Text;
    int Level = clAtom;
};

// True when any byte is 0x80 or above, that is, outside ASCII. Expr uses it to send such text
// literals through from_utf8 at run time.
bool HasHighBytes(const std::string &text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// A C literal of the same bytes (Windows-1250 here; the file is converted to UTF-8 with the
// rest of the program).
std::string CString(const std::string &text, bool inFormat = false) {
    // Puts a backslash before a backslash or a quote. In a printf format it doubles %. It turns
    // CR, LF and tab into escapes and copies every other byte, high ones included, unchanged. For
    // example, 50% "a" with inFormat becomes 50%% \"a\".
    std::string s;
    for (char c : text) {
        if (c == '\\' || c == '"')
            s += '\\';
        if (c == '%' && inFormat)
            s += '%';
        if (c == '\r')
            s += "\\r";
        else if (c == '\n')
            s += "\\n";
        else if (c == '\t')
            s += "\\t";
        else
            s += c;
    }
    return s;
}

// The C writer. It overrides Reserved, Comment and WriteProgram, and turns commands and
// expressions into C text. It marks each helper a construct needs with Use, so WriteProgram emits
// only the helpers and includes that the body called for.
class TCWriter : public TExportWriter {
public:
    using TExportWriter::TExportWriter;

protected:
    // Names a student's variable must not take in the generated program: C keywords, names of the
    // helpers, names from the C library the helpers or expressions call, and other names the
    // program uses. The lookup is exact and case-sensitive.
    bool Reserved(const std::string &n) const override {
        static const std::set<std::string> words = {"auto",
                                                    "break",
                                                    "case",
                                                    "char",
                                                    "const",
                                                    "continue",
                                                    "default",
                                                    "do",
                                                    "double",
                                                    "else",
                                                    "enum",
                                                    "extern",
                                                    "float",
                                                    "for",
                                                    "goto",
                                                    "if",
                                                    "inline",
                                                    "int",
                                                    "long",
                                                    "register",
                                                    "restrict",
                                                    "return",
                                                    "short",
                                                    "signed",
                                                    "sizeof",
                                                    "static",
                                                    "struct",
                                                    "switch",
                                                    "typedef",
                                                    "union",
                                                    "unsigned",
                                                    "void",
                                                    "volatile",
                                                    "while",
                                                    "bool",
                                                    "true",
                                                    "false",
                                                    "main",
                                                    "printf",
                                                    "text",
                                                    "rounded",
                                                    "int_div",
                                                    "int_mod",
                                                    "divide",
                                                    "power",
                                                    "logarithm",
                                                    "read_number",
                                                    "read_text",
                                                    "stored",
                                                    "char_at",
                                                    "code",
                                                    "char_of",
                                                    "cat",
                                                    "set_text",
                                                    "free_temps",
                                                    "temp",
                                                    "fail",
                                                    "from_utf8",
                                                    "to_utf8",
                                                    "at",
                                                    "array",
                                                    "element",
                                                    "set_element",
                                                    "text_element",
                                                    "set_text_element",
                                                    "random_number",
                                                    "sleep_ms",
                                                    "strcmp",
                                                    "strlen",
                                                    "sin",
                                                    "cos",
                                                    "tan",
                                                    "log",
                                                    "rint",
                                                    "null",
                                                    "string",
                                                    "generator",
                                                    "whole",
                                                    "mt",
                                                    "seed",
                                                    "exit",
                                                    "abs",
                                                    "floor",
                                                    "trunc",
                                                    "pow",
                                                    "nan",
                                                    "inf",
                                                    "errno",
                                                    "time"};
        // Any name in the set counts as reserved, whatever role it has.
        return words.count(n) > 0;
    }

    // Each line from CommentLines becomes a // line. An empty line becomes a bare //, so no line
    // ends in a space.
    void Comment(const std::string &comment) override {
        for (const std::string &l : CommentLines(comment))
            Line(l.empty() ? "//" : "// " + l);
    }

    // The body is written first so that every Use made while translating it is known before the
    // includes and helpers are chosen. The body is then moved aside, the header, includes and
    // helpers are written at depth 0, and the body goes after the declarations in main.
    void WriteProgram() override {
        Depth = 1;
        std::string body;
        Block(Program.Commands);
        Comments(Program.Trailer);
        body = std::move(Out);
        Out.clear();
        Depth = 0;
        Comments(Program.Header);
        Line("// " + Options.Title + ", written in C from the algorithm");
        // Adds the helpers the used helpers call. It must run after the body and before the
        // Uses("math") and time checks below.
        Dependencies();
        // _DEFAULT_SOURCE makes glibc declare getline, strdup, ssize_t and nanosleep, which the
        // helpers use, even under a strict standard mode.
        Out += "#define _DEFAULT_SOURCE\n#include <errno.h>\n#include <stdbool.h>\n#include "
               "<stdio.h>\n#include <stdlib.h>\n"
               "#include <string.h>\n";
        if (Uses("math"))
            Out += "#include <math.h>\n";
        // time.h is needed for nanosleep in sleep_ms and for time(NULL), which seeds the generator
        // when no seed is given.
        if (Uses("sleep_ms") || (Uses("random") && !Options.Seeded))
            Out += "#include <time.h>\n";
        Helpers();
        Out += "\nint main(void)\n{\n";
        Depth = 1;
        // Numbers start as double 0, texts as NULL pointers and truths as false. A variable whose
        // kind is unknown or in conflict gets no declaration.
        for (TSymbol *s : Scalars()) {
            if (s->Kind == xkNumber)
                Line("double " + s->Target + " = 0;");
            else if (s->Kind == xkText || s->Kind == xkMixed)
                Line("char *" + s->Target + " = NULL;");
            else if (s->Kind == xkTruth)
                Line("bool " + s->Target + " = false;");
        }
        // A zeroed Array has no slots and size 0. The first set_element allocates its table, and a
        // read before that fails.
        for (TSymbol *a : Arrays())
            Line("Array " + a->Target + " = {0}; // a sparse array: any whole coordinates, set one by one");
        // The loop temporaries made by Temporary, declared as doubles in the order they were made.
        for (const std::string &t : FTemporaries)
            Line("double " + t + " = 0;");
        // A variable that is assigned but never read gets a (void) cast, so gcc -Wall -Werror does
        // not stop on an unused variable. Unknown and conflicting kinds are skipped because they
        // were never declared.
        for (TSymbol *s : Scalars())
            if (!s->Read && s->Kind != xkUnknown && s->Kind != xkConflict)
                Line("(void)" + s->Target + "; // given values, never read");
        // The body follows the declarations after one blank line, and return 0 closes main.
        Out += "\n" + body;
        Line("return 0;");
        Out += "}\n";
    }

private:
    // Warnings from Bad that are waiting for the C line they belong to. Bad is called while a
    // line's text is still being built, so Flush writes these warnings just before that line goes
    // out.
    std::vector<std::string> FPending;
    // Names handed out by Temporary. They are declared at the top of main and also checked so that
    // a later loop gets a new name.
    std::vector<std::string> FTemporaries;
    // Owns the variable nodes made by ScalarNode, so the pointers it returns stay valid as long as
    // the writer lives.
    std::vector<std::unique_ptr<TExprNode>> FScalarNodes;

    // Records an unfit warning at the current algorithm line (FLine) and marks fail as used. It
    // returns a fail call that ends the program with the reason if that point is ever reached.
    // Callers put the call in a comma expression, such as (fail(...), 0), so the C still has the
    // type the place needs.
    std::string Bad(const std::string &why) {
        FPending.push_back(Unfit(FLine, why));
        Use("fail");
        return "fail(\"cannot be done the same way in C: " + CString(why) + "\")";
    }
    // The fail call followed by 0 in brackets, so it stands as an atom wherever a number is
    // expected.
    TC BadNumber(const std::string &why) { return {"(" + Bad(why) + ", 0)", clAtom}; }

    // Writes each pending warning as a // WARNING: line at the current depth, then empties the
    // list. Command calls this before each line it writes and once more at its end, so a warning
    // never moves under another command.
    void Flush() {
        for (const std::string &w : FPending)
            Line("// WARNING: " + w);
        FPending.clear();
    }

    // Brackets a piece whose level is below the one asked for. Binary operators ask one level more
    // for their right side. So in a - (b - c), the right side b - c (clAdd), asked at clAdd + 1,
    // keeps its brackets and the grouping holds.
    static std::string Wrap(const TC &e, int level) { return e.Level < level ? "(" + e.Text + ")" : e.Text; }

    TC Expr(const TExprNode &e);

    // The value of an expression of number literals alone.
    static bool ConstantValue(const TExprNode &e, double &value) {
        if (e.Kind == nkNumber) {
            value = e.Number;
            return true;
        }
        double l = 0, r = 0;
        if (e.Kind != nkBinary || !ConstantValue(*e.Args[0], l) || !ConstantValue(*e.Args[1], r))
            return false;
        switch (e.Op) {
        case '+':
            value = l + r;
            return true;
        case '-':
            value = l - r;
            return true;
        case '*':
            value = l * r;
            return true;
        default:
            return false;
        }
    }

    std::string Num(const TExprNode &e, int level) {
        // An unfit node, or a value that is not a number, becomes a fail that yields 0, so the
        // arithmetic around it still compiles. Level 0 means the piece is never bracketed, which
        // is used for function arguments.
        if (e.Kind == nkUnfit)
            return Wrap(BadNumber(e.Text), level);
        const TExprType t = TypeOf(e);
        if (t.Kind != xkNumber)
            return Wrap(BadNumber(KindProblem(t.Kind)), level);
        return Wrap(Expr(e), level);
    }

    // A text (char *) of any value.
    std::string Txt(const TExprNode &e) {
        // Numbers go through text() so they print in the language's number format. Truths become
        // the literals "True" or "False". Texts and mixed values are already char *. Any other
        // kind fails with "".
        if (e.Kind == nkUnfit)
            return "(" + Bad(e.Text) + ", \"\")";
        const TExprType t = TypeOf(e);
        if (t.Kind == xkNumber) {
            Use("text");
            return "text(" + Expr(e).Text + ")";
        }
        if (t.Kind == xkTruth)
            return "(" + Wrap(Expr(e), clUnary) + " ? \"True\" : \"False\")";
        if (t.Kind == xkText || t.Kind == xkMixed)
            return Expr(e).Text;
        return "(" + Bad(KindProblem(t.Kind)) + ", \"\")";
    }

    TC Truth(const TExprNode &e) {
        // A number counts as true when it is not 0. It is wrapped at clRelation, so a + b stays
        // bare in a + b != 0. A text has no truth value here and fails as false.
        const TExprType t = TypeOf(e);
        if (t.Kind == xkTruth)
            return Expr(e);
        if (t.Kind == xkNumber)
            return {Wrap(Expr(e), clRelation) + " != 0", clEqual};
        return {"(" + Bad("a text used as a truth value") + ", false)", clAtom};
    }

    std::string Coordinates(const std::vector<TExpr> &coords) {
        // Builds AT(c1, c2, ...). The AT macro expands this to a compound double array and its
        // length. For example, a[i, 2] gives AT(i, 2), which becomes (double[]){i, 2}, 2. A
        // coordinate that is not a number becomes a fail call inside the list.
        std::string s = "AT(";
        for (size_t i = 0; i < coords.size(); ++i) {
            const TExprType t = TypeOf(*coords[i]);
            s += (i ? ", " : "") +
                 (t.Kind == xkNumber ? Expr(*coords[i]).Text : Bad("a coordinate that is no number"));
        }
        return s + ")";
    }

    std::string Element(const TExprNode &e) {
        // A name for which IsCharacterAccess holds is a text indexed by one position, and becomes
        // char_at(text, position). ScalarNode supplies a plain variable node of the same name, so
        // Txt reads the whole text. Other names are array elements: text and mixed arrays use
        // text_element, the others use element.
        if (IsCharacterAccess(e.Text)) {
            if (e.Args.size() != 1)
                return "(" + Bad("a character of a text with more than one coordinate") + ", \"\")";
            Use("char_at");
            return "char_at(" + Txt(*ScalarNode(e)) + ", " + Num(*e.Args[0], 0) + ")";
        }
        TSymbol *s = ArrayOf(e.Text);
        if (!s || s->Kind == xkUnknown)
            return "(" + Bad("an array that never gets a value") + ", 0)";
        const bool text = s->Kind == xkText || s->Kind == xkMixed;
        Use("array");
        if (text)
            Use("text_array");
        return std::string(text ? "text_element" : "element") + "(&" + s->Target + ", " +
               Coordinates(e.Args) + ")";
    }

    const TExprNode *ScalarNode(const TExprNode &e) {
        // Each call makes a new node with only Kind and Text set. Nothing is shared or reused
        // between calls.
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

    // A body in braces; `opening` is the line that opens it.
    void Body(const std::string &opening, const TExportCommand &c, const std::vector<TExportCommand> &body,
              bool withAfter, const std::string &first = "") {
        // Writes the opening line followed by " {" and indents. The closing brace is left to the
        // caller, so an if can continue with "} else" on the same line. `first` is an extra first
        // line of the body, which For uses to copy its step into the counter.
        Line(opening + " {");
        ++Depth;
        if (!first.empty())
            Line(first);
        Block(body);
        // Comments after the command belong at the end of its last body. For this reason If asks
        // for them only when no else follows.
        if (withAfter)
            Comments(c.CommentsAfter);
        --Depth;
    }

    // The value of an assignment as the variable's kind keeps it.
    std::string Stored(const TExportCommand &c, const TExprNode &e, TSymbol *&s) {
        // When no symbol matches the target, the value is a bare fail and s stays null, so Store
        // writes it as a statement.
        s = c.Coords.empty() ? ScalarOf(c.Target) : ArrayOf(c.Target);
        const TExprType t = TypeOf(e);
        if (!s)
            return Bad("a character of a text replaced");
        double number = 0;
        bool bad = false;
        // A text literal that looks like a number is folded at export time. A number variable gets
        // a literal, in whole form when the variable is whole and the value has no fraction. Any
        // other variable gets the number's text; for example, "007" is stored as "7".
        if (e.Kind == nkText && StoredNumberOfText(e.Text, number, bad)) {
            if (s->Kind == xkNumber)
                return NumberLiteral(number, s->Whole && number == static_cast<long long>(number));
            return "\"" + CString(ValueToText(Value(number))) + "\"";
        }
        // A number variable takes only numbers. A result that is not known to be whole goes
        // through rounded, so it keeps 15 significant digits as the language stores a real. A
        // whole result is stored as it is.
        switch (s->Kind) {
        case xkNumber:
            if (t.Kind != xkNumber)
                return "(" + Bad("a variable that holds numbers and other values") + ", 0)";
            if (t.Whole)
                return Expr(e).Text;
            Use("rounded");
            return "rounded(" + Expr(e).Text + ")";
        case xkText:
            return Txt(e);
        case xkMixed:
            // A mixed variable keeps a number as its text. A text that may look like a number goes
            // through stored at run time, so "007" becomes "7" as in the language.
            if (t.Kind == xkNumber) {
                Use("text");
                return "text(" + Expr(e).Text + ")";
            }
            if (t.Kind == xkText && t.MayLookNumeric) {
                Use("stored");
                return "stored(" + Expr(e).Text + ")";
            }
            if (t.Kind == xkText || t.Kind == xkMixed)
                return Expr(e).Text;
            return "(" + Bad("a variable that holds truth values and other values") + ", \"\")";
        case xkTruth:
            if (t.Kind != xkTruth)
                return "(" + Bad("a variable that holds truth values and other values") + ", false)";
            return Expr(e).Text;
        default:
            return "(" + Bad("a variable that holds truth values and other values") + ", 0)";
        }
    }

    void Store(const TExportCommand &c, TSymbol *s, const std::string &value) {
        // The coordinates are built before Flush because building them can call Bad, and that
        // warning must appear above this line. Text values go through set_text or
        // set_text_element, which keep their own copy and free the temporary texts. Numbers and
        // truths are plain assignments.
        const bool text = s && (s->Kind == xkText || s->Kind == xkMixed);
        if (!c.Coords.empty()) {
            const std::string at = Coordinates(c.Coords);
            Flush();
            // Without a symbol, the value is a fail call and is written alone as a statement.
            if (!s) {
                Line(value + ";");
                return;
            }
            Use("array");
            if (text)
                Use("text_array");
            Line(std::string(text ? "set_text_element" : "set_element") + "(&" + s->Target + ", " + at +
                 ", " + value + ");");
        } else {
            Flush();
            if (!s) {
                Line(value + ";");
            } else if (text) {
                Use("set_text");
                Line("set_text(&" + s->Target + ", " + value + ");");
            } else {
                Line(s->Target + " = " + value + ";");
            }
        }
    }

    void Command(const TExportCommand &c) {
        // FLine is set first so that every warning raised while writing this command carries its
        // line.
        FLine = c.Line;
        Comments(c.CommentsBefore);
        // Two random draws in one command could be taken in a different order, because C leaves
        // the order of evaluation unspecified. Only the warning is kept here; the returned fail
        // call is not written.
        if (DrawsOf(c) > 1)
            Bad("more than one random in one command: C does not fix the order they are drawn in");
        switch (c.Kind) {
        case ecAssign: {
            // Replacing one character of a text has no counterpart in this writer, so the
            // statement is a fail.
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
            // A number variable reads through read_number, and a text or mixed variable through
            // read_text. A read into a character or into a truth value becomes a bare fail
            // statement, because s is set to null.
            TSymbol *s = c.Coords.empty() ? ScalarOf(c.Target) : ArrayOf(c.Target);
            std::string value;
            if (!s || (!c.Coords.empty() && IsCharacterAccess(c.Target))) {
                value = Bad("a read into a character of a text");
                s = nullptr;
            } else if (s->Kind == xkNumber) {
                Use("read_number");
                value = "read_number()";
            } else if (s->Kind == xkMixed || s->Kind == xkText) {
                Use("read_text");
                value = "read_text()";
            } else {
                value = Bad("a read into a truth value");
                s = nullptr;
            }
            Store(c, s, value);
            break;
        }
        case ecWrite: {
            // Text literals go straight into the format, with % doubled. Every other part becomes
            // %s with a char * argument: numbers go through text(), and texts are converted to
            // UTF-8 for the terminal. For example, writing "x = " and a number x gives printf("x =
            // %s\n", text(x)).
            std::string format, args;
            for (const TExpr &p : c.Parts) {
                if (p->Kind == nkText) {
                    format += CString(p->Text, true);
                    continue;
                }
                format += "%s";
                const TExprType t = TypeOf(*p);
                std::string a = Txt(*p);
                if (t.Kind == xkText || t.Kind == xkMixed) {
                    Use("to_utf8");
                    a = "to_utf8(" + a + ")";
                }
                args += ", " + a;
            }
            Flush();
            Line("printf(\"" + format + "\\n\"" + args + ");");
            // The texts made for the arguments are freed after printing. This line is written only
            // when there are arguments and temp is already marked used.
            if (!args.empty() && Uses("temp"))
                Line("free_temps();");
            break;
        }
        case ecSleep: {
            Use("sleep_ms");
            const TExprType t = TypeOf(*c.Expr);
            const std::string ms =
                t.Kind == xkNumber ? Expr(*c.Expr).Text : Bad("a sleep time that is no number");
            Flush();
            Line("sleep_ms(" + ms + ");");
            break;
        }
        case ecIf: {
            // A chain of else branches, each holding a single if with no comments of its own, is
            // folded into "} else if" lines. FLine moves to each inner if so its warnings name its
            // line. Any other else ends the chain as "} else". So if a, else if b, else becomes if
            // (...) {...} else if (...) {...} else {...}.
            const std::string cond = Truth(*c.Expr).Text;
            Flush();
            Body("if (" + cond + ")", c, c.Body, c.Else.empty());
            const TExportCommand *tail = &c;
            while (!tail->Else.empty()) {
                if (tail->Else.size() == 1 && tail->Else[0].Kind == ecIf &&
                    tail->Else[0].CommentsBefore.empty()) {
                    const TExportCommand &inner = tail->Else[0];
                    FLine = inner.Line;
                    const std::string innerCond = Truth(*inner.Expr).Text;
                    Flush();
                    Body("} else if (" + innerCond + ")", inner, inner.Body, inner.Else.empty());
                    tail = &inner;
                } else {
                    Body("} else", *tail, tail->Else, true);
                    break;
                }
            }
            Line("}");
            break;
        }
        case ecWhile: {
            // The condition is written once in the while line, so C evaluates it before every
            // round.
            const std::string cond = Truth(*c.Expr).Text;
            Flush();
            Body("while (" + cond + ")", c, c.Body, true);
            Line("}");
            break;
        }
        case ecFor:
            For(c);
            break;
        }
        // Writes any warning still pending, so none of them ends up under the next command.
        Flush();
    }

    // A bound that is not known to be whole is rounded with rint. In the default rounding mode
    // rint takes halves to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. A bound that is
    // not a number fails as 0.
    std::string Bound(const TExprNode &e) {
        const TExprType t = TypeOf(e);
        if (t.Kind != xkNumber)
            return "(" + Bad("a loop bound that is no number") + ", 0)";
        if (t.Whole)
            return Expr(e).Text;
        Use("math");
        return "rint(" + Expr(e).Text + ")"; // halves to the even neighbour, as the language rounds
    }

    void For(const TExportCommand &c) {
        // A counter that is not a number only adds a warning; the returned call is dropped. The
        // first bound is evaluated once by the C for anyway, so only the last bound may need a
        // copy.
        TSymbol *s = ScalarOf(c.Target);
        if (s->Kind != xkNumber)
            Bad("a counter that also holds texts");
        const std::string i = s->Target;
        const std::string first = Bound(*c.Expr);
        std::string last = Bound(*c.Last);
        Flush();
        // C tests its condition before every round; the language evaluates the last bound once.
        if (c.Last->Kind != nkNumber && (DependsOn(*c.Last, c.Body) || c.Last->Kind != nkVariable)) {
            last = Temporary("last_" + i);
            Line(last + " = " + Bound(*c.Last) + ";");
        }
        // When the body never assigns the counter, the counter itself drives the C loop.
        if (!AssignsIn(c.Body, c.Target)) {
            Body("for (" + i + " = " + first + "; " + i + " <= " + last + "; " + i + "++)", c, c.Body, true);
            Line("}");
            return;
        }
        // The body gives the counter values of its own: the loop counts on with a step of its own.
        const std::string step = Temporary("step_" + i);
        Body("for (" + step + " = " + first + "; " + step + " <= " + last + "; " + step + "++)", c, c.Body,
             true, i + " = " + step + ";");
        Line("}");
        Line(i + " = " + step + "; // the counter after the loop, as the language leaves it");
    }

    // A variable of the program's own, named after what it keeps; a new one for each loop.
    std::string Temporary(const std::string &wanted) {
        // Tries the wanted name, then the name followed by 2, then by 3, and so on, until it
        // matches no temporary, scalar or array. So two loops over i get last_i and last_i2.
        std::string t = wanted;
        for (int n = 2; std::find(FTemporaries.begin(), FTemporaries.end(), t) != FTemporaries.end() ||
                        ScalarOf(t) || ArrayOf(t);
             ++n)
            t = wanted + std::to_string(n);
        FTemporaries.push_back(t);
        return t;
    }

    // Counts the random draws in this command's own expressions, coordinates and write parts.
    // Commands inside its body are counted when they themselves are written.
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

    // Marks the helpers that used helpers call. Each check reads the marks set by the checks above
    // it. For example, random marks text and rounded before the temp check, so temp follows.
    // int_mod marks int_div before the math check, which then sees it.
    void Dependencies() {
        if (Uses("random")) {
            Use("text");
            Use("rounded");
        }
        if (Uses("read_text") || Uses("read_number"))
            Use("stored");
        if (Uses("read_text") || Uses("read_number") || Uses("stored") || Uses("text") || Uses("char_at") ||
            Uses("set_text") || Uses("char_of") || Uses("cat") || Uses("to_utf8") || Uses("text_array"))
            Use("temp");
        if (Uses("stored") || Uses("rounded"))
            Use("text");
        if (Uses("text") || Uses("int_div") || Uses("divide") || Uses("power") || Uses("logarithm") ||
            Uses("temp") || Uses("array") || Uses("char_at") || Uses("code"))
            Use("fail");
        if (Uses("int_mod"))
            Use("int_div");
        if (Uses("int_div") || Uses("power") || Uses("logarithm") || Uses("array") || Uses("text") ||
            Uses("sleep_ms") || Uses("char_of"))
            Use("math");
    }

    void Helpers();
};

// Turns one node into C text and its level. Every Use made here is picked up by WriteProgram,
// which emits the matching helpers.
TC TCWriter::Expr(const TExprNode &e) {
    switch (e.Kind) {
    case nkNumber: {
        // A negative literal gets level clUnary, so a place that needs an atom brackets it.
        std::string n = NumberLiteral(e.Number, TypeOf(e).Whole);
        return {n, e.Number < 0 ? clUnary : clAtom};
    }
    case nkText:
        // The generated file is converted to UTF-8, so a literal with high bytes would hold UTF-8
        // at run time. from_utf8 turns it back into one byte per letter, so length and character
        // positions count letters.
        if (HasHighBytes(e.Text)) {
            Use("from_utf8");
            Use("temp");
            return {"from_utf8(\"" + CString(e.Text) + "\")", clAtom};
        }
        return {"\"" + CString(e.Text) + "\"", clAtom};
    case nkTruth:
        return {e.Truth ? "true" : "false", clAtom};
    // pi and exp are written as 15-digit literals. Every other constant is random.
    case nkConstant:
        if (e.Text == "pi")
            return {"3.14159265358979", clAtom}; // the language's pi has 15 digits
        if (e.Text == "exp")
            return {"2.71828182845905", clAtom};
        Use("random");
        return {"random_number()", clAtom};
    case nkVariable: {
        TSymbol *s = ScalarOf(e.Text);
        // A name that never gets a value fails as 0.
        if (!s || s->Kind == xkUnknown)
            return BadNumber("a name that never gets a value");
        return {s->Target, clAtom};
    }
    case nkElement:
        return {Element(e), clAtom};
    case nkCall: {
        // length is strlen cast to double; the cast is a unary operator, hence clUnary. ord goes
        // to code. chr goes to char_of, and a constant code whose nearbyint is a multiple of 256
        // is refused at export, so chr(512) fails here.
        const TExprNode &a = *e.Args[0];
        if (e.Text == "length")
            return {"(double)strlen(" + Txt(a) + ")", clUnary};
        if (e.Text == "ord") {
            Use("code");
            return {"code(" + Txt(a) + ")", clAtom};
        }
        if (e.Text == "chr") {
            double code = 0;
            if (ConstantValue(a, code) && static_cast<long long>(std::nearbyint(code)) % 256 == 0)
                return {"(" + Bad("chr(0), which a C text cannot hold") + ", \"\")", clAtom};
            Use("char_of");
            return {"char_of(" + Num(a, 0) + ")", clAtom};
        }
        // Every other function comes from math.h and passes through rounded. cot is computed as
        // divide(1, tan(x)), so a zero tangent fails. log takes two arguments through logarithm.
        // Any other name is called as it stands, such as sin or cos.
        Use("math");
        Use("rounded");
        // A function's result comes back with the 15 digits the language writes it with.
        if (e.Text == "cot") {
            Use("divide");
            return {"rounded(divide(1, tan(" + Num(a, 0) + ")))", clAtom};
        }
        if (e.Text == "log") {
            Use("logarithm");
            return {"rounded(logarithm(" + Num(a, 0) + ", " + Num(*e.Args[1], 0) + "))", clAtom};
        }
        return {"rounded(" + e.Text + "(" + Num(a, 0) + "))", clAtom};
    }
    case nkNot:
        // The operand is wrapped at clUnary, so !(a && b) keeps its brackets.
        return {"!" + Wrap(Truth(*e.Args[0]), clUnary), clUnary};
    case nkBinary: {
        const TExprNode &l = *e.Args[0], &r = *e.Args[1];
        const TExprType lt = TypeOf(l), rt = TypeOf(r);
        const char op = e.Op;
        // When both sides are number literals and the left one is whole, .0 is added to the left
        // one. This forces double arithmetic, so 2147483647 + 1 is written as 2147483647.0 + 1.
        auto arith = [&](const char *sym, int level) {
            // Two whole literals would be computed in C's int, which may overflow.
            std::string left = Num(l, level);
            if (l.Kind == nkNumber && r.Kind == nkNumber && TypeOf(l).Whole)
                left += ".0";
            return TC{left + " " + sym + " " + Num(r, level + 1), level};
        };
        switch (op) {
        case '+':
            // A text + becomes cat only when at least one side is surely a text, and any mixed
            // side stands with a sure text. A mixed value might hold a number, in which case the
            // language would add. For example, a text plus a number gives cat(s, text(n)).
            if (TypeOf(e).Kind == xkText) {
                const bool lText = lt.Kind == xkText, rText = rt.Kind == xkText;
                if (!lText && !rText)
                    return {"(" + Bad("a + whose sides may be numbers") + ", \"\")", clAtom};
                if ((lt.Kind == xkMixed && !rText) || (rt.Kind == xkMixed && !lText))
                    return {"(" + Bad("a + whose sides may be numbers") + ", \"\")", clAtom};
                Use("cat");
                return {"cat(" + Txt(l) + ", " + Txt(r) + ")", clAtom};
            }
            return arith("+", clAdd);
        case '-':
            return arith("-", clAdd);
        case '*':
            return arith("*", clMul);
        case '/':
            // A nonzero literal divisor needs no zero check and uses C's /. For example, 7 / 2 is
            // written as 7.0 / 2, which gives 3.5. Any other divisor goes through divide, which
            // fails on 0.
            if (r.Kind == nkNumber && r.Number != 0) {
                // Both sides whole literals would divide as integers in C.
                std::string left = Num(l, clMul);
                if (l.Kind == nkNumber && TypeOf(l).Whole)
                    left += ".0";
                return {left + " / " + Num(r, clMul + 1), clMul};
            }
            Use("divide");
            return {"divide(" + Num(l, 0) + ", " + Num(r, 0) + ")", clAtom};
        // div, mod and ^ always go through helpers, which keep the language's truncation, signs
        // and failures.
        case '\\':
            Use("int_div");
            return {"int_div(" + Num(l, 0) + ", " + Num(r, 0) + ")", clAtom};
        case '#':
            Use("int_mod");
            return {"int_mod(" + Num(l, 0) + ", " + Num(r, 0) + ")", clAtom};
        case '^':
            Use("power");
            return {"power(" + Num(l, 0) + ", " + Num(r, 0) + ")", clAtom};
        case '&':
            // If the right side may fail, the bitwise & on the two bools still evaluates both
            // sides, as the language does. Otherwise && gives the same result.
            if (MayFail(r)) // the language evaluates both sides: & does not skip the right one
                return {"(" + Truth(l).Text + ") & (" + Truth(r).Text + ")", clAnd};
            return {Wrap(Truth(l), clAnd) + " && " + Wrap(Truth(r), clAnd + 1), clAnd};
        case '|':
            if (MayFail(r))
                return {"(" + Truth(l).Text + ") | (" + Truth(r).Text + ")", clAnd};
            // gcc -Wall wants the && inside an || in brackets.
            return {Wrap(Truth(l), clAnd + 1) + " || " + Wrap(Truth(r), clAnd + 1), clOr};
        default:
            break;
        }
        // Every other operator is a comparison. Its spelling comes from OperatorOfCode, with = and
        // <> turned into == and !=. Numbers and truths compare directly, with each side wrapped at
        // clAdd, so arithmetic on either side stays bare.
        const TOperator *o = OperatorOfCode(op);
        std::string sym = o->Spelling;
        if (sym == "=")
            sym = "==";
        else if (sym == "<>")
            sym = "!=";
        const bool equality = sym == "==" || sym == "!=";
        const int level = equality ? clEqual : clRelation;
        if (lt.Kind == xkNumber && rt.Kind == xkNumber)
            return {Num(l, clAdd) + " " + sym + " " + Num(r, clAdd), level};
        if (lt.Kind == xkTruth && rt.Kind == xkTruth)
            return {Wrap(Expr(l), clAdd) + " " + sym + " " + Wrap(Expr(r), clAdd), level};
        // Texts compare with strcmp. Equality is allowed when either side is a text or mixed, and
        // the other side goes through Txt, so s = 5 becomes strcmp(s, text(5)) == 0. Order
        // comparisons need two sure texts.
        const bool lt1 = lt.Kind == xkText || lt.Kind == xkMixed,
                   rt1 = rt.Kind == xkText || rt.Kind == xkMixed;
        if (((equality && (lt1 || rt1)) || (lt.Kind == xkText && rt.Kind == xkText)) && lt.Kind != xkTruth &&
            rt.Kind != xkTruth && lt.Kind != xkUnknown && rt.Kind != xkUnknown)
            return {"strcmp(" + Txt(l) + ", " + Txt(r) + ") " + sym + " 0", level};
        return {"(" + Bad("a comparison of values of different kinds") + ", false)", clAtom};
    }
    // Any other node kind fails as 0, with the node's text as the reason.
    default:
        return {"(" + Bad(e.Text) + ", 0)", clAtom};
    }
}

// Each helper is appended only when it is marked used. C needs a function to be declared before
// its call and no prototypes are written, so a helper comes after those it calls. For example,
// stored comes after text, read_line after stored and from_utf8, and random_number after rounded.
void TCWriter::Helpers() {
    std::string h;
    // fail returns int so it can sit inside comma expressions and array initialisers as well as
    // stand alone.
    if (Uses("fail"))
        h += "\n// Ends the program with a message, where the algorithm's run ends with an error.\n"
             "static int fail(const char *message)\n"
             "{\n"
             "    fprintf(stderr, \"%s\\n\", message);\n"
             "    exit(1);\n"
             "}\n";
    // Keeps every text made during a statement in a growing list: 64 slots at first, then doubled.
    // Each text has length + 1 bytes with its end byte set. free_temps frees them all and leaves
    // the list ready for reuse.
    if (Uses("temp"))
        h += "\n// Texts made while a statement runs; freed when it has stored or written its result.\n"
             "static char **temps;\n"
             "static size_t temp_count, temp_room;\n"
             "\n"
             "static char *temp(size_t length)\n"
             "{\n"
             "    if (temp_count == temp_room) {\n"
             "        temp_room = temp_room ? 2 * temp_room : 64;\n"
             "        temps = realloc(temps, temp_room * sizeof *temps);\n"
             "        if (!temps)\n"
             "            fail(\"out of memory\");\n"
             "    }\n"
             "    char *t = malloc(length + 1);\n"
             "    if (!t)\n"
             "        fail(\"out of memory\");\n"
             "    t[length] = 0;\n"
             "    return temps[temp_count++] = t;\n"
             "}\n"
             "\n"
             "static void free_temps(void)\n"
             "{\n"
             "    while (temp_count > 0)\n"
             "        free(temps[--temp_count]);\n"
             "}\n";
    // The new value is copied before the old text is freed, so x = x + "a" still reads x while cat
    // builds the new text. The temporary texts are freed once the copy is stored.
    if (Uses("set_text"))
        h += "\n// A text variable keeps its own copy.\n"
             "static void set_text(char **variable, const char *value)\n"
             "{\n"
             "    char *copy = strdup(value);\n"
             "    if (!copy)\n"
             "        exit(1);\n"
             "    free(*variable);\n"
             "    *variable = copy;\n"
             "    free_temps();\n"
             "}\n";
    // Both lengths are measured first, so one temp of the combined size holds the joined texts.
    if (Uses("cat"))
        h += "\n// + of two texts.\n"
             "static char *cat(const char *a, const char *b)\n"
             "{\n"
             "    size_t la = strlen(a), lb = strlen(b);\n"
             "    char *t = temp(la + lb);\n"
             "    memcpy(t, a, la);\n"
             "    memcpy(t + la, b, lb);\n"
             "    return t;\n"
             "}\n";
    // %.14e prints 15 significant digits of |x|. The digits are gathered without the point and
    // trailing zeros are dropped, giving x = 0.digits × 10^e. Examples: 1234.5 gives digits 12345
    // with e = 4 and prints 1234.5; 120 gives 12 with e = 3 and prints 120; 0.001 gives e = -2 and
    // prints 0.001; 1e20 gives e = 21 and prints 1E20.
    if (Uses("text"))
        h += "\n// A number as the language writes it: at most 15 significant digits, no \".0\" after a\n"
             "// whole number, and an exponent only for very large or small ones.\n"
             "static void number_text(double x, char *t)\n"
             "{\n"
             "    char buffer[32], digits[24];\n"
             "    int n = 0;\n"
             "    if (isnan(x) || isinf(x))\n"
             "        fail(\"a number beyond the range of reals\");\n"
             "    if (x == 0) {\n"
             "        strcpy(t, \"0\");\n"
             "        return;\n"
             "    }\n"
             "    snprintf(buffer, sizeof buffer, \"%.14e\", fabs(x));\n"
             "    for (const char *p = buffer; *p != 'e'; p++)\n"
             "        if (*p != '.')\n"
             "            digits[n++] = *p;\n"
             "    while (n > 1 && digits[n - 1] == '0')\n"
             "        n--;\n"
             "    digits[n] = 0;\n"
             "    int e = atoi(strchr(buffer, 'e') + 1) + 1; // x = 0.digits * 10^e\n"
             "    if (x < 0)\n"
             "        *t++ = '-';\n"
             "    if (e > 15 || e < -3) {\n"
             "        sprintf(t, \"%c%s%sE%d\", digits[0], n > 1 ? \".\" : \"\", digits + 1, e - 1);\n"
             "    } else if (e <= 0) {\n"
             "        t += sprintf(t, \"0.\");\n"
             "        for (int i = 0; i < -e; i++)\n"
             "            *t++ = '0';\n"
             "        strcpy(t, digits);\n"
             "    } else if (n <= e) {\n"
             "        t += sprintf(t, \"%s\", digits);\n"
             "        for (int i = 0; i < e - n; i++)\n"
             "            *t++ = '0';\n"
             "        *t = 0;\n"
             "    } else {\n"
             "        sprintf(t, \"%.*s.%s\", e, digits, digits + e);\n"
             "    }\n"
             "}\n"
             "\n"
             "static char *text(double x)\n"
             "{\n"
             "    char *t = temp(32);\n"
             "    number_text(x, t);\n"
             "    return t;\n"
             "}\n";
    // Round-trips the value through its written form. For example, 0.1 + 0.2 is written as 0.3,
    // and strtod reads that back as the double nearest 0.3.
    if (Uses("rounded"))
        h += "\n// The language keeps a real it stores, or a function gives, with 15 significant digits.\n"
             "static double rounded(double x)\n"
             "{\n"
             "    char t[32];\n"
             "    number_text(x, t);\n"
             "    return strtod(t, NULL);\n"
             "}\n";
    if (Uses("divide"))
        h += "\n// / of the language fails on a zero divisor.\n"
             "static double divide(double a, double b)\n"
             "{\n"
             "    if (b == 0)\n"
             "        fail(\"division by zero\");\n"
             "    return a / b;\n"
             "}\n";
    // The range check keeps the cast to long long defined, and a NaN fails it too. For example,
    // int_div(-7.9, 2) truncates -7.9 to -7, divides to get -3.5 and truncates to -3. int_mod(-7,
    // 2) is then -7 - (-3 × 2) = -1.
    if (Uses("int_div"))
        h += "\n// div of the language: the left side cut to a whole number, then the quotient cut toward "
             "zero.\n"
             "static double int_div(double a, double b)\n"
             "{\n"
             "    if (b == 0)\n"
             "        fail(\"division by zero\");\n"
             "    if (!(fabs(a) < 9.2e18))\n"
             "        fail(\"a number beyond the range of div\");\n"
             "    return trunc((double)(long long)trunc(a) / b);\n"
             "}\n";
    if (Uses("int_mod"))
        h += "\n// mod of the language: what div leaves, with the sign of the left side.\n"
             "static double int_mod(double a, double b)\n"
             "{\n"
             "    return a - int_div(a, b) * b;\n"
             "}\n";
    // b is the base and a the exponent. A zero exponent gives 1 for any base. Otherwise a NaN or
    // infinite result fails, as for (-8)^0.5.
    if (Uses("power"))
        h += "\n// ^ of the language: pow, which fails where the result is no real number.\n"
             "static double power(double b, double a)\n"
             "{\n"
             "    double r = pow(b, a);\n"
             "    if (a == 0)\n"
             "        return 1;\n"
             "    if (isnan(r) || isinf(r))\n"
             "        fail(\"a power that is no real number\");\n"
             "    return r;\n"
             "}\n";
    // Base 1 gives log(base) = 0, and x ≤ 0 gives NaN or an infinity. Either way the result is not
    // finite, so the call fails.
    if (Uses("logarithm"))
        h += "\n// log(base, x) of the language.\n"
             "static double logarithm(double base, double x)\n"
             "{\n"
             "    double r = log(x) / log(base);\n"
             "    if (isnan(r) || isinf(r))\n"
             "        fail(\"a logarithm that is no real number\");\n"
             "    return r;\n"
             "}\n";
    if (Uses("from_utf8") || Uses("read_text") || Uses("read_number"))
        h += "\n// Texts are kept in Windows-1250, one byte a letter, so length and characters count "
             "letters.\n"
             "static const char *const high = "
             "\"\\u20ac\\ufffd\\u201a\\ufffd\\u201e\\u2026\\u2020\\u2021\\ufffd\\u2030\\u0160\\u2039\\u015a\\"
             "u0164\\u017d\\u0179\"\n"
             "    "
             "\"\\ufffd\\u2018\\u2019\\u201c\\u201d\\u2022\\u2013\\u2014\\ufffd\\u2122\\u0161\\u203a\\u015b\\"
             "u0165\\u017e\\u017a\"\n"
             "    "
             "\"\\u00a0\\u02c7\\u02d8\\u0141\\u00a4\\u0104\\u00a6\\u00a7\\u00a8\\u00a9\\u015e\\u00ab\\u00ac\\"
             "u00ad\\u00ae\\u017b\"\n"
             "    "
             "\"\\u00b0\\u00b1\\u02db\\u0142\\u00b4\\u00b5\\u00b6\\u00b7\\u00b8\\u0105\\u015f\\u00bb\\u013d\\"
             "u02dd\\u013e\\u017c\"\n"
             "    "
             "\"\\u0154\\u00c1\\u00c2\\u0102\\u00c4\\u0139\\u0106\\u00c7\\u010c\\u00c9\\u0118\\u00cb\\u011a\\"
             "u00cd\\u00ce\\u010e\"\n"
             "    "
             "\"\\u0110\\u0143\\u0147\\u00d3\\u00d4\\u0150\\u00d6\\u00d7\\u0158\\u016e\\u00da\\u0170\\u00dc\\"
             "u00dd\\u0162\\u00df\"\n"
             "    "
             "\"\\u0155\\u00e1\\u00e2\\u0103\\u00e4\\u013a\\u0107\\u00e7\\u010d\\u00e9\\u0119\\u00eb\\u011b\\"
             "u00ed\\u00ee\\u010f\"\n"
             "    "
             "\"\\u0111\\u0144\\u0148\\u00f3\\u00f4\\u0151\\u00f6\\u00f7\\u0159\\u016f\\u00fa\\u0171\\u00fc\\"
             "u00fd\\u0163\\u02d9\";\n"
             "\n"
             "// The UTF-8 of the Windows-1250 letter c (0x80 and above) in `high`.\n"
             "static const char *high_letter(unsigned char c, size_t *length)\n"
             "{\n"
             "    const char *p = high;\n"
             "    for (unsigned i = 0x80; i < c; i++)\n"
             "        p += (*p & 0xE0) == 0xC0 ? 2 : 3;\n"
             "    *length = (*p & 0xE0) == 0xC0 ? 2 : 3;\n"
             "    return p;\n"
             "}\n"
             "\n"
             "static char *from_utf8(const char *s)\n"
             "{\n"
             "    char *t = temp(strlen(s)), *q = t;\n"
             "    while (*s) {\n"
             "        if ((unsigned char)*s < 0x80) {\n"
             "            *q++ = *s++;\n"
             "            continue;\n"
             "        }\n"
             "        size_t n = ((unsigned char)*s & 0xE0) == 0xC0 ? 2 : ((unsigned char)*s & 0xF0) == 0xE0 "
             "? 3 : 4;\n"
             "        unsigned char found = 0x98; // a character Windows-1250 has not\n"
             "        for (unsigned c = 0x80; c <= 0xFF; c++) {\n"
             "            size_t length;\n"
             "            const char *l = high_letter((unsigned char)c, &length);\n"
             "            if (length == n && memcmp(l, s, n) == 0 && memcmp(l, \"\\ufffd\", 3) != 0) {\n"
             "                found = (unsigned char)c;\n"
             "                break;\n"
             "            }\n"
             "        }\n"
             "        *q++ = (char)found;\n"
             "        s += n;\n"
             "    }\n"
             "    *q = 0;\n"
             "    return t;\n"
             "}\n";
    // The table and high_letter are repeated here only when the block above did not already define
    // them.
    if (Uses("to_utf8")) {
        if (!(Uses("from_utf8") || Uses("read_text") || Uses("read_number")))
            h += "\nstatic const char *const high = "
                 "\"\\u20ac\\ufffd\\u201a\\ufffd\\u201e\\u2026\\u2020\\u2021\\ufffd\\u2030\\u0160\\u2039\\u01"
                 "5a\\u0164\\u017d\\u0179\"\n"
                 "    "
                 "\"\\ufffd\\u2018\\u2019\\u201c\\u201d\\u2022\\u2013\\u2014\\ufffd\\u2122\\u0161\\u203a\\u01"
                 "5b\\u0165\\u017e\\u017a\"\n"
                 "    "
                 "\"\\u00a0\\u02c7\\u02d8\\u0141\\u00a4\\u0104\\u00a6\\u00a7\\u00a8\\u00a9\\u015e\\u00ab\\u00"
                 "ac\\u00ad\\u00ae\\u017b\"\n"
                 "    "
                 "\"\\u00b0\\u00b1\\u02db\\u0142\\u00b4\\u00b5\\u00b6\\u00b7\\u00b8\\u0105\\u015f\\u00bb\\u01"
                 "3d\\u02dd\\u013e\\u017c\"\n"
                 "    "
                 "\"\\u0154\\u00c1\\u00c2\\u0102\\u00c4\\u0139\\u0106\\u00c7\\u010c\\u00c9\\u0118\\u00cb\\u01"
                 "1a\\u00cd\\u00ce\\u010e\"\n"
                 "    "
                 "\"\\u0110\\u0143\\u0147\\u00d3\\u00d4\\u0150\\u00d6\\u00d7\\u0158\\u016e\\u00da\\u0170\\u00"
                 "dc\\u00dd\\u0162\\u00df\"\n"
                 "    "
                 "\"\\u0155\\u00e1\\u00e2\\u0103\\u00e4\\u013a\\u0107\\u00e7\\u010d\\u00e9\\u0119\\u00eb\\u01"
                 "1b\\u00ed\\u00ee\\u010f\"\n"
                 "    "
                 "\"\\u0111\\u0144\\u0148\\u00f3\\u00f4\\u0151\\u00f6\\u00f7\\u0159\\u016f\\u00fa\\u0171\\u00"
                 "fc\\u00fd\\u0163\\u02d9\";\n"
                 "\n"
                 "static const char *high_letter(unsigned char c, size_t *length)\n"
                 "{\n"
                 "    const char *p = high;\n"
                 "    for (unsigned i = 0x80; i < c; i++)\n"
                 "        p += (*p & 0xE0) == 0xC0 ? 2 : 3;\n"
                 "    *length = (*p & 0xE0) == 0xC0 ? 2 : 3;\n"
                 "    return p;\n"
                 "}\n";
        // Each high byte is replaced by its table entry of 2 or 3 bytes, so 3 bytes per input byte
        // are always enough.
        h += "\n// A Windows-1250 text in the UTF-8 the terminal shows.\n"
             "static char *to_utf8(const char *s)\n"
             "{\n"
             "    char *t = temp(3 * strlen(s)), *q = t;\n"
             "    for (; *s; s++) {\n"
             "        if ((unsigned char)*s < 0x80) {\n"
             "            *q++ = *s;\n"
             "            continue;\n"
             "        }\n"
             "        size_t length;\n"
             "        const char *l = high_letter((unsigned char)*s, &length);\n"
             "        memcpy(q, l, length);\n"
             "        q += length;\n"
             "    }\n"
             "    *q = 0;\n"
             "    return t;\n"
             "}\n";
    }
    // An integer is an optional leading - followed by digits only. A real allows one point, one e
    // or E, and a sign only first or after the exponent mark. A text that is neither is returned
    // as a copy, for example "12a". "-0012" becomes "-12" through strtoll, and an integer that
    // overflows fails. "1.50" becomes "1.5" through strtod and text, while "1e" fails.
    if (Uses("stored"))
        h += "\n// The language stores a text that looks like a number as that number: '007' is 7.\n"
             "static char *stored(const char *t)\n"
             "{\n"
             "    size_t n = strlen(t), i = 0, points = 0, exponents = 0;\n"
             "    bool integer = n > 0 && !(n == 1 && t[0] == '-'), real = n > 0;\n"
             "    for (i = 0; i < n; i++) {\n"
             "        char c = t[i];\n"
             "        if (!(c >= '0' && c <= '9') && !(c == '-' && i == 0))\n"
             "            integer = false;\n"
             "        if (c == '.')\n"
             "            points++;\n"
             "        else if (c == 'e' || c == 'E')\n"
             "            exponents++;\n"
             "        else if (c == '+' || c == '-')\n"
             "            real = real && (i == 0 || t[i - 1] == 'e' || t[i - 1] == 'E');\n"
             "        else if (!(c >= '0' && c <= '9'))\n"
             "            real = false;\n"
             "    }\n"
             "    real = real && points <= 1 && exponents <= 1 && t[0] != 'e' && t[0] != 'E' && strcmp(t, "
             "\"-\") &&\n"
             "           strcmp(t, \"E\") && strcmp(t, \".\");\n"
             "    if (!integer && !real) {\n"
             "        char *copy = temp(n);\n"
             "        return memcpy(copy, t, n);\n"
             "    }\n"
             "    char *end;\n"
             "    if (integer) {\n"
             "        errno = 0;\n"
             "        long long v = strtoll(t, &end, 10);\n"
             "        if (errno || *end)\n"
             "            fail(\"not a valid integer value\");\n"
             "        char *r = temp(24);\n"
             "        sprintf(r, \"%lld\", v);\n"
             "        return r;\n"
             "    }\n"
             "    double v = strtod(t, &end);\n"
             "    if (*end || end == t || isinf(v) || t[n - 1] == 'e' || t[n - 1] == 'E')\n"
             "        fail(\"not a valid floating point value\");\n"
             "    return text(v);\n"
             "}\n";
    // getline allocates the line and returns a negative count at the end of input. The final LF
    // and then a CR are removed, so CRLF input works too. The result passes through from_utf8 and
    // stored and lives among the temps, so the getline buffer can be freed.
    if (Uses("read_text") || Uses("read_number"))
        h += "\n// A read takes one line of input; the end of the input ends the program.\n"
             "static char *read_line(void)\n"
             "{\n"
             "    char *line = NULL;\n"
             "    size_t room = 0;\n"
             "    ssize_t n = getline(&line, &room, stdin);\n"
             "    if (n < 0)\n"
             "        fail(\"the input has ended\");\n"
             "    if (n > 0 && line[n - 1] == '\\n')\n"
             "        line[--n] = 0;\n"
             "    if (n > 0 && line[n - 1] == '\\r')\n"
             "        line[--n] = 0;\n"
             "    char *t = stored(from_utf8(line));\n"
             "    free(line);\n"
             "    return t;\n"
             "}\n";
    if (Uses("read_text"))
        h += "\n// A read: a number when the line looks like one (kept as the text it writes).\n"
             "static char *read_text(void)\n"
             "{\n"
             "    return read_line();\n"
             "}\n";
    // The stored text must parse as a number to its end. An empty line fails, and so does "12
    // apples", because strtod stops at the space.
    if (Uses("read_number"))
        h += "\n// A read of a number: the line must look like one.\n"
             "static double read_number(void)\n"
             "{\n"
             "    char *end, *t = read_line();\n"
             "    double v = strtod(t, &end);\n"
             "    if (*end || end == t)\n"
             "        fail(\"a number was expected\");\n"
             "    return v;\n"
             "}\n";
    // The position must be whole and between 1 and the length. For example, char_at("abc", 2)
    // gives "b", while 0 or 2.5 fail.
    if (Uses("char_at"))
        h += "\n// Characters are counted from 1, and only those of the text exist.\n"
             "static char *char_at(const char *s, double i)\n"
             "{\n"
             "    if (i != (long)i || i < 1 || i > strlen(s))\n"
             "        fail(\"no character at that position\");\n"
             "    char *t = temp(1);\n"
             "    t[0] = s[(long)i - 1];\n"
             "    return t;\n"
             "}\n";
    // The byte is read as unsigned, so high letters give codes from 128 to 255.
    if (Uses("code"))
        h += "\n// ord of the language: the Windows-1250 code of the first character.\n"
             "static double code(const char *s)\n"
             "{\n"
             "    if (!*s)\n"
             "        fail(\"ord of an empty text\");\n"
             "    return (unsigned char)s[0];\n"
             "}\n";
    // rint rounds the code, and C's % keeps the sign of the left side, so negative codes are moved
    // up by 256. For example, -1 gives 255, and 256 leaves 0, which fails.
    if (Uses("char_of"))
        h += "\n// chr of the language: the character of a Windows-1250 code, taken modulo 256.\n"
             "static char *char_of(double n)\n"
             "{\n"
             "    char *t = temp(1);\n"
             "    long c = (long)rint(n) % 256;\n"
             "    if (c == 0)\n"
             "        fail(\"chr(0) cannot be held in a C text\");\n"
             "    t[0] = (char)(c < 0 ? c + 256 : c);\n"
             "    return t;\n"
             "}\n";
    // Element and Array are defined only when arrays are used. An element with at == NULL is an
    // empty slot. The AT macro names its arguments twice, but sizeof does not evaluate its
    // operand, so each coordinate is computed once.
    if (Uses("array")) {
        // find checks that each coordinate is whole and within int. Before an insert would fill
        // more than half the table, it doubles the table (64 slots at first) and moves every
        // element by its stored coordinates. Linear probing then always reaches an empty slot. A
        // lookup matches both the count and all coordinates, and reading an element never set
        // fails.
        h += "\n// A sparse array: elements found by their coordinates in a hash table, so any whole\n"
             "// coordinates work, negative and large ones too; reading one never set is an error.\n"
             "typedef struct {\n"
             "    int count;\n"
             "    int *at;\n"
             "    double number;\n"
             "    char *text;\n"
             "} Element;\n"
             "\n"
             "typedef struct {\n"
             "    Element *slots;\n"
             "    size_t size, used;\n"
             "} Array;\n"
             "\n"
             "#define AT(...) (double[]){__VA_ARGS__}, (int)(sizeof((double[]){__VA_ARGS__}) / "
             "sizeof(double))\n"
             "\n"
             "static size_t hash(const int *at, int count)\n"
             "{\n"
             "    size_t h = 1469598103934665603u;\n"
             "    for (int i = 0; i < count; i++)\n"
             "        h = (h ^ (unsigned)at[i]) * 1099511628211u;\n"
             "    return h;\n"
             "}\n"
             "\n"
             "static Element *find(Array *a, const double *coords, int count, bool create)\n"
             "{\n"
             "    int at[count];\n"
             "    for (int i = 0; i < count; i++) {\n"
             "        if (coords[i] != trunc(coords[i]) || fabs(coords[i]) > 2147483647)\n"
             "            fail(\"a coordinate must be a whole number\");\n"
             "        at[i] = (int)coords[i];\n"
             "    }\n"
             "    if (create && 2 * (a->used + 1) > a->size) {\n"
             "        Array bigger = {calloc(a->size ? 2 * a->size : 64, sizeof(Element)), a->size ? 2 * "
             "a->size : 64, 0};\n"
             "        if (!bigger.slots)\n"
             "            fail(\"out of memory\");\n"
             "        for (size_t i = 0; i < a->size; i++)\n"
             "            if (a->slots[i].at) {\n"
             "                size_t j = hash(a->slots[i].at, a->slots[i].count) % bigger.size;\n"
             "                while (bigger.slots[j].at)\n"
             "                    j = (j + 1) % bigger.size;\n"
             "                bigger.slots[j] = a->slots[i];\n"
             "                bigger.used++;\n"
             "            }\n"
             "        free(a->slots);\n"
             "        *a = bigger;\n"
             "    }\n"
             "    if (a->size == 0)\n"
             "        fail(\"an array element that has no value yet\");\n"
             "    size_t j = hash(at, count) % a->size;\n"
             "    for (; a->slots[j].at; j = (j + 1) % a->size)\n"
             "        if (a->slots[j].count == count && memcmp(a->slots[j].at, at, sizeof at) == 0)\n"
             "            return &a->slots[j];\n"
             "    if (!create)\n"
             "        fail(\"an array element that has no value yet\");\n"
             "    a->slots[j].count = count;\n"
             "    a->slots[j].at = malloc(sizeof at);\n"
             "    if (!a->slots[j].at)\n"
             "        fail(\"out of memory\");\n"
             "    memcpy(a->slots[j].at, at, sizeof at);\n"
             "    a->used++;\n"
             "    return &a->slots[j];\n"
             "}\n"
             "\n"
             "static double element(Array *a, const double *coords, int count)\n"
             "{\n"
             "    return find(a, coords, count, false)->number;\n"
             "}\n"
             "\n"
             "static void set_element(Array *a, const double *coords, int count, double value)\n"
             "{\n"
             "    find(a, coords, count, true)->number = value;\n"
             "}\n";
        // text_element returns the element's own pointer. set_text_element copies the value before
        // freeing the old text, then frees the statement's temporary texts.
        if (Uses("text_array"))
            h +=
                "\n"
                "static char *text_element(Array *a, const double *coords, int count)\n"
                "{\n"
                "    return find(a, coords, count, false)->text;\n"
                "}\n"
                "\n"
                "static void set_text_element(Array *a, const double *coords, int count, const char *value)\n"
                "{\n"
                "    Element *e = find(a, coords, count, true);\n"
                "    char *copy = strdup(value);\n"
                "    if (!copy)\n"
                "        fail(\"out of memory\");\n"
                "    free(e->text);\n"
                "    e->text = copy;\n"
                "    free_temps();\n"
                "}\n";
    }
    if (Uses("random")) {
        // A given seed is written into the program as a constant. Without one, the clock seeds the
        // generator at the first draw.
        const std::string seed =
            Options.Seeded ? std::to_string(Options.Seed) + "u" : "(unsigned long long)time(NULL)";
        // mt_index is 313 until the first draw seeds the state, and 312 when every word has been
        // used and the state must be renewed. random_number multiplies a 64-bit draw by range in
        // unsigned __int128, a gcc and clang extension. The high 64 bits give 0 to range − 1.
        // Draws whose low part is below -range % range are redrawn, so every value is equally
        // likely. The quotient is then rounded to 15 digits.
        h += "\n// random of the language: the same 64-bit Mersenne twister, and the same way of drawing a\n"
             "// whole number from 0 to 2147483646, divided by 2147483647.\n"
             "static unsigned long long mt[312];\n"
             "static int mt_index = 313;\n"
             "\n"
             "static unsigned long long next_random(void)\n"
             "{\n"
             "    if (mt_index == 313) {\n"
             "        mt[0] = " +
             seed +
             ";\n"
             "        for (int i = 1; i < 312; i++)\n"
             "            mt[i] = 6364136223846793005ull * (mt[i - 1] ^ (mt[i - 1] >> 62)) + i;\n"
             "        mt_index = 312;\n"
             "    }\n"
             "    if (mt_index == 312) {\n"
             "        for (int i = 0; i < 312; i++) {\n"
             "            unsigned long long y = (mt[i] & 0xFFFFFFFF80000000ull) | (mt[(i + 1) % 312] & "
             "0x7FFFFFFFull);\n"
             "            mt[i] = mt[(i + 156) % 312] ^ (y >> 1) ^ ((y & 1) ? 0xB5026F5AA96619E9ull : 0);\n"
             "        }\n"
             "        mt_index = 0;\n"
             "    }\n"
             "    unsigned long long y = mt[mt_index++];\n"
             "    y ^= (y >> 29) & 0x5555555555555555ull;\n"
             "    y ^= (y << 17) & 0x71D67FFFEDA60000ull;\n"
             "    y ^= (y << 37) & 0xFFF7EEE000000000ull;\n"
             "    return y ^ (y >> 43);\n"
             "}\n"
             "\n"
             "static double random_number(void)\n"
             "{\n"
             "    const unsigned long long range = 2147483647;\n"
             "    unsigned __int128 product = (unsigned __int128)next_random() * range;\n"
             "    if ((unsigned long long)product < range) {\n"
             "        unsigned long long threshold = -range % range;\n"
             "        while ((unsigned long long)product < threshold)\n"
             "            product = (unsigned __int128)next_random() * range;\n"
             "    }\n"
             "    return rounded((double)(unsigned long long)(product >> 64) / range);\n"
             "}\n";
    }
    // The time is split into whole seconds (truncated) and nanoseconds from the rounded
    // milliseconds. For example, 1500.4 gives 1 s and 500000000 ns. A time of zero or below
    // returns at once.
    if (Uses("sleep_ms"))
        h += "\n// sleep of the language: milliseconds, a negative time as none.\n"
             "static void sleep_ms(double ms)\n"
             "{\n"
             "    if (ms > 0) {\n"
             "        struct timespec t = {(time_t)(ms / 1000), (long)(fmod(rint(ms), 1000) * 1000000)};\n"
             "        nanosleep(&t, NULL);\n"
             "    }\n"
             "}\n";
    // Helpers an algorithm does not call must not stop gcc -Wall -Werror: they are inline.
    Out += std::regex_replace(h, std::regex("\nstatic ([a-zA-Z_ ]+\\*?[a-z_]+\\()"), "\nstatic inline $1");
}

} // namespace

// Makes a new C writer over the program and options; the caller owns it through the base type.
std::unique_ptr<TExportWriter> MakeCWriter(const TExportProgram &program, const TExportOptions &options) {
    return std::make_unique<TCWriter>(program, options);
}
