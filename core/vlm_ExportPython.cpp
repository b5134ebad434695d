// The Python writer: module-level statements in the student's names, dicts for arrays, and the
// helpers of the language's number and text rules only where Python's own differ. Expressions
// are written from the tree with Python's priorities, so brackets appear where Python needs
// them (its `not` binds looser than a comparison, its comparisons chain).

#include <algorithm>

#include "vlm_Encoding.h"
#include "vlm_ExportWriter.h"
#include "vlm_Expressions.h"
#include "vlm_Utils.h"

namespace {

// Python's binding strength, loosest first.
enum TPyLevel { plOr = 1, plAnd, plNot, plCompare, plAdd, plMul, plUnary, plPower, plAtom };

struct TPy {
    std::string Text;
    int Level = plAtom;
};

// Builds a single-quoted Python literal by putting a backslash before each backslash and each
// quote, and copying every other character as it is. For example, it's becomes 'it\'s'.
std::string PyString(const std::string &text) {
    std::string s = "'";
    for (char c : text) {
        if (c == '\\' || c == '\'')
            s += '\\';
        s += c;
    }
    return s + "'";
}

class TPythonWriter : public TExportWriter {
public:
    using TExportWriter::TExportWriter;

protected:
    // The names a written program must not take for its own variables. These are Python keywords
    // and built-ins, the modules it imports, and every helper or object this writer can emit, such
    // as div, stored, char_at and generator, so a user's variable never hides one of them. All
    // entries are lowercase.
    bool Reserved(const std::string &n) const override {
        static const std::set<std::string> words = {
            "false",    "none",     "true",     "and",    "as",          "assert",    "async",  "await",
            "break",    "class",    "continue", "def",    "del",         "elif",      "else",   "except",
            "finally",  "for",      "from",     "global", "if",          "import",    "in",     "is",
            "lambda",   "nonlocal", "not",      "or",     "pass",        "raise",     "return", "try",
            "while",    "with",     "yield",    "print",  "input",       "math",      "sys",    "time",
            "text",     "rounded",  "div",      "mod",    "read_number", "read_text", "stored", "char_at",
            "code",     "char",     "order",    "cannot", "random",      "len",       "str",    "int",
            "float",    "round",    "max",      "min",    "range",       "list",      "dict",   "generator",
            "undefined"};
        return words.count(n) > 0;
    }

    // Writes each comment line as a Python comment. An empty line becomes a bare "#", so no line
    // ends in a space.
    void Comment(const std::string &comment) override {
        for (const std::string &l : CommentLines(comment))
            Line(l.empty() ? "#" : "# " + l);
    }

    // The body is written first and set aside, because the imports and helpers that come before it
    // depend on the Use calls that writing the body makes. The final order is header comments, the
    // title line, Dependencies (which completes the set of uses), imports, helpers, a blank line
    // and then the body.
    void WriteProgram() override {
        std::string body;
        {
            Depth = 0;
            // Each array becomes an empty dict. Element and Store write several coordinates as
            // a[i, j], so the key is then the tuple (i, j).
            for (TSymbol *a : Arrays())
                Line(a->Target + " = {}  # a sparse array: any whole coordinates, set one by one");
            Block(Program.Commands);
            Comments(Program.Trailer);
            // The moved-from string is left in an unspecified state, so it is cleared before the
            // header is written into it.
            body = std::move(Out);
            Out.clear();
        }
        Comments(Program.Header);
        Line("# " + Options.Title + ", written in Python from the algorithm");
        // Must run before the imports are chosen, since helpers such as div and stored add modules
        // and further helpers of their own.
        Dependencies();
        std::string imports;
        if (Uses("math"))
            imports += "import math\n";
        if (Uses("sys"))
            imports += "import sys\n";
        if (Uses("time"))
            imports += "import time\n";
        if (!imports.empty())
            Out += imports;
        Helpers();
        Out += "\n" + body;
    }

private:
    // Bad fills this while a command's expressions are built. Flush writes the warnings as comment
    // lines just above that command's Python line, and Command flushes again at its end so none
    // carry over to the next command.
    std::vector<std::string> FPending; // warnings of the command being written

    // Records a warning against FLine, the source line of the current command, and marks the
    // cannot helper as used. It returns a call to that helper, so the Python still parses and
    // stops with this reason when it gets there.
    std::string Bad(const std::string &why) {
        FPending.push_back(Unfit(FLine, why));
        Use("cannot");
        return "cannot(" + PyString(why) + ")";
    }

    void Flush() {
        for (const std::string &w : FPending)
            Line("# WARNING: " + w);
        FPending.clear();
    }

