#pragma once
// A seeded generator of small random algorithms for the recording: both vocabularies, nested
// if, for and while, arrays of one and two coordinates and character access, texts (with
// apostrophes and number-like texts among them), truth values and numbers mixed, every
// built-in function and constant, reads with awkward input, and the hard cases of a fast
// interpreter (reals re-entering with 15 digits, a minus before a variable, two operands
// side by side, bounds evaluated once, odd coordinates). About one program in seven is then
// broken a little (a character dropped, a word doubled, a quote or ":=" put in), so the
// check's errors are recorded too. Loops run at most a few times and every program ends.
//
// The same seed gives the same program on every platform: the generator draws from its own
// splitmix64 and never from a standard distribution.

#include <cstdint>
#include <string>
#include <vector>

namespace recording {

class TRandom {
public:
    explicit TRandom(uint64_t seed) : FState(seed) {}
    uint64_t Next() {
        uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T> T Pick(const std::vector<T> &items) {
        return items[Below(static_cast<int>(items.size()))];
    }

private:
    uint64_t FState;
};

struct TVocabulary {
    std::string If, Then, Else, For, From, To, Do, While, Begin, End, Read, Write, Sleep, Or, And, Div, Mod,
        True, False, Not;
};

inline const TVocabulary &PseudoVocabulary() {
    static const TVocabulary v{"jestliže", "pak",     "jinak", "pro",  "od",    "do",    "opakuj",
                               "dokud",    "začátek", "konec", "čti",  "napiš", "čekej", "or",
                               "and",      "div",     "mod",   "true", "false", "not"};
    return v;
}

inline const TVocabulary &CodeVocabulary() {
    static const TVocabulary v{"if",   "then",  "else",  "for", ":=",  "to",  "do",  "while", "begin", "end",
                               "read", "write", "sleep", "or",  "and", "div", "mod", "true",  "false", "not"};
    return v;
}

struct TGeneratedProgram {
    std::string Source; // UTF-8
    std::string Input;  // lines for the reads
    bool Code = false;  // written in the code vocabulary
};

class TProgramGenerator {
public:
    explicit TProgramGenerator(uint64_t seed) : R(seed) {}

    TGeneratedProgram Generate() {
        TGeneratedProgram p;
        p.Code = R.Chance(50);
        V = p.Code ? &CodeVocabulary() : &PseudoVocabulary();
        FTame = R.Chance(50);
        FInput.clear();
        std::string body = Init();
        const int count = 2 + R.Below(6);
        for (int i = 0; i < count; ++i)
            body += Indent(1) + Statement(1) + ";\n";
        p.Source = V->Begin + "\n" + body + V->End + (p.Code && R.Chance(50) ? "." : "") + "\n";
        if (R.Chance(14))
            p.Source = Broken(p.Source);
        // Reads inside loops ask more than once: a tame program gets enough answers.
        p.Input = FInput + (FTame ? std::string("4\n3\n2\n1\n0\n-1\n2\n5\n7\n1\n2\n3\n") : "");
        return p;
    }

private:
    TRandom R;
    const TVocabulary *V = nullptr;
    std::string FInput;
    // A tame program keeps its kinds apart (numbers in arithmetic, truth values in conditions,
    // texts in writes), so it mostly runs to its end; the others mix everything.
    bool FTame = false;

    static std::string Indent(int depth) { return std::string(2 * depth, ' '); }

    // Every program starts with the same names defined, some with awkward values.
    std::string Init() {
        if (FTame)
            return Indent(1) + "x := " + R.Pick<std::string>({"3", "2.5", "-1"}) + ";\n" + Indent(1) +
                   "y := 2;\n" + Indent(1) + "s := " + R.Pick<std::string>({"'abc'", "\"it's\"", "'žluť'"}) +
                   ";\n" + Indent(1) + "a[1] := 2;\n" + Indent(1) + "a[2] := 1;\n" + Indent(1) + "i := 1;\n" +
                   Indent(1) + "m[1, 2] := 7;\n";
        std::string s;
        s += Indent(1) + "x := " + R.Pick<std::string>({"3", "-5", "2.5", "1 / 3", "0", "7"}) + ";\n";
        s += Indent(1) + "y := " + R.Pick<std::string>({"2", "-1.5", "1E3", "0.1 + 0.2", V->True, "' 1'"}) +
             ";\n";
        s += Indent(1) + "s := " + R.Pick<std::string>({"'abc'", "\"it's\"", "''", "'12'", "'ž'", "' 2 '"}) +
             ";\n";
        s += Indent(1) + "a[1] := " + R.Pick<std::string>({"2", "'q'", V->False, "1.5"}) + ";\n";
        s += Indent(1) + "a[2] := 1;\n";
        s += Indent(1) + "i := 1;\n";
        s += Indent(1) + "m[1, 2] := " + R.Pick<std::string>({"7", "'m'", "-2"}) + ";\n";
        return s;
    }

    std::string Number() {
        return R.Pick<std::string>({"0", "1", "2", "3", "7", "10", "2.5", "0.5", "1E3", "1e-5", "1.5E-7",
                                    "123456789012345", "1E15", "4000000000", "0.1", ".5"});
    }

