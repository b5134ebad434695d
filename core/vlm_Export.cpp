// The export's shared walker: the analysis of what each name holds, names in the target,
// warnings and output. The file reads in that order; the writers of the three targets are in
// vlm_ExportPython.cpp, vlm_ExportPascal.cpp and vlm_ExportC.cpp.

#include "vlm_Export.h"

#include <charconv>
#include <cmath>

#include "vlm_Encoding.h"
#include "vlm_Exceptions.h"
#include "vlm_ExportWriter.h"
#include "vlm_Expressions.h"
#include "vlm_Utils.h"

// Only the exact lowercase names "python", "pascal" and "c" are accepted; for any other name the
// target is left as it was and false is returned.
bool ExportTargetOf(const std::string &name, TExportTarget &target) {
    if (name == "python")
        target = etPython;
    else if (name == "pascal")
        target = etPascal;
    else if (name == "c")
        target = etC;
    else
        return false;
    return true;
}

// etPython and any value not listed fall to the default and get ".py".
std::string ExportExtension(TExportTarget target) {
    switch (target) {
    case etPascal:
        return ".pas";
    case etC:
        return ".c";
    default:
        return ".py";
    }
}

// Any target other than Pascal or C gets the Python writer. Write, shared by all writers, does the
// analysis and then calls the writer's own WriteProgram.
TExportResult ExportAlgorithm(const std::string &text, const TKeyWords &keyWords,
                              const TExportOptions &options) {
    const TExportProgram program = ReadExportProgram(text, keyWords);
    std::unique_ptr<TExportWriter> writer;
    switch (options.Target) {
    case etPascal:
        writer = MakePascalWriter(program, options);
        break;
    case etC:
        writer = MakeCWriter(program, options);
        break;
    default:
        writer = MakePythonWriter(program, options);
        break;
    }
    return writer->Write();
}

// --- Analysis ------------------------------------------------------------------------------

TExportWriter::TExportWriter(const TExportProgram &program, const TExportOptions &options)
    : Program(program), Options(options) {}

// Collect builds the symbol tables once. Each round then rereads every command with the kinds the
// last round settled, and the loop stops at the first round that changes nothing, or after 12
// rounds.
TExportResult TExportWriter::Write() {
    Collect(Program.Commands);
    // Kinds flow from one assignment to the next; a few rounds settle any algorithm. A name
    // that only reads fill holds numbers, unless it is used as a text.
    for (int round = 0; round < 12; ++round) {
        // Infer walks the whole command tree. The passes below then settle names filled by read,
        // which no assignment gives a kind.
        bool changed = Infer(Program.Commands);
        for (auto *table : {&FScalars, &FArrays})
            for (auto &[key, s] : *table)
                if (s.Kind == xkUnknown && s.ReadInto) {
                    // For example, a name filled only by read and passed to length has TextUse set
                    // and becomes xkMixed; one never used as a text becomes xkNumber.
                    s.Kind = s.TextUse ? xkMixed : xkNumber;
                    changed = true;
                } else if (s.Kind == xkNumber && s.ReadInto && s.Whole) {
                    s.Whole = false; // the input may be any number
                    changed = true;
                } else if (s.Kind == xkNumber && s.ReadInto && s.TextUse && !s.Counter) {
                    // A for counter keeps xkNumber even when it is also used as a text.
                    s.Kind = xkMixed;
                    changed = true;
                }
        // The cache holds types computed from this round's kinds. Compute also sets Read, TextUse
        // and NumericUse only when it runs, so clearing the cache makes the next round see the new
        // kinds and set those marks again.
        FTypes.clear();
        if (!changed)
            break;
    }
    FTypes.clear();
    FFinal = true;
    // Names are given only after inference. Scalars take theirs first, in uppercase-key order, so
    // an array whose lowercase name matches a scalar's gets the "_".
    for (auto &[key, s] : FScalars)
        s.Target = NameOf(s.Name, false);
    for (auto &[key, s] : FArrays)
        s.Target = NameOf(s.Name, true);
    // WriteProgram appends to Out, and the Unfit calls it makes fill FWarnings.
    WriteProgram();
    TExportResult result;
    result.Warnings = FWarnings;
    if (!FWarnings.empty()) {
        // The warnings stand at the top of the file too, in the target's comments.
        std::string body = std::move(Out);
        Out.clear();
        Comment("{WARNING: this program does not do exactly what the algorithm does:}");
        for (const TExportWarning &w : FWarnings)
            Comment("{  line " + std::to_string(w.Line) + ": " + w.Text + "}");
        Out += body;
    }
    result.Text = std::move(Out);
    return result;
}