    // Brackets an expression only when it binds looser than the place needs, and an equal level
    // stays bare. For that reason callers ask for level + 1 on the right of a left-associative
    // operator: a - b - c stays bare, while a - (b - c) keeps its brackets.
    static std::string Wrap(const TPy &e, int level) { return e.Level < level ? "(" + e.Text + ")" : e.Text; }

    // --- expressions by the kind the place wants
    TPy Expr(const TExprNode &e);

    // A place that needs a number. An unfit node, or a type other than number, gives a cannot call
    // instead of the expression.
    std::string Num(const TExprNode &e, int level) {
        if (e.Kind == nkUnfit)
            return Bad(e.Text);
        const TExprType t = TypeOf(e);
        if (t.Kind != xkNumber)
            return Bad(KindProblem(t.Kind));
        return Wrap(Expr(e), level);
    }

    // A place that needs text. Numbers go through text() so they print as the language writes
    // them, with no ".0"; truth values go through str and show True or False; texts and mixed
    // values pass through unchanged.
    std::string Txt(const TExprNode &e) {
        if (e.Kind == nkUnfit)
            return Bad(e.Text);
        const TExprType t = TypeOf(e);
        if (t.Kind == xkNumber) {
            Use("text");
            return "text(" + Expr(e).Text + ")";
        }
        if (t.Kind == xkTruth)
            return "str(" + Expr(e).Text + ")";
        if (t.Kind == xkText || t.Kind == xkMixed)
            return Expr(e).Text;
        return Bad(KindProblem(t.Kind));
    }

    // An operand of + or == between texts. Texts and mixed values keep their own level, wrapped to
    // the level asked for. Converted values are calls and therefore atoms.
    TPy TxtPy(const TExprNode &e, int level) {
        const TExprType t = TypeOf(e);
        if (t.Kind == xkText || t.Kind == xkMixed)
            return {Wrap(Expr(e), level), level};
        return {Txt(e), plAtom};
    }

    // A number in a truth place becomes a test against zero, wrapped one level above comparison so
    // Python cannot chain it: n - 1 becomes (n - 1) != 0. A text cannot be a truth value.
    TPy Truth(const TExprNode &e) {
        const TExprType t = TypeOf(e);
        if (t.Kind == xkTruth)
            return Expr(e);
        if (t.Kind == xkNumber)
            return {Wrap(Expr(e), plCompare + 1) + " != 0", plCompare};
        return {Bad("a text used as a truth value"), plAtom};
    }

    // A whole number is used directly. Any other number goes through whole(), which raises
    // ValueError at run time unless the value is whole and returns it as an int.
    std::string Coordinate(const TExprNode &e) {
        const TExprType t = TypeOf(e);
        if (t.Kind == xkNumber && t.Whole)
            return Expr(e).Text;
        if (t.Kind != xkNumber)
            return Bad("a coordinate that is no number");
        Use("whole");
        return "whole(" + Expr(e).Text + ")";
    }

    // A character access takes exactly one coordinate. A literal whole index of 1 or more becomes
    // a zero-based index at write time, so t[3] is written t[2]. Any other index goes through
    // char_at, which checks the range at run time. Array coordinates are joined with commas to
    // form the dict key.
    std::string Element(const TExprNode &e) {
        if (IsCharacterAccess(e.Text)) {
            if (e.Args.size() != 1)
                return Bad("a character of a text with more than one coordinate");
            const std::string of = Txt(*ScalarNode(e));
            const TExprNode &i = *e.Args[0];
            // The cast test proves the literal is whole: 2.5 fails it and goes to char_at instead.
            if (i.Kind == nkNumber && i.Number >= 1 && i.Number == static_cast<long long>(i.Number))
                return of + "[" + std::to_string(static_cast<long long>(i.Number) - 1) + "]";
            Use("char_at");
            return "char_at(" + of + ", " + Num(i, 0) + ")";
        }
        std::string s = NameOfArray(e.Text) + "[";
        for (size_t i = 0; i < e.Args.size(); ++i)
            s += (i ? ", " : "") + Coordinate(*e.Args[i]);
        return s + "]";
    }

    // A node that names the scalar of a character access, for the writers of its text.
    std::vector<std::unique_ptr<TExprNode>> FScalarNodes;
    // Txt needs a node to convert, so this makes a variable node with the access's name. The node
    // is kept in FScalarNodes, and since unique_ptr keeps each node at a fixed address while the
    // vector grows, the returned pointer stays valid for the writer's life.
    const TExprNode *ScalarNode(const TExprNode &e) {
        auto n = std::make_unique<TExprNode>();
        n->Kind = nkVariable;
        n->Text = e.Text;
        FScalarNodes.push_back(std::move(n));
        return FScalarNodes.back().get();
    }