    std::string Text() {
        return R.Pick<std::string>({"'abc'", "''", "\"it's\"", "' 1'", "'12'", "'true'", "'1E'", "'1.5'",
                                    "'x y'", "'ž'", "\"'\"", "'-3'", "'False'", "' 2 '"});
    }

    // Mostly defined names; now and then one that is not (error 3).
    std::string Scalar() { return R.Chance(4) ? "u" : R.Pick<std::string>({"x", "y", "s", "i"}); }

    std::string Coordinate(int depth) {
        switch (R.Below(30)) {
        case 0:
            return "2.0";
        case 1:
            return "2.5";
        case 2:
            return "1E15";
        case 3:
            return "'2'";
        case 4:
            return "i";
        case 5:
            return depth > 0 ? "a[" + Coordinate(depth - 1) + "]" : "1";
        case 6:
            return depth > 0 ? Expression(depth - 1) : "2";
        case 7:
            return "1, "; // an empty part
        case 8:
            return "']'"; // the "]" in the string closes the list
        case 9:
            return "random * 3 + 1";
        default:
            return std::to_string(1 + R.Below(3));
        }
    }

    std::string Element(int depth) {
        switch (R.Below(6)) {
        case 0:
            return "m[" + Coordinate(depth) + ", " + Coordinate(depth) + "]";
        case 1:
            return "s[" + Coordinate(depth) + "]"; // character access to a scalar
        case 2:
            return "a[]";
        default:
            return "a[" + Coordinate(depth) + "]";
        }
    }

    std::string Leaf() {
        switch (R.Below(12)) {
        case 0:
        case 1:
            return Number();
        case 2:
        case 3:
            return Text();
        case 4:
            return R.Chance(50) ? V->True : V->False;
        case 5:
            return R.Pick<std::string>({"pi", "exp", "random"});
        case 6:
            return "- " + Scalar(); // a minus before a variable
        case 7:
            return "+ " + Number();
        default:
            return Scalar();
        }
    }

    std::string TameNumber(int depth) {
        if (depth <= 0 || R.Chance(30))
            return R.Pick<std::string>({"0", "1", "2", "3", "7", "2.5", "0.5", "x", "y", "i", "a[1]", "a[2]",
                                        "m[1, 2]", "length(s)", "ord(s[1])", "a[a[2]]"});
        switch (R.Below(6)) {
        case 0:
            return R.Chance(30) ? "ord(chr(" + TameNumber(depth - 1) + "))"
                                : R.Pick<std::string>({"sin", "cos"}) + "(" + TameNumber(depth - 1) + ")";
        case 1:
            return TameNumber(depth - 1) + " " + R.Pick<std::string>({V->Div, V->Mod, "/"}) + " " +
                   R.Pick<std::string>({"2", "3", "7"});
        case 2:
            return "(" + TameNumber(depth - 1) + ")";
        default:
            return TameNumber(depth - 1) + " " + R.Pick<std::string>({"+", "-", "*", "+"}) + " " +
                   TameNumber(depth - 1);
        }
    }

    std::string TameCondition(int depth) {
        const std::string compared = TameNumber(1) + " " +
                                     R.Pick<std::string>({"=", "<>", "<", ">", "<=", ">="}) + " " +
                                     TameNumber(1);
        if (depth <= 0 || R.Chance(60))
            return compared;
        switch (R.Below(3)) {
        case 0:
            return V->Not + " (" + compared + ")";
        default:
            return "(" + compared + ") " + R.Pick<std::string>({V->And, V->Or}) + " (" +
                   TameCondition(depth - 1) + ")";
        }
    }

    std::string TameText() {
        return R.Pick<std::string>({"s", "s + 'q'", "'x ' + s", "chr(65 + i)", "s[1]", "\"'\" + s", "''"});
    }

    std::string Expression(int depth) {
        if (FTame)
            return R.Chance(80) ? TameNumber(depth) : TameText();
        if (depth <= 0)
            return Leaf();
        static const std::vector<std::string> functions = {"sin",    "cos", "tan", "cot",
                                                           "length", "ord", "chr"};
        switch (R.Below(14)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const std::vector<std::string> ops = {"+", "-",  "*", "/", V->Div, V->Mod, "^", V->And, V->Or,
                                                  "=", "<>", "<", ">", "<=",   ">=",   "+", "+",    "*"};
            return Expression(depth - 1) + " " + R.Pick(ops) + " " + Expression(depth - 1);
        }
        case 4:
            return R.Pick(functions) + "(" + Expression(depth - 1) + ")";
        case 5:
            return "log(" + Expression(depth - 1) + ", " + Expression(depth - 1) + ")";
        case 6:
            return "(" + Expression(depth - 1) + ")";
        case 7:
            return V->Not + " " + Expression(depth - 1);
        case 8:
            return Element(depth - 1);
        case 9:
            return R.Chance(20) ? Leaf() + " " + Leaf() : Leaf(); // two operands side by side
        default:
            return Leaf();
        }
    }