// The lookup ignores case through UpperCase1250 and returns nullptr for a name Collect never
// entered. std::map keeps element addresses across insertions, so the pointer stays valid.
TSymbol *TExportWriter::ScalarOf(const std::string &name) {
    auto it = FScalars.find(UpperCase1250(name));
    return it == FScalars.end() ? nullptr : &it->second;
}

TSymbol *TExportWriter::ArrayOf(const std::string &name) {
    auto it = FArrays.find(UpperCase1250(name));
    return it == FArrays.end() ? nullptr : &it->second;
}

// The pointers come in uppercase-key order and point into FScalars.
std::vector<TSymbol *> TExportWriter::Scalars() {
    std::vector<TSymbol *> v;
    for (auto &[key, s] : FScalars)
        v.push_back(&s);
    return v;
}

std::vector<TSymbol *> TExportWriter::Arrays() {
    std::vector<TSymbol *> v;
    for (auto &[key, s] : FArrays)
        v.push_back(&s);
    return v;
}

namespace {

TSymbol &Enter(std::map<std::string, TSymbol> &table, const std::string &name, bool array) {
    // operator[] inserts a default symbol on first sight. An empty Name marks that new entry, so
    // the first spelling and the array flag are kept: "Sum" and then "SUM" give one symbol named
    // "Sum".
    TSymbol &s = table[UpperCase1250(name)];
    if (s.Name.empty()) {
        s.Name = name;
        s.IsArray = array;
    }
    return s;
}

// Joins two kinds. xkUnknown adds nothing, and equal kinds stay as they are. Truth or conflict met
// with any other kind gives xkConflict, for example truth with number. Number, text and mixed
// otherwise give xkMixed, so number with text is xkMixed.
TExportKind Join(TExportKind a, TExportKind b) {
    if (a == xkUnknown)
        return b;
    if (b == xkUnknown || a == b)
        return a;
    if (a == xkConflict || b == xkConflict || a == xkTruth || b == xkTruth)
        return xkConflict;
    return xkMixed; // numbers and texts
}

bool HasNonNumericChar(const std::string &text) {
    // Only the character set is checked, not the number's form: "12e3" and "--" both give false,
    // "abc" gives true, and "" gives false.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return true;
    return false;
}

} // namespace

// Scalars are names given a value as a scalar (assignment, read, for); arrays are the names
// of element assignments and reads. A name that is both is a scalar whose characters are
// read, and an element assignment to it replaces a character.
void TExportWriter::Collect(const std::vector<TExportCommand> &commands) {
    // The first loop registers every scalar of this list before the second loop looks at its
    // element assignments. An element assignment to a name that is a scalar there is then taken as
    // a character replacement and not as an array.
    for (const TExportCommand &c : commands) {
        if (c.Kind == ecFor) {
            TSymbol &s = Enter(FScalars, c.Target, false);
            // Write relies on Counter to keep a read-in counter as a number.
            s.Counter = true;
            s.Stored = true;
        }
        if ((c.Kind == ecAssign || c.Kind == ecRead) && c.Coords.empty()) {
            TSymbol &s = Enter(FScalars, c.Target, false);
            s.Stored = true;
            s.Assigned = true;
            // ReadInto stays true once any read fills the name.
            s.ReadInto = s.ReadInto || c.Kind == ecRead;
        }
        Collect(c.Body);
        Collect(c.Else);
    }
    for (const TExportCommand &c : commands) {
        // ScalarOf decides it: only names not already entered as scalars become arrays.
        if ((c.Kind == ecAssign || c.Kind == ecRead) && !c.Coords.empty() && !ScalarOf(c.Target)) {
            TSymbol &s = Enter(FArrays, c.Target, true);
            s.Stored = true;
            s.ReadInto = s.ReadInto || c.Kind == ecRead;
        }
        // Expr and Last may be empty. These scans only look for random.
        for (const TExpr *e : {&c.Expr, &c.Last})
            if (*e)
                CollectExpr(**e);
        for (const TExpr &e : c.Coords)
            CollectExpr(*e);
        for (const TExpr &e : c.Parts)
            CollectExpr(*e);
    }
}

void TExportWriter::CollectExpr(const TExprNode &e) {
    // Any random constant, at any depth in any expression, sets the flag.
    if (e.Kind == nkConstant && e.Text == "random")
        FUsesRandom = true;
    for (const TExpr &a : e.Args)
        CollectExpr(*a);
}