    // The symbol's target name when there is one, otherwise the source name as it stands.
    // NameOfArray does the same for arrays.
    std::string NameOfScalar(const std::string &name) {
        TSymbol *s = ScalarOf(name);
        return s ? s->Target : name;
    }
    std::string NameOfArray(const std::string &name) {
        TSymbol *s = ArrayOf(name);
        return s ? s->Target : name;
    }

    // --- commands
    void Block(const std::vector<TExportCommand> &commands) {
        for (const TExportCommand &c : commands)
            Command(c);
    }

    // Indents one level and writes the commands. With withAfter set, the comments after the
    // command go inside the block. An empty body always gets pass, because Python needs a
    // statement in every block and comments do not count as one.
    void Body(const TExportCommand &c, const std::vector<TExportCommand> &body, bool withAfter) {
        ++Depth;
        Block(body);
        if (withAfter)
            Comments(c.CommentsAfter);
        if (body.empty() && !(withAfter && !c.CommentsAfter.empty()))
            Line("pass");
        else if (body.empty())
            Line("pass");
        --Depth;
    }

    // The coordinates are converted before Flush, so warnings they raise land above the
    // assignment.
    void Store(const TExportCommand &c, const std::string &value) {
        if (!c.Coords.empty()) {
            std::string target = NameOfArray(c.Target) + "[";
            for (size_t i = 0; i < c.Coords.size(); ++i)
                target += (i ? ", " : "") + Coordinate(*c.Coords[i]);
            Flush();
            Line(target + "] = " + value);
        } else {
            Flush();
            Line(NameOfScalar(c.Target) + " = " + value);
        }
    }

    // The value of an assignment as the variable's kind keeps it.
    std::string Stored(const TExportCommand &c, const TExprNode &e) {
        // The symbol is looked up as an array when coordinates are given and as a scalar
        // otherwise. Finding none is reported as a replaced character.
        TSymbol *s = c.Coords.empty() ? ScalarOf(c.Target) : ArrayOf(c.Target);
        const TExprType t = TypeOf(e);
        if (!s)
            return Bad("a character of a text replaced");
        double number = 0;
        bool bad = false;
        // A text literal that the language would store as a number is decided at write time. A
        // number variable gets the number literal, written as whole only when the variable is
        // whole and the value integral. Any other variable gets the text the language writes for
        // that number.
        if (e.Kind == nkText && StoredNumberOfText(e.Text, number, bad)) {
            if (s->Kind == xkNumber)
                return NumberLiteral(number, s->Whole && number == static_cast<long long>(number));
            return PyString(ValueToTextOf(number));
        }
        switch (s->Kind) {
        // A number variable given a result that may not be whole passes it through rounded,
        // keeping 15 significant digits as the language does.
        case xkNumber:
            if (t.Kind != xkNumber)
                return Bad("a variable that holds numbers and other values");
            if (t.Whole)
                return Expr(e).Text;
            Use("rounded");
            return "rounded(" + Expr(e).Text + ")";
        case xkText:
            return Expr(e).Text;
        // A mixed variable stores numbers as their text. A text that may look numeric goes through
        // stored() at run time, so it is normalised as the language would store it.
        case xkMixed:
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
            return Bad("a variable that holds truth values and other values");
        // A truth variable takes only truth values, and every other kind of variable reaches the
        // default case.
        case xkTruth:
            if (t.Kind != xkTruth)
                return Bad("a variable that holds truth values and other values");
            return Expr(e).Text;
        default:
            return Bad("a variable that holds truth values and other values");
        }
    }

    static std::string ValueToTextOf(double number);