    std::string Target() {
        if (FTame)
            return R.Pick<std::string>({"x", "y", "z", "a[1]", "a[2]", "m[1, 2]", "a[i]"});
        switch (R.Below(6)) {
        case 0:
            return "a[" + Coordinate(1) + "]";
        case 1:
            return "m[" + Coordinate(0) + ", " + Coordinate(0) + "]";
        case 2:
            return "s[" + Coordinate(0) + "]";
        default:
            // "a" as a scalar turns every later a[i] into character access.
            return R.Chance(5) ? "a" : R.Pick<std::string>({"x", "y", "s", "z"});
        }
    }

    std::string ReadInput() {
        if (FTame)
            return R.Pick<std::string>({"5", "-2", "0.5", "12", "3"});
        return R.Pick<std::string>({"5", "-2.5", "abc", "it's", " 1", "99999999999999999999", "1E", "true",
                                    "", "x y", "12", "1e3", "4,2", "'"});
    }

    // A command without its closing semicolon. A while loop comes with the command that sets
    // its counter, so it stands only in a sequence (`inSequence`), never as a body.
    std::string Statement(int depth, bool inSequence = true) {
        const int kind = depth >= 4 ? R.Below(4) : R.Below(inSequence ? 10 : 8);
        switch (kind) {
        case 0:
        case 1:
            return Target() + " := " + Expression(2);
        case 2: {
            std::string args;
            const int n = R.Below(4);
            for (int i = 0; i < n; ++i)
                args += (i ? ", " : "") + Expression(2);
            return V->Write + "(" + args + ")";
        }
        case 3:
            if (R.Chance(92))
                FInput += ReadInput() + "\n";
            if (FTame)
                return V->Read + "(" + R.Pick<std::string>({"x", "y", "a[2]"}) + ")";
            return V->Read + "(" +
                   (R.Chance(30) ? "a[" + Coordinate(1) + "]" : R.Pick<std::string>({"x", "r", "s"})) + ")";
        case 4:
        case 5: {
            std::string s =
                V->If + " " + (FTame ? TameCondition(2) : Expression(2)) + " " + V->Then + " " + Body(depth);
            if (R.Chance(50))
                s += " " + V->Else + " " + Body(depth);
            return s;
        }
        case 6:
        case 7: {
            // Bounds: small whole numbers mostly, sometimes a text, a real, a truth value or
            // an expression evaluated once before the loop.
            const std::string from =
                FTame ? R.Pick<std::string>({"1", "0", "2"})
                      : R.Pick<std::string>({"1", "0", "-1", "' 2'", "2.5", V->True, "x mod 3", "1"});
            const std::string to =
                FTame ? R.Pick<std::string>({"2", "3", "1"})
                      : R.Pick<std::string>({"2", "3", "1", "' 3'", "3.5", V->False, "a[2] + 1", "0"});
            const std::string var = R.Pick<std::string>({"i", "j", "k"});
            return V->For + " " + var + " " + V->From + " " + from + " " + V->To + " " + to + " " + V->Do +
                   " " + Body(depth);
        }
        case 9:
            return V->Sleep + "(" + (FTame ? "0" : R.Pick<std::string>({"0", "1", "-5", "'a'", "0.4"})) + ")";
        default: {
            const std::string w = "w" + std::to_string(depth);
            return w + " := 0;\n" + Indent(depth) + V->While + " " + w + " < " +
                   std::to_string(1 + R.Below(3)) + " " + V->Do + "\n" + Indent(depth) + V->Begin + "\n" +
                   Indent(depth + 1) + Statement(depth + 1) + ";\n" + Indent(depth + 1) + w + " := " + w +
                   " + 1;\n" + Indent(depth) + V->End;
        }
        }
    }

    std::string Body(int depth) { return R.Chance(60) ? Statement(depth + 1, false) : Block(depth); }

    std::string Block(int depth) {
        std::string s = V->Begin + "\n";
        const int n = 1 + R.Below(3);
        for (int i = 0; i < n; ++i)
            s += Indent(depth + 1) + Statement(depth + 1) + ";\n";
        return s + Indent(depth) + V->End;
    }

    // A small fault somewhere in the text, never inside a UTF-8 sequence (the file must stay
    // UTF-8, or it would be read as Windows-1250).
    std::string Broken(std::string text) {
        size_t at = static_cast<size_t>(R.Below(static_cast<int>(text.size())));
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            --at;
        switch (R.Below(6)) {
        case 0:
            if (static_cast<unsigned char>(text[at]) < 0x80)
                text.erase(at, 1);
            break;
        case 1:
            text.insert(at, " := ");
            break;
        case 2:
            text.insert(at, "'");
            break;
        case 3:
            text.insert(at, " ; ");
            break;
        case 4: {
            const size_t end = text.rfind(V->End);
            if (end != std::string::npos)
                text.erase(end, V->End.size());
            break;
        }
        default:
            text.insert(at, " " + V->Then + " ");
            break;
        }
        return text;
    }
};

} // namespace recording