// One round over every command that stores; true when any kind changed.
bool TExportWriter::Infer(const std::vector<TExportCommand> &commands) {
    bool changed = false;
    for (const TExportCommand &c : commands) {
        // MarkNumeric acts only when the node itself is a name or an element. A bare name standing
        // as a non-assignment's Expr, as Last or as a coordinate therefore counts as a numeric
        // use.
        if (c.Expr && c.Kind != ecAssign)
            MarkNumeric(*c.Expr);
        if (c.Last)
            MarkNumeric(*c.Last);
        for (const TExpr &e : c.Coords)
            MarkNumeric(*e);
        if (c.Kind == ecFor) {
            TSymbol *s = ScalarOf(c.Target);
            // A counter that is also assigned a text thereby becomes xkMixed.
            const TExportKind k = Join(s->Kind, xkNumber);
            changed = changed || k != s->Kind;
            s->Kind = k;
        } else if (c.Kind == ecAssign) {
            // An element assignment to a scalar, which replaces a character, finds no array. Its
            // expression is then only typed, so that its marks are still set.
            TSymbol *s = c.Coords.empty() ? ScalarOf(c.Target) : ArrayOf(c.Target);
            if (s)
                changed = Store(s, *c.Expr) || changed;
            else
                TypeOf(*c.Expr);
        } else if (c.Kind == ecRead) {
            TSymbol *s = c.Coords.empty() ? ScalarOf(c.Target) : ArrayOf(c.Target);
            // A read can bring a number, so a name that holds texts widens to xkMixed.
            if (s && s->Kind == xkText) {
                s->Kind = xkMixed; // the input may be a number
                changed = true;
            }
        } else {
            // Other commands are typed only for the marks Compute sets on their names.
            if (c.Expr)
                TypeOf(*c.Expr);
            for (const TExpr &e : c.Parts)
                TypeOf(*e);
        }
        changed = Infer(c.Body) || changed;
        changed = Infer(c.Else) || changed;
    }
    return changed;
}

bool TExportWriter::Store(TSymbol *s, const TExprNode &e) {
    const TExprType t = TypeOf(e);
    TExportKind k = t.Kind;
    bool whole = t.Whole;
    // A text literal is judged by its contents. "12" stores a whole number, a numeric form that
    // fails normalization gives xkConflict, and anything else gives xkText.
    if (e.Kind == nkText) {
        double value = 0;
        bool bad = false;
        if (StoredNumberOfText(e.Text, value, bad)) {
            k = xkNumber;
            whole = std::trunc(value) == value && std::fabs(value) < 1e15;
        } else if (bad) {
            k = xkConflict;
        } else {
            k = xkText;
        }
    } else if (k == xkText && t.MayLookNumeric) {
        // A computed text that could read as a number, such as a concatenation of digit-only
        // parts, counts as xkMixed.
        k = xkMixed;
    }
    const TExportKind joined = Join(s->Kind, k);
    // Whole only ever goes from true to false, and only a number that is not whole clears it.
    // Storing 3 and then 2.5 leaves Whole false, while storing a text leaves it as it was.
    const bool newWhole = s->Whole && (k != xkNumber || whole);
    const bool changed = joined != s->Kind || newWhole != s->Whole;
    s->Kind = joined;
    s->Whole = newWhole;
    return changed;
}

// A name read as a text: a variable that only a read fills then takes texts.
void TExportWriter::MarkText(const TExprNode &e) {
    if (e.Kind == nkVariable) {
        if (TSymbol *s = ScalarOf(e.Text))
            s->TextUse = true;
    } else if (e.Kind == nkElement && !IsCharacterAccess(e.Text)) {
        if (TSymbol *s = ArrayOf(e.Text))
            s->TextUse = true;
    }
}

// A name read where a number is wanted.
void TExportWriter::MarkNumeric(const TExprNode &e) {
    if (e.Kind == nkVariable) {
        if (TSymbol *s = ScalarOf(e.Text))
            s->NumericUse = true;
    } else if (e.Kind == nkElement && !IsCharacterAccess(e.Text)) {
        if (TSymbol *s = ArrayOf(e.Text))
            s->NumericUse = true;
    }
}

TExprType TExportWriter::TypeOf(const TExprNode &e) {
    // The cache is keyed by node address and lives for one round, because Write clears it after
    // each round.
    auto it = FTypes.find(&e);
    if (it != FTypes.end())
        return it->second;
    const TExprType t = Compute(e);
    FTypes[&e] = t;
    return t;
}