    void Command(const TExportCommand &c) {
        // FLine is set first so that every warning raised while writing this command cites its
        // line.
        FLine = c.Line;
        Comments(c.CommentsBefore);
        switch (c.Kind) {
        case ecAssign:
            // Replacing a character of a text cannot be written. The warning is recorded and a
            // fixed cannot line stands in its place, so Bad's returned call is not used.
            if (!c.Coords.empty() && IsCharacterAccess(c.Target)) {
                Bad("a character of a text replaced");
                Flush();
                Line("cannot('a character of a text replaced')");
                break;
            }
            Store(c, Stored(c, *c.Expr));
            break;
        case ecRead: {
            // A number variable reads through read_number, which stops the program on input that
            // is not a number. Text and mixed variables read through read_text, which normalises
            // numeric-looking input the way stored does.
            TSymbol *s = c.Coords.empty() ? ScalarOf(c.Target) : ArrayOf(c.Target);
            std::string value;
            if (!s || (!c.Coords.empty() && IsCharacterAccess(c.Target))) {
                value = Bad("a read into a character of a text");
            } else if (s->Kind == xkNumber) {
                Use("read_number");
                value = "read_number()";
            } else if (s->Kind == xkMixed || s->Kind == xkText) {
                Use("read_text");
                value = "read_text()";
            } else {
                value = Bad("a read into a truth value");
            }
            Store(c, value);
            break;
        }
        case ecWrite: {
            std::string args;
            // Each part is converted to text. With more than one part, sep='' keeps print from
            // putting spaces between them.
            for (size_t i = 0; i < c.Parts.size(); ++i)
                args += (i ? ", " : "") + Txt(*c.Parts[i]);
            if (c.Parts.size() > 1)
                args += ", sep=''";
            Flush();
            Line("print(" + args + ")");
            break;
        }
        case ecSleep: {
            // The value is divided by 1000 because time.sleep takes seconds. max(0, …) clamps
            // negative values, since time.sleep raises ValueError on them. A value not known to be
            // whole is rounded first.
            Use("time");
            const TExprType t = TypeOf(*c.Expr);
            std::string ms = t.Kind == xkNumber ? Expr(*c.Expr).Text : Bad("a sleep time that is no number");
            if (!t.Whole)
                ms = "round(" + ms + ")";
            Flush();
            Line("time.sleep(max(0, " + ms + ") / 1000)");
            break;
        }
        case ecIf: {
            const std::string cond = Truth(*c.Expr).Text;
            Flush();
            Line("if " + cond + ":");
            // With an else, the after-comments are not written here but at the end of the else
            // branch or chain, so they follow the last branch.
            Body(c, c.Body, c.Else.empty());
            if (!c.Else.empty()) {
                // else if stays a chain, as a beginner would write it.
                if (c.Else.size() == 1 && c.Else[0].Kind == ecIf && c.Else[0].CommentsBefore.empty()) {
                    // A lone if in the else becomes elif only when it has no comments before it,
                    // because an elif line has no place for them. Chain receives the outer command
                    // so the outer's after-comments can close the chain.
                    Chain(c.Else[0], c);
                } else {
                    Line("else:");
                    Body(c, c.Else, true);
                }
            }
            break;
        }
        case ecWhile: {
            const std::string cond = Truth(*c.Expr).Text;
            Flush();
            Line("while " + cond + ":");
            // The after-comments go inside the loop body, and an empty body gets pass.
            Body(c, c.Body, true);
            break;
        }
        case ecFor:
            For(c);
            break;
        }
        // Catches warnings raised after the command's last Line, for example by a bound in For.
        Flush();
    }

    void Chain(const TExportCommand &inner, const TExportCommand &outer) {
        // FLine moves to the inner command, so warnings from its condition cite its own line.
        // Longer chains recurse, each level writing one elif.
        FLine = inner.Line;
        const std::string cond = Truth(*inner.Expr).Text;
        Flush();
        Line("elif " + cond + ":");
        Body(inner, inner.Body, inner.Else.empty());
        if (!inner.Else.empty()) {
            if (inner.Else.size() == 1 && inner.Else[0].Kind == ecIf &&
                inner.Else[0].CommentsBefore.empty()) {
                Chain(inner.Else[0], outer);
            } else {
                Line("else:");
                Body(inner, inner.Else, true);
            }
        }
        Comments(outer.CommentsAfter);
    }

    // range takes integers, so a bound not known to be whole is rounded. A bound that is not a
    // number becomes a cannot call.
    std::string Bound(const TExprNode &e) {
        const TExprType t = TypeOf(e);
        if (t.Kind != xkNumber)
            return Bad("a loop bound that is no number");
        if (t.Whole)
            return Expr(e).Text;
        return "round(" + Expr(e).Text + ")";
    }

