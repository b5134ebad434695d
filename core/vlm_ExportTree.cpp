// The export's tree. The file reads top-down: the expression reader (words, then a parser by
// the evaluator's priorities), then the command reader, which walks the ranges the compiler
// gives exactly as a run walks them and picks up the comments in the gaps between commands.

#include "vlm_ExportTree.h"

#include <charconv>

#include "vlm_Algorithm.h"
#include "vlm_AlgorithmImpl.h"
#include "vlm_Encoding.h"
#include "vlm_Expressions.h"

namespace {

struct TWord {
    std::string Text;
    TWordKind Kind;
};

// Marks an expression that cannot be turned into a tree, with the reason kept in Text. Every
// caller checks for nkUnfit after each sub-parse and passes that node up unchanged, so the first
// reason found is the one reported.
TExpr Unfit(const std::string &why) {
    auto n = std::make_unique<TExprNode>();
    n->Kind = nkUnfit;
    n->Text = why;
    return n;
}

TExpr Leaf(TNodeKind kind, const std::string &text) {
    auto n = std::make_unique<TExprNode>();
    n->Kind = kind;
    n->Text = text;
    return n;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A recursive descent over the evaluator's priorities: 7 or, 6 and, 5 relations, 4 + -,
// 3 * / div mod, 2 ^, and not, which takes the one operand after it. Every binary operator
// groups from the left, as the evaluator's operator stack does ("^" included).
class TExprParser {
public:
    // The words are moved in, but K stays a reference, so the keyword table must outlive the
    // parser.
    TExprParser(std::vector<TWord> words, const TKeyWords &keyWords) : W(std::move(words)), K(keyWords) {}

    // Parsing starts at the lowest priority, 7. Words left over after a complete parse mean two
    // operands sit side by side. For "a b", Level(7) reads a, stops at b because b has no binary
    // code, and leaves P at 1 of 2. An inner unfit node is returned as it is, not replaced by this
    // message.
    TExpr ParseAll() {
        if (W.empty())
            return Unfit("an empty expression");
        TExpr e = Level(7);
        if (P < W.size() && e->Kind != nkUnfit)
            return Unfit("two operands side by side near \"" + W[P].Text + "\"");
        return e;
    }

private:
    std::vector<TWord> W;
    const TKeyWords &K;
    // Index of the next unread word in W; it only moves forward.
    size_t P = 0;

    // Returns null at the end of the words, which is why every loop checks Peek() before reading
    // through it.
    const TWord *Peek() const { return P < W.size() ? &W[P] : nullptr; }

    // The evaluator's code of a binary operator word at the given priority; 0 when the word is
    // none.
    char BinaryCode(const TWord &w, int priority) const {
        char code = 0;
        // A one-character word of no special kind is its own operator code, as with "+" or "*".
        // Other words get their code from OperatorCodeOfWord.
        if (w.Kind == wkOther && w.Text.size() == 1)
            code = w.Text[0];
        else
            code = OperatorCodeOfWord(w.Kind, w.Text);
        // The code '!' is never taken as a binary operator here.
        if (code == 0 || code == '!')
            return 0;
        return OperatorPriority(code) == priority ? code : 0;
    }

    // Each level reads its left operand one level down, then keeps taking operators of exactly its
    // own priority. For "1-2-3" at level 4: left is 1, "-" takes 2 to give (1-2), and the next "-"
    // takes 3 to give ((1-2)-3).
    TExpr Level(int priority) {
        if (priority <= 1)
            return Unary();
        TExpr left = Level(priority - 1);
        while (left->Kind != nkUnfit && Peek()) {
            const char code = BinaryCode(*Peek(), priority);
            if (!code)
                break;
            ++P;
            TExpr right = Level(priority - 1);
            // An unfit right operand ends the whole chain; the left part built so far is dropped.
            if (right->Kind == nkUnfit)
                return right;
            auto n = std::make_unique<TExprNode>();
            n->Kind = nkBinary;
            n->Op = code;
            n->Args.push_back(std::move(left));
            n->Args.push_back(std::move(right));
            left = std::move(n);
        }
        return left;
    }

    TExpr Unary() {
        if (Peek() && Peek()->Kind == wkNot) {
            ++P;
            // A second not would reach Primary, which would reject it as a keyword inside an
            // expression. Catching it here gives the plainer message.
            if (Peek() && Peek()->Kind == wkNot)
                return Unfit("two nots in a row");
            // not applies to a single Primary, so "not a and b" parses as (not a) and b, and "not
            // a ^ b" parses as (not a) ^ b.
            TExpr operand = Primary();
            if (operand->Kind == nkUnfit)
                return operand;
            auto n = std::make_unique<TExprNode>();
            n->Kind = nkNot;
            n->Args.push_back(std::move(operand));
            return n;
        }
        return Primary();
    }

    // Only the first character is tested here; Number rejects anything that does not convert
    // fully.
    static bool NumberWord(const std::string &w) { return !w.empty() && IsDigit(w[0]); }

    TExpr Number(const std::string &text, bool negative) {
        double value = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars has to consume the whole word, so "12" gives 12, while "1x" stops early at
        // the x and is unfit.
        if (r.ec != std::errc() || r.ptr != text.data() + text.size())
            return Unfit("the number \"" + text + "\" does not convert");
        auto n = Leaf(nkNumber, (negative ? "-" : "") + text);
        n->Number = negative ? -value : value;
        return n;
    }

    // The words between a bracket at P and the one that closes it (the same kind counted),
    // split at the commas outside any bracket; P moves past the closing bracket.
    bool Bracketed(std::vector<std::vector<TWord>> &parts) {
        const std::string open = W[P].Text;
        const std::string close = open == "(" ? ")" : "]";
        ++P;
        // Parts start with one empty part, so "()" yields one empty part. ParseAll then reports
        // that part as an empty expression.
        parts.assign(1, {});
        // same counts nested brackets of the opening kind, and any counts brackets of every kind,
        // so only commas at the outer level split the parts. Take "f((a),b)": "(" raises both
        // counts, ")" lowers them back to 0, the comma starts a second part, and the final ")"
        // closes with parts [( a )] and [b].
        int same = 0, any = 0;
        for (; P < W.size(); ++P) {
            const std::string &t = W[P].Text;
            if (W[P].Kind == wkString && open == "[" && t.find_first_of("[]") != std::string::npos)
                return false; // the list's "]" is found character by character, inside strings too
            if (t == open)
                ++same;
            if (t == close && same == 0) {
                ++P;
                return true;
            }
            if (t == close)
                --same;
            if (t == "(" || t == "[" || t == "{")
                ++any;
            else if (t == ")" || t == "]" || t == "}")
                --any;
            if (t == "," && any == 0) {
                parts.emplace_back();
                continue;
            }
            parts.back().push_back(W[P]);
        }
        // The words ran out before the matching bracket.
        return false;
    }

    TExpr Primary() {
        const TWord *w = Peek();
        if (!w)
            return Unfit("an operand is missing");
        // A sign where an operand may start belongs to the number after it; before anything
        // else the evaluator takes it for an operator with one operand too few.
        if (w->Text == "-" || w->Text == "+") {
            const bool negative = w->Text == "-";
            ++P;
            if (Peek() && NumberWord(Peek()->Text)) {
                const std::string digits = Peek()->Text;
                ++P;
                return Number(digits, negative);
            }
            return Unfit(negative ? "a minus before something that is no number"
                                  : "a plus before something that is no number");
        }
        // P moves past w before the switch. w stays valid because W is never changed.
        ++P;
        switch (w->Kind) {
        case wkString:
            // Drops the first and last character of the string word.
            return Leaf(nkText, w->Text.substr(1, w->Text.size() - 2));
        case wkTrue:
        case wkFalse: {
            auto n = Leaf(nkTruth, "");
            n->Truth = w->Kind == wkTrue;
            return n;
        }
        case wkConstFunction:
            // Constant functions take no bracket; only the lower-cased name is kept.
            return Leaf(nkConstant, LowerCase1250(w->Text));
        case wkFunction: {
            const std::string name = LowerCase1250(w->Text);
            if (!Peek() || (Peek()->Text != "(" && Peek()->Text != "["))
                return Unfit("a function without its bracket");
            std::vector<std::vector<TWord>> parts;
            if (!Bracketed(parts))
                return Unfit("a bracket that is not closed");
            // log takes two arguments and every other function takes one. "log(2, 8)" passes, and
            // "sin(a, b)" becomes "sin with 2 arguments".
            const size_t wanted = name == "log" ? 2 : 1;
            if (parts.size() != wanted)
                return Unfit(name + " with " + std::to_string(parts.size()) + " arguments");
            auto n = Leaf(nkCall, name);
            for (auto &part : parts) {
                // Each argument is parsed by a fresh parser over its own words only.
                TExpr a = TExprParser(std::move(part), K).ParseAll();
                if (a->Kind == nkUnfit)
                    return a;
                n->Args.push_back(std::move(a));
            }
            return n;
        }
        // Only words of no keyword kind go on to the number, bracket and identifier cases. Any
        // other keyword kind is unfit.
        case wkOther:
            break;
        default:
            return Unfit("the keyword \"" + w->Text + "\" inside an expression");
        }
        if (NumberWord(w->Text))
            return Number(w->Text, false);
        // A bracketed group restarts at priority 7 and needs its ")" as the very next word.
        if (w->Text == "(") {
            TExpr inner = Level(7);
            if (inner->Kind == nkUnfit)
                return inner;
            if (!Peek() || Peek()->Text != ")")
                return Unfit("a bracket that is not closed");
            ++P;
            return inner;
        }
        if (!K.IsIdentifier(w->Text))
            return Unfit("\"" + w->Text + "\" where an operand should be");
        // An identifier followed by "[" is an element access, and each comma-separated part
        // becomes one coordinate expression.
        if (Peek() && Peek()->Text == "[") {
            std::vector<std::vector<TWord>> parts;
            if (!Bracketed(parts))
                return Unfit("a \"]\" inside a string of a coordinate list");
            auto n = Leaf(nkElement, w->Text);
            for (auto &part : parts) {
                TExpr a = TExprParser(std::move(part), K).ParseAll();
                if (a->Kind == nkUnfit)
                    return a;
                n->Args.push_back(std::move(a));
            }
            return n;
        }
        return Leaf(nkVariable, w->Text);
    }
};

std::vector<TWord> WordsOf(const std::string &text, const TKeyWords &keyWords) {
    std::vector<TWord> words;
    // Positions are 1-based, as in Read. ReadWord moves p forward and returns an empty word at the
    // end of the text. Here its third argument is false, where Comments passes true.
    for (int p = 1;;) {
        const std::string w = keyWords.ReadWord(text, p, false);
        if (w.empty())
            break;
        words.push_back({w, keyWords.WordKind(w)});
    }
    return words;
}

// The commands of a checked text, read by the compiler of a component of our own that never
// runs: a check has already shown that nothing in the text raises.
class TCommandReader {
public:
    // Members are built in declaration order: FText, then FOwner, then FImpl. FOwner therefore
    // exists before FImpl is handed it. The caller's keywords are copied in before SetText.
    TCommandReader(const std::string &text, const TKeyWords &keyWords)
        : FText(text), FImpl(FOwner, "export", csKept) {
        FImpl.FKeyWords.Assign(keyWords);
        FImpl.SetText(text);
    }
    ~TCommandReader() { FImpl.Shutdown(); }
    // Copying is deleted because FImpl is bound to this object's own FOwner.
    TCommandReader(const TCommandReader &) = delete;
    TCommandReader &operator=(const TCommandReader &) = delete;

    TExportProgram Read() {
        TExportProgram program;
        int pos = 1;
        const std::string first = FImpl.NextWord(pos);
        // The start of the first word is found from where NextWord leaves pos. If a 5-character
        // word leaves pos at 20, it begins at 15, and the comments in positions 1 to 14 become the
        // header.
        const int beginAt = pos - static_cast<int>(first.size());
        program.Header = Comments(1, beginAt);
        int start = 1, limit = static_cast<int>(FText.size()), next = 0;
        // start and limit, as ReadBody leaves them, bound the commands that Range walks.
        FImpl.ReadBody(start, limit, next);
        program.Commands = Range(start, limit, program.Trailer);
        return program;
    }

private:
    const std::string &FText;
    TAlgorithm FOwner{"export", csKept}; // the host's language stays loaded
    TAlgorithmImpl FImpl;

    // The comments between two positions of the source.
    std::vector<std::string> Comments(int from, int to) {
        std::vector<std::string> found;
        const TKeyWords &k = FImpl.FKeyWords;
        for (int p = from; p < to;) {
            const int before = p;
            const std::string w = k.ReadWord(FText, p, true);
            // Reading stops at the end of the text, at a word that ends past to, or once a word
            // would start at or after to. A word straddling the boundary is therefore not
            // collected.
            if (w.empty() || p > to + 0 || before >= to)
                break;
            if (k.WordKind(w) == wkComment)
                found.push_back(w);
        }
        return found;
    }

    TExpr Expression(const std::string &text) { return ParseExportExpression(text, FImpl.FKeyWords); }

    // SplitArguments cuts the coordinate text, given its source position, and each piece is parsed
    // on its own.
    std::vector<TExpr> Coordinates(const std::string &text, int position) {
        std::vector<TExpr> coords;
        for (const TArgumentPart &part : FImpl.SplitArguments(text, position))
            coords.push_back(Expression(part.Text));
        return coords;
    }

    // Each command gets the comments between the end of the previous command and its own start.
    // Bodies are read recursively, and the comments after a body's last command land in that
    // command's CommentsAfter.
    std::vector<TExportCommand> Range(int start, int limit, std::vector<std::string> &after) {
        std::vector<TExportCommand> commands;
        int pos = start;
        for (;;) {
            const TCommand c = FImpl.ParseCommand(pos, limit);
            if (c.Kind == ckEnd)
                break;
            TExportCommand e;
            e.CommentsBefore = Comments(pos, c.Position);
            int line = 0, column = 0;
            FImpl.PosToLineCol(c.Position, line, column);
            e.Line = line;
            switch (c.Kind) {
            case ckIf:
                e.Kind = ecIf;
                e.Expr = Expression(c.Condition);
                e.Body = Range(c.BodyStart, c.BodyEnd, e.CommentsAfter);
                if (c.ElseEnd > c.ElseStart) {
                    std::vector<std::string> tail;
                    e.Else = Range(c.ElseStart, c.ElseEnd, tail);
                    // The else branch's trailing comments follow those of the then-branch in one
                    // list.
                    e.CommentsAfter.insert(e.CommentsAfter.end(), tail.begin(), tail.end());
                }
                break;
            case ckFor:
                e.Kind = ecFor;
                e.Target = c.Counter;
                e.Expr = Expression(c.FirstBound);
                e.Last = Expression(c.LastBound);
                e.Body = Range(c.BodyStart, c.BodyEnd, e.CommentsAfter);
                break;
            case ckWhile:
                e.Kind = ecWhile;
                e.Expr = Expression(c.Condition);
                e.Body = Range(c.BodyStart, c.BodyEnd, e.CommentsAfter);
                break;
            case ckRead:
                e.Kind = ecRead;
                e.Target = c.Target;
                if (!c.Coordinates.empty())
                    e.Coords = Coordinates(c.Coordinates, c.CoordinatesStart);
                break;
            case ckWrite:
                e.Kind = ecWrite;
                // Blank parts and lone closing brackets from BuildWriteText are skipped; every
                // other part is parsed as an expression.
                for (const TArgumentPart &part : FImpl.BuildWriteText(c.ArgumentsStart, c.ArgumentsEnd))
                    if (!IsBlankText(part.Text) && part.Text != ")" && part.Text != "]")
                        e.Parts.push_back(Expression(part.Text));
                break;
            case ckSleep:
                e.Kind = ecSleep;
                e.Expr = Expression(c.SleepTime);
                break;
            case ckAssign:
            case ckAssignElement:
                e.Kind = ecAssign;
                e.Target = c.Target;
                e.Expr = Expression(c.Expression);
                if (c.Kind == ckAssignElement)
                    e.Coords = Coordinates(c.Coordinates, c.CoordinatesStart);
                break;
            default:
                break;
            }
            commands.push_back(std::move(e));
            // The walk resumes where the command ended and stops on ckEnd or on reaching limit.
            pos = c.NextPos;
            if (pos >= limit)
                break;
        }
        // Comments after the last command go to after: the program's trailer at the top level, or
        // the enclosing command's CommentsAfter inside a body.
        if (pos < limit) {
            std::vector<std::string> rest = Comments(pos, limit);
            after.insert(after.end(), rest.begin(), rest.end());
        }
        return commands;
    }
};

} // namespace

TExpr ParseExportExpression(const std::string &text, const TKeyWords &keyWords) {
    // Commands and standalone expressions share this path, so both are split into words and parsed
    // the same way.
    return TExprParser(WordsOf(text, keyWords), keyWords).ParseAll();
}

TExportProgram ReadExportProgram(const std::string &text, const TKeyWords &keyWords) {
    // The reader is a temporary, so its destructor calls Shutdown as soon as Read has returned.
    return TCommandReader(text, keyWords).Read();
}