TExprType TExportWriter::Compute(const TExprNode &e) {
    TExprType t;
    auto number = [](bool whole) {
        TExprType n;
        n.Kind = xkNumber;
        n.Whole = whole;
        n.MayLookNumeric = false;
        return n;
    };
    switch (e.Kind) {
    case nkNumber:
        // 5.0 is whole, 5.5 is not, and so is nothing of magnitude 1e15 or more, such as 1e20.
        return number(std::trunc(e.Number) == e.Number && std::fabs(e.Number) < 1e15);
    case nkText:
        t.Kind = xkText;
        // "12" is not Plain and may look numeric. "a1" is Plain, and "" is neither Plain nor
        // numeric-looking.
        t.Plain = HasNonNumericChar(e.Text);
        t.MayLookNumeric = !t.Plain && !e.Text.empty();
        return t;
    case nkTruth:
        t.Kind = xkTruth;
        t.MayLookNumeric = false;
        return t;
    case nkConstant:
        return number(false);
    case nkVariable: {
        TSymbol *s = ScalarOf(e.Text);
        // Without a symbol, the default type is returned; Infer's comment calls it never given a
        // value.
        if (!s)
            return t; // never given a value
        // Read records that some expression reads the name.
        s->Read = true;
        t.Kind = s->Kind;
        t.Whole = s->Kind == xkNumber && s->Whole;
        t.MayLookNumeric = s->Kind == xkMixed;
        return t;
    }
    case nkElement: {
        for (const TExpr &a : e.Args)
            TypeOf(*a);
        // A character access always yields a text and counts as a text use of its scalar.
        if (IsCharacterAccess(e.Text)) {
            if (TSymbol *s = ScalarOf(e.Text)) {
                s->TextUse = true;
                s->Read = true;
            }
            t.Kind = xkText;
            return t;
        }
        TSymbol *s = ArrayOf(e.Text);
        if (!s)
            return t;
        s->Read = true;
        t.Kind = s->Kind;
        t.Whole = s->Kind == xkNumber && s->Whole;
        t.MayLookNumeric = s->Kind == xkMixed;
        return t;
    }
    case nkCall: {
        for (const TExpr &a : e.Args) {
            TypeOf(*a);
            // The arguments of length and ord count as text uses; those of any other call count as
            // numeric uses.
            if (e.Text != "length" && e.Text != "ord")
                MarkNumeric(*a);
            else
                MarkText(*a);
        }
        if (e.Text == "length" || e.Text == "ord")
            return number(true);
        if (e.Text == "chr") {
            t.Kind = xkText;
            return t;
        }
        // Calls other than length, ord and chr give numbers that are not whole.
        return number(false);
    }
    case nkNot:
        TypeOf(*e.Args[0]);
        t.Kind = xkTruth;
        t.MayLookNumeric = false;
        return t;
    case nkBinary: {
        const TExprType l = TypeOf(*e.Args[0]), r = TypeOf(*e.Args[1]);
        const char op = e.Op;
        const bool relation = OperatorOfCode(op)->Word == wkRelation;
        // With a text or mixed side, + is taken as joining texts. In "a" + x with x a number, the
        // left side is a text, so x is marked as a text use and the result is a Plain text.
        if (op == '+' && (l.Kind == xkText || l.Kind == xkMixed || r.Kind == xkText || r.Kind == xkMixed)) {
            t.Kind = xkText;
            t.Plain = l.Plain || r.Plain || l.Kind == xkTruth || r.Kind == xkTruth;
            t.MayLookNumeric = !t.Plain;
            if (l.Kind == xkText)
                MarkText(*e.Args[1]);
            if (r.Kind == xkText)
                MarkText(*e.Args[0]);
            return t;
        }
        if (relation || op == '&' || op == '|') {
            // For & and |, and for relations other than '=' and '\x87', both sides count as
            // numeric uses. For those two, only the side facing a number counts, so x = 5 marks
            // only x.
            if (!relation || (op != '=' && op != '\x87')) {
                MarkNumeric(*e.Args[0]);
                MarkNumeric(*e.Args[1]);
            } else if (l.Kind == xkNumber) {
                MarkNumeric(*e.Args[1]);
            } else if (r.Kind == xkNumber) {
                MarkNumeric(*e.Args[0]);
            }
            t.Kind = xkTruth;
            t.MayLookNumeric = false;
            return t;
        }
        MarkNumeric(*e.Args[0]);
        MarkNumeric(*e.Args[1]);
        switch (op) {
        case '\\':
            return number(true);
        case '-':
        case '*':
        case '+':
        case '#':
            // These give a whole result only when both sides are whole: 2 * 3 is whole, 2 * 1.5 is
            // not. '\\' always counts as whole.
            return number(l.Whole && r.Whole);
        default:
            return number(false);
        }
    }
    default:
        return t;
    }
}