    void For(const TExportCommand &c) {
        // The Python range end is exclusive, so it is the last bound plus one: 1 to 10 becomes
        // range(1, 11). When the counter is read after the loop, a line after the loop sets it to
        // what the language leaves, which is max(first, last + 1): 11 for 1 to 10, and 5 for 5 to
        // 3, which never runs.
        TSymbol *s = ScalarOf(c.Target);
        if (s->Kind != xkNumber)
            Bad("a counter that also holds texts");
        const std::string counter = s->Target;
        std::string first = Bound(*c.Expr), last = Bound(*c.Last);
        const bool after = CounterReadAfter(c);
        // The value after the loop needs the bounds as they were when the loop began.
        if (after && (DependsOn(*c.Expr, c.Body) || DependsOn(*c.Last, c.Body) || c.Expr->Kind != nkNumber)) {
            Flush();
            Line("first_" + counter + ", last_" + counter + " = " + first + ", " + last);
            first = "first_" + counter;
            last = "last_" + counter;
        }
        Flush();
        // The bound is treated as additive, so no brackets appear before + 1: n - 1 gives n - 1 +
        // 1.
        std::string end = Wrap({last, plAdd}, plAdd) + " + 1";
        // A literal whole last bound gives its end now, so 10 becomes 11.
        if (c.Last->Kind == nkNumber && TypeOf(*c.Last).Whole)
            end = std::to_string(static_cast<long long>(c.Last->Number) + 1);
        else if (last == Bound(*c.Last) && c.Last->Kind == nkBinary && c.Last->Op == '-' &&
                 c.Last->Args[1]->Kind == nkNumber && c.Last->Args[1]->Number == 1 && TypeOf(*c.Last).Whole)
            end = Expr(*c.Last->Args[0]).Text; // range(1, n) for 1 to n - 1
        Line("for " + counter + " in range(" + first + ", " + end + "):");
        Body(c, c.Body, true);
        // With both bounds literal, the after-value is worked out now: 1 to 10 gives max(1, 11),
        // which is 11.
        if (after && c.Expr->Kind == nkNumber && c.Last->Kind == nkNumber)
            Line(counter + " = " +
                 std::to_string(static_cast<long long>(std::max(c.Expr->Number, c.Last->Number + 1))) +
                 "  # the counter after the loop, as the language leaves it");
        else if (after)
            Line(counter + " = max(" + first + ", " + end +
                 ")  # the counter after the loop, as the language leaves it");
    }

    void Helpers();