bool TExportWriter::MayFail(const TExprNode &e) {
    // The test is structural: a node of any of these kinds at any depth makes the whole expression
    // count.
    if (e.Kind == nkElement || e.Kind == nkCall || e.Kind == nkUnfit ||
        (e.Kind == nkConstant && e.Text == "random"))
        return true;
    if (e.Kind == nkBinary && (e.Op == '/' || e.Op == '\\' || e.Op == '#' || e.Op == '^'))
        return true;
    for (const TExpr &a : e.Args)
        if (MayFail(*a))
            return true;
    return false;
}

int TExportWriter::RandomDraws(const TExprNode &e) {
    // Each random occurrence counts, so random + random gives 2.
    int n = e.Kind == nkConstant && e.Text == "random" ? 1 : 0;
    for (const TExpr &a : e.Args)
        n += RandomDraws(*a);
    return n;
}

bool TExportWriter::AssignsIn(const std::vector<TExportCommand> &body, const std::string &name) {
    const std::string key = UpperCase1250(name);
    for (const TExportCommand &c : body) {
        // Assign, read and for targets all count, element assignments included, at any depth, and
        // the name is compared without case.
        if ((c.Kind == ecAssign || c.Kind == ecRead || c.Kind == ecFor) && UpperCase1250(c.Target) == key)
            return true;
        if (AssignsIn(c.Body, name) || AssignsIn(c.Else, name))
            return true;
    }
    return false;
}

bool TExportWriter::DependsOn(const TExprNode &e, const std::vector<TExportCommand> &body) {
    // For an element, the name compared is the array's. Random always counts as depending on the
    // body.
    if ((e.Kind == nkVariable || e.Kind == nkElement) && AssignsIn(body, e.Text))
        return true;
    if (e.Kind == nkConstant && e.Text == "random")
        return true;
    for (const TExpr &a : e.Args)
        if (DependsOn(*a, body))
            return true;
    return false;
}

namespace {

bool ReadsName(const TExprNode &e, const std::string &key) {
    // The name is compared in uppercase, so the caller passes key already uppercased.
    if ((e.Kind == nkVariable || e.Kind == nkElement) && UpperCase1250(e.Text) == key)
        return true;
    for (const TExpr &a : e.Args)
        if (ReadsName(*a, key))
            return true;
    return false;
}

// Whether a command outside `skip` reads the name.
bool ReadsOutside(const std::vector<TExportCommand> &commands, const std::string &key,
                  const TExportCommand *skip) {
    for (const TExportCommand &c : commands) {
        // For the skipped loop and any other loop over the same counter, only the bounds are
        // checked; the body is not searched. A for command is expected to have both Expr and Last.
        if (&c == skip || (c.Kind == ecFor && UpperCase1250(c.Target) == key)) {
            // Another loop over the same counter sets it before its body reads it.
            if (ReadsName(*c.Expr, key) || ReadsName(*c.Last, key))
                return true;
            continue;
        }
        for (const TExpr *e : {&c.Expr, &c.Last})
            if (*e && ReadsName(**e, key))
                return true;
        for (const TExpr &e : c.Coords)
            if (ReadsName(*e, key))
                return true;
        for (const TExpr &e : c.Parts)
            if (ReadsName(*e, key))
                return true;
        if (ReadsOutside(c.Body, key, skip) || ReadsOutside(c.Else, key, skip))
            return true;
    }
    return false;
}

} // namespace

bool TExportWriter::CounterReadAfter(const TExportCommand &loop) const {
    // The whole program is searched, so a read that comes before the loop counts as well.
    return ReadsOutside(Program.Commands, UpperCase1250(loop.Target), &loop);
}

// --- Warnings, helpers, names, output -------------------------------------------------------

std::string TExportWriter::KindProblem(TExportKind k) {
    if (k == xkUnknown)
        return "a name that never gets a value";
    if (k == xkConflict)
        return "a variable that holds truth values and other values";
    return "a text or truth value used as a number";
}