    // Helpers that call others, and the modules they need.
    void Dependencies() {
        // Adds what helpers need at run time: random calls text, and takes the clock when
        // unseeded. The read helpers call stored. stored and cannot call sys.exit. stored, rounded
        // and whole call text. mod calls div, and div uses math.trunc. The order matters, since
        // later checks must see uses added by earlier ones.
        if (Uses("random")) {
            Use("text");
            if (!Options.Seeded)
                Use("time");
        }
        if (Uses("read_text") || Uses("read_number"))
            Use("stored");
        if (Uses("stored") || Uses("cannot"))
            Use("sys");
        if (Uses("stored") || Uses("rounded") || Uses("whole"))
            Use("text");
        if (Uses("mod"))
            Use("div");
        if (Uses("div"))
            Use("math");
    }
};

std::string TPythonWriter::ValueToTextOf(double number) {
    // The language's own text for a number, computed at write time through Value and ValueToText.
    return ValueToText(Value(number));
}

TPy TPythonWriter::Expr(const TExprNode &e) {
    switch (e.Kind) {
    case nkNumber:
        // A negative literal is marked unary, so any place that needs an atom brackets it.
        return {NumberLiteral(e.Number, TypeOf(e).Whole), e.Number < 0 ? plUnary : plAtom};
    case nkText:
        return {PyString(e.Text), plAtom};
    case nkTruth:
        return {e.Truth ? "True" : "False", plAtom};
    case nkConstant:
        if (e.Text == "pi")
            return {"3.14159265358979", plAtom}; // the language's pi has 15 digits
        if (e.Text == "exp")
            return {"2.71828182845905", plAtom};
        // Any other constant is the random draw, made from the generator object the helpers
        // define.
        Use("random");
        return {"generator.random()", plAtom};
    case nkVariable: {
        TSymbol *s = ScalarOf(e.Text);
        // A name with no symbol, or one of unknown kind, becomes a cannot call.
        if (!s || s->Kind == xkUnknown)
            return {Bad("a name that never gets a value"), plAtom};
        return {s->Target, plAtom};
    }
    case nkElement:
        return {Element(e), plAtom};
    case nkCall: {
        // Every call reads its first argument. length becomes len of the text, ord becomes code,
        // and chr becomes char.
        const TExprNode &a = *e.Args[0];
        if (e.Text == "length")
            return {"len(" + Txt(a) + ")", plAtom};
        if (e.Text == "ord") {
            Use("code");
            return {"code(" + Txt(a) + ")", plAtom};
        }
        if (e.Text == "chr") {
            Use("char");
            return {"char(" + Num(a, 0) + ")", plAtom};
        }
        // The remaining calls are math functions under the language's names. log takes its base
        // first, so log(2, 8) becomes math.log(8) / math.log(2), which is 3. cot is written as 1 /
        // tan.
        Use("math");
        Use("rounded");
        // A function's result comes back with the 15 digits the language writes it with.
        if (e.Text == "cot")
            return {"rounded(1 / math.tan(" + Num(a, 0) + "))", plAtom};
        if (e.Text == "log")
            return {"rounded(math.log(" + Num(*e.Args[1], 0) + ") / math.log(" + Num(a, 0) + "))", plAtom};
        return {"rounded(math." + e.Text + "(" + Num(a, 0) + "))", plAtom};
    }
    case nkNot:
        // The operand is wrapped at the not level, so not (a and b) keeps its brackets. A
        // comparison needs none, since Python's not binds looser than one.
        return {"not " + Wrap(Truth(*e.Args[0]), plNot), plNot};
    case nkBinary: {
        const TExprNode &l = *e.Args[0], &r = *e.Args[1];
        const TExprType lt = TypeOf(l), rt = TypeOf(r);
        const char op = e.Op;
        auto arith = [&](const char *sym, int level) {
            // The left side is asked for at the operator's level and the right side one level
            // higher, so (a - b) - c drops its brackets while a - (b - c) keeps them.
            return TPy{Num(l, level) + " " + sym + " " + Num(r, level + 1), level};
        };
        switch (op) {
        case '+':
            // Joining texts needs at least one side that is surely text, and a mixed side is
            // accepted only next to a text. A number side is converted, so 'a' + n becomes 'a' +
            // text(n).
            if (TypeOf(e).Kind == xkText) {
                const bool lText = lt.Kind == xkText, rText = rt.Kind == xkText;
                if (!lText && !rText)
                    return {Bad("a + whose sides may be numbers"), plAtom};
                if ((lt.Kind == xkMixed && !rText) || (rt.Kind == xkMixed && !lText))
                    return {Bad("a + whose sides may be numbers"), plAtom};
                return {TxtPy(l, plAdd).Text + " + " + TxtPy(r, plAdd + 1).Text, plAdd};
            }
            return arith("+", plAdd);
        case '-':
            return arith("-", plAdd);
        case '*':
            return arith("*", plMul);
        case '/':
            return arith("/", plMul);
        // The operator codes '\\' and '#' map to the div and mod helpers, which truncate toward
        // zero as the language does.
        case '\\':
            Use("div");
            Use("math");
            return {"div(" + Num(l, 0) + ", " + Num(r, 0) + ")", plAtom};
        case '#':
            Use("mod");
            Use("div");
            Use("math");
            return {"mod(" + Num(l, 0) + ", " + Num(r, 0) + ")", plAtom};
        case '^':
            Use("math");
            // math.pow always gives a float, even for whole operands.
            return {"math.pow(" + Num(l, 0) + ", " + Num(r, 0) + ")", plAtom};
        case '&':
        case '|':
            if (MayFail(r)) {
                // Both sides are evaluated, as the language does: & and | do not skip the right one.
                const char *sym = op == '&' ? " & " : " | ";
                // Each side is bracketed, because Python's & and | bind tighter than comparisons:
                // (a < b) & (c < d).
                return {"(" + Truth(l).Text + ")" + sym + "(" + Truth(r).Text + ")", plCompare};
            }
            if (op == '&')
                return {Wrap(Truth(l), plAnd) + " and " + Wrap(Truth(r), plAnd + 1), plAnd};
            return {Wrap(Truth(l), plOr) + " or " + Wrap(Truth(r), plOr + 1), plOr};
        default:
            break;
        }
        // Relations.
        const TOperator *o = OperatorOfCode(op);
        // The spelling comes from the operator table, with = mapped to == and <> to !=.
        std::string sym = o->Spelling;
        if (sym == "=")
            sym = "==";
        else if (sym == "<>")
            sym = "!=";
        const bool equality = sym == "==" || sym == "!=";
        if (lt.Kind == xkNumber && rt.Kind == xkNumber)
            return {Num(l, plAdd) + " " + sym + " " + Num(r, plAdd), plCompare};
        if (lt.Kind == xkTruth && rt.Kind == xkTruth)
            return {Wrap(Expr(l), plAdd) + " " + sym + " " + Wrap(Expr(r), plAdd), plCompare};
        const bool lt1 = lt.Kind == xkText || lt.Kind == xkMixed,
                   rt1 = rt.Kind == xkText || rt.Kind == xkMixed;
        // An equality involving text or mixed values compares texts, converting the other side, so
        // x = 5 for a text x becomes x == text(5).
        if (equality && (lt1 || rt1) && lt.Kind != xkTruth && rt.Kind != xkTruth && lt.Kind != xkUnknown &&
            rt.Kind != xkUnknown)
            return {TxtPy(l, plAdd).Text + " " + sym + " " + TxtPy(r, plAdd).Text, plCompare};
        if (lt.Kind == xkText && rt.Kind == xkText) {
            // Texts are ordered by their Windows-1250 bytes, as the language compares them.
            Use("order");
            return {"order(" + Expr(l).Text + ") " + sym + " order(" + Expr(r).Text + ")", plCompare};
        }
        return {Bad("a comparison of values of different kinds"), plAtom};
    }
    default:
        return {Bad(e.Text), plAtom};
    }
}

void TPythonWriter::Helpers() {
    // Each helper is emitted only when used, in a fixed order. The text built here becomes the
    // Python placed between the imports and the body.
    std::string h;
    if (Uses("cannot"))
        h += "\n\ndef cannot(what):\n"
             "    # Stands where this program cannot do what the algorithm does.\n"
             "    sys.exit('cannot be done the same way in Python: ' + what)\n";
    // '%.14e' gives 15 significant digits. For 1234.5 the digits are 12345 and e is 4, so the
    // result is 1234.5. For 0.001, e is -2 and the result is 0.001. For 0.00001, e is -4, below
    // -3, so the result is 1E-5.
    if (Uses("text"))
        h += "\n\ndef text(x):\n"
             "    # A number as the language writes it: at most 15 significant digits,\n"
             "    # no \".0\" after a whole number, and an exponent only for very large or small ones.\n"
             "    if x == 0:\n"
             "        return '0'\n"
             "    mantissa, exponent = ('%.14e' % abs(x)).split('e')\n"
             "    digits = mantissa.replace('.', '').rstrip('0')\n"
             "    e = int(exponent) + 1\n"
             "    sign = '-' if x < 0 else ''\n"
             "    if e > 15 or e < -3:\n"
             "        return sign + digits[0] + ('.' + digits[1:] if len(digits) > 1 else '') + 'E' + str(e "
             "- 1)\n"
             "    if e <= 0:\n"
             "        return sign + '0.' + '0' * -e + digits\n"
             "    if len(digits) <= e:\n"
             "        return sign + digits + '0' * (e - len(digits))\n"
             "    return sign + digits[:e] + '.' + digits[e:]\n";
    if (Uses("rounded"))
        h += "\n\ndef rounded(x):\n"
             "    # The language keeps a real it stores, or a function gives, with 15 significant digits.\n"
             "    return float(text(x))\n";
    // Following this helper, mod(-7, 2) is -7 - (-3 * 2), which is -1.
    if (Uses("div"))
        h += "\n\ndef div(a, b):\n"
             "    # div of the language: the left side cut to a whole number, the quotient cut\n"
             "    # toward zero (Python's // rounds down: -7 // 2 is -4, here -3).\n"
             "    return math.trunc(math.trunc(a) / b)\n";
    if (Uses("mod"))
        h += "\n\ndef mod(a, b):\n"
             "    # mod of the language: the sign of the left side (Python's % takes the right one's).\n"
             "    return a - div(a, b) * b\n";
    if (Uses("stored")) {
        // A text of integer digits becomes its int text, so '007' gives '7', and the program stops
        // outside the 64-bit range. A float-looking text goes through text(float(t)), so '1.50'
        // gives '1.5'. Anything else is returned unchanged.
        h += "\n\ndef stored(t):\n"
             "    # The language stores a text that looks like a number as that number: '007' is 7.\n"
             "    import re\n"
             "    if re.fullmatch(r'-?[0-9]+', t):\n"
             "        n = int(t)\n"
             "        if not -2**63 <= n < 2**63:\n"
             "            sys.exit('not a valid integer value: ' + t)\n"
             "        return str(n)\n"
             "    if re.fullmatch(r'(?![Ee])[-+]?(?:[0-9.]|[Ee][-+]?)*', t) and t.count('.') <= 1 \\\n"
             "            and len(re.findall('[Ee]', t)) <= 1 and t not in ('', '-', 'E', '.'):\n"
             "        try:\n"
             "            return text(float(t))\n"
             "        except ValueError:\n"
             "            sys.exit('not a valid floating point value: ' + t)\n"
             "    return t\n";
    }
    if (Uses("read_text"))
        h += "\n\ndef read_text():\n"
             "    # A read: one line, a number when it looks like one (kept as the text it writes).\n"
             "    return stored(input())\n";
    if (Uses("read_number"))
        h += "\n\ndef read_number():\n"
             "    # A read of a number: the line must look like one.\n"
             "    line = stored(input())\n"
             "    try:\n"
             "        return float(line)\n"
             "    except ValueError:\n"
             "        sys.exit('a number was expected, not: ' + line)\n";
    if (Uses("whole"))
        h += "\n\ndef whole(x):\n"
             "    # A coordinate must be a whole number.\n"
             "    if x != int(x):\n"
             "        raise ValueError('a whole number was expected: ' + text(x))\n"
             "    return int(x)\n";
    if (Uses("char_at"))
        h += "\n\ndef char_at(t, i):\n"
             "    # Characters are counted from 1, and only those of the text exist.\n"
             "    if i != int(i) or not 1 <= i <= len(t):\n"
             "        raise IndexError('no character at ' + str(i))\n"
             "    return t[int(i) - 1]\n";
    if (Uses("code"))
        h += "\n\ndef code(t):\n"
             "    # ord of the language: the Windows-1250 code of the first character.\n"
             "    return t[0].encode('cp1250', 'replace')[0]\n";
    if (Uses("char"))
        h += "\n\ndef char(n):\n"
             "    # chr of the language: the character of a Windows-1250 code, taken modulo 256.\n"
             "    return bytes([round(n) % 256]).decode('cp1250', 'replace')\n";
    if (Uses("order"))
        h += "\n\ndef order(t):\n"
             "    # Texts compare by their Windows-1250 codes.\n"
             "    return t.encode('cp1250', 'replace')\n";
    if (Uses("random")) {
        // The seed is the fixed one from the options when seeded, otherwise the current time in
        // nanoseconds. random() multiplies a 64-bit draw by 2147483647 and keeps the top 64 bits
        // of the product. It redraws while the low 64 bits fall under a threshold, and the
        // quotient then goes through text, keeping 15 digits.
        const std::string seed = Options.Seeded ? std::to_string(Options.Seed) : "time.time_ns()";
        if (!Options.Seeded)
            Use("time");
        h += "\n\nclass Generator:\n"
             "    # random of the language: the same 64-bit Mersenne twister, and the same way of\n"
             "    # drawing a whole number from 0 to 2147483646, divided by 2147483647.\n"
             "    def __init__(self, seed):\n"
             "        m = 2**64 - 1\n"
             "        self.mt = [seed & m]\n"
             "        for i in range(1, 312):\n"
             "            prev = self.mt[-1]\n"
             "            self.mt.append((6364136223846793005 * (prev ^ (prev >> 62)) + i) & m)\n"
             "        self.index = 312\n"
             "\n"
             "    def next(self):\n"
             "        m = 2**64 - 1\n"
             "        if self.index >= 312:\n"
             "            mt = self.mt\n"
             "            for i in range(312):\n"
             "                y = (mt[i] & 0xFFFFFFFF80000000) | (mt[(i + 1) % 312] & 0x7FFFFFFF)\n"
             "                v = mt[(i + 156) % 312] ^ (y >> 1)\n"
             "                if y & 1:\n"
             "                    v ^= 0xB5026F5AA96619E9\n"
             "                mt[i] = v\n"
             "            self.index = 0\n"
             "        y = self.mt[self.index]\n"
             "        self.index += 1\n"
             "        y ^= (y >> 29) & 0x5555555555555555\n"
             "        y ^= (y << 17) & 0x71D67FFFEDA60000\n"
             "        y ^= (y << 37) & 0xFFF7EEE000000000\n"
             "        y ^= y >> 43\n"
             "        return y & m\n"
             "\n"
             "    def random(self):\n"
             "        r = 2147483647\n"
             "        product = self.next() * r\n"
             "        if product % 2**64 < r:\n"
             "            threshold = (2**64 - r) % r\n"
             "            while product % 2**64 < threshold:\n"
             "                product = self.next() * r\n"
             "        return float(text((product >> 64) / r))\n"
             "\n"
             "\n"
             "generator = Generator(" +
             seed + ")\n";
    }
    // Appended after the imports and before the blank line and body that WriteProgram adds.
    Out += h;
}

} // namespace

std::unique_ptr<TExportWriter> MakePythonWriter(const TExportProgram &program,
                                                const TExportOptions &options) {
    // The writer is returned as its base type, and it is built on the given program and options.
    return std::make_unique<TPythonWriter>(program, options);
}