std::string TExportWriter::Unfit(int line, const std::string &why) {
    // A warning with the same line and text is stored once. The text is returned either way, so a
    // caller can use it in place.
    for (const TExportWarning &w : FWarnings)
        if (w.Line == line && w.Text == why)
            return why;
    FWarnings.push_back({line, why});
    return why;
}

void TExportWriter::Use(const std::string &helper) {
    // FUsed is a set, so a helper asked for many times is recorded once.
    FUsed.insert(helper);
}

namespace {

// Windows-1250 letters with diacritics and the ASCII letter they come from.
char PlainLetter(unsigned char c) {
    static const char *from = "\xC1\xC8\xCF\xC9\xCC\xCD\xD2\xD3\xD8\x8A\x8D\xDA\xD9\xDD\x8E"
                              "\xE1\xE8\xEF\xE9\xEC\xED\xF2\xF3\xF8\x9A\x9D\xFA\xF9\xFD\x9E";
    static const char *to = "ACDEEINORSTUUYZacdeeinorstuuyz";
    // from and to are matched by position. Any other byte below 0x80 is kept, and any other byte
    // above it becomes '_'.
    for (int i = 0; from[i]; ++i)
        if (static_cast<unsigned char>(from[i]) == c)
            return to[i];
    return c < 0x80 ? static_cast<char>(c) : '_';
}

} // namespace

// The student's name where the target allows it; a target keyword or a name already taken
// gets a "_" at its end.
std::string TExportWriter::NameOf(const std::string &name, bool array) {
    std::string n;
    for (char c : name)
        n += AsciiNames() ? PlainLetter(static_cast<unsigned char>(c)) : c;
    (void)array;
    // Names are compared in lowercase, so once "sum" is taken, "Sum" becomes "Sum_". The spelling
    // returned keeps its case.
    std::string lower = LowerCase1250(n);
    // Underscores are added until the name is neither reserved nor taken, so "sum" and "sum_" both
    // taken turn a third "Sum" into "Sum__".
    while (Reserved(lower) || FTaken.count(lower)) {
        n += "_";
        lower += "_";
    }
    FTaken.insert(lower);
    return n;
}

void TExportWriter::Line(const std::string &text) {
    // Each level of Depth adds one IndentUnit.
    for (int i = 0; i < Depth; ++i)
        Out += IndentUnit;
    Out += text;
    Out += '\n';
}

// A leading "//" or a pair of braces is stripped, and then each line is trimmed. Empty lines are
// kept inside the comment, while an empty first line and trailing empty lines are dropped: "{
// a\n\n b }" gives "a", "" and "b", and "{}" gives no lines.
std::vector<std::string> TExportWriter::CommentLines(const std::string &comment) {
    std::string body = comment;
    if (body.rfind("//", 0) == 0)
        body = body.substr(2);
    else if (!body.empty() && body[0] == '{') {
        body = body.substr(1);
        if (!body.empty() && body.back() == '}')
            body.pop_back();
    }
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = body.find('\n', start);
        std::string line = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        size_t first = line.find_first_not_of(' ');
        line = first == std::string::npos ? std::string() : line.substr(first);
        if (!line.empty() || (end != std::string::npos && start != 0))
            lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string TExportWriter::NumberLiteral(double value, bool whole) {
    // Whole values are printed through long long, so 3.0 gives "3".
    if (whole)
        return std::to_string(static_cast<long long>(value));
    std::string text = ValueToText(Value(value));
    // The text from ValueToText is kept only if reading it back gives the same double. Otherwise
    // to_chars writes the shortest text that does.
    if (NormalizeValue(Value(text)).AsReal() != value) {
        char buffer[40];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
        text.assign(buffer, r.ptr);
    }
    // ".0" makes the literal read as a real, so 2 gives "2.0".
    if (text.find_first_of(".E") == std::string::npos)
        text += ".0";
    return text;
}

bool TExportWriter::StoredNumberOfText(const std::string &text, double &value, bool &bad) {
    // Text that is neither integer nor real gives false with bad left false. A numeric form that
    // NormalizeValue rejects gives false with bad set. "12" gives true with value 12.
    bad = false;
    if (!IsIntegerText(text) && !IsRealText(text))
        return false;
    try {
        const Value v = NormalizeValue(Value(text));
        value = v.IsInteger() ? static_cast<double>(v.AsInteger()) : v.AsReal();
        return true;
    } catch (const std::exception &) {
        bad = true;
        return false;
    }
}
