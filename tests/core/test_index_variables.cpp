// The scalar variables an algorithm uses inside each array's brackets: which array, which
// coordinate, read with the language's own scanner in both vocabularies.

#include <gtest/gtest.h>

#include <string>

#include "vlm_Encoding.h"
#include "vlm_IndexVariables.h"
#include "vlm_KeyWords.h"

namespace {

// "A: I | J; B: K": arrays by name, their coordinates apart by "|", "-" for a coordinate
// no variable points along. UTF-8, for readable failures.
std::string Rendered(const TIndexVariables &found) {
    std::string out;
    for (const auto &[array, coordinates] : found) {
        if (!out.empty())
            out += "; ";
        out += Cp1250ToUtf8(array) + ":";
        for (size_t c = 0; c < coordinates.size(); ++c) {
            out += c == 0 ? " " : " | ";
            if (coordinates[c].empty())
                out += "-";
            std::string names;
            for (const std::string &name : coordinates[c])
                names += (names.empty() ? "" : " ") + Cp1250ToUtf8(name);
            out += names;
        }
    }
    return out;
}

std::string Found(const TKeyWords &keyWords, const std::string &utf8) {
    return Rendered(FindIndexVariables(keyWords, Utf8ToCp1250(utf8)));
}

struct TCase {
    const char *Text;
    const char *Expected;
};

} // namespace

TEST(IndexVariables, NamesInsideAnArraysBracketsPointAlongTheirCoordinate) {
    const TKeyWords pseudo;
    const TCase cases[] = {
        {"a[i] := 1", "A: I"},
        {"a[j + 1] := a[j]", "A: J"},
        {"m[i, j] := 0", "M: I | J"},
        {"m[1, j] := m[k, 2]", "M: K | J"},
        {"m[(i), (j + 1) div 2] := 0", "M: I | J"},
        {"jestliže a[j] > a[j + 1] pak t := a[n - i]", "A: I J N"},
        // The nested array's coordinates point into it, not into the outer one.
        {"a[b[k]] := 0", "B: K"},
        {"a[b[k] + i] := c[d[e[f]], g]", "A: I; B: K; C: - | G; E: F"},
        // A function's argument names no place of the array; the function itself is no name.
        {"a[length(s) + i] := a[ord(c)]", "A: I"},
        {"a[i div 2 mod n] := a[pi] + a[true] + a[3]", "A: I N"},
        // Letter case does not make two names.
        {"A[i] := a[I] + a[K]", "A: I K"},
        {"pole[č] := Pole[Č]", "POLE: Č"},
        // The same name as a scalar in one place and as an array in another.
        {"a[i] := i[j]", "A: I; I: J"},
        {"b[b + b[1]] := 0", "B: B"},
        // Literals and comments hold no names.
        {"napiš('a[i]', \"b[j]\"); c[k] := 1", "C: K"},
        {"{ a[i] } c[k { j } + m] := 1 // b[j]\r\n d[n] := 1", "C: K M; D: N"},
        // A bracket left open does not swallow the next command, nor does an unclosed literal
        // break the reading of what came before it.
        {"a[i; x := j", "A: I"},
        {"a[(i] + j", "A: I"},
        {"]) a[i", "A: I"},
        {"m[i,, j]", "M: I | - | J"},
        {"a[i] := 'abc; b[j] := 1", "A: I"},
        {"x := 1", ""},
        {"", ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Found(pseudo, c.Text), c.Expected) << c.Text;
}

// Keywords are the active vocabulary's, with the user's words: a word that is a keyword
// there is no variable, and a word that is not, is.
TEST(IndexVariables, KeywordsAreTheActiveVocabularysWithTheUsersWords) {
    TKeyWords code;
    code.PseudoMode = false;
    EXPECT_EQ(Found(code, "for i := 1 to n do if a[i div 2] > x[j] then a[pak] := 0"), "A: I PAK; X: J");

    EXPECT_EQ(Found(code, "a[i] := a[pak]"), "A: I PAK");

    TKeyWords pseudo;
    EXPECT_EQ(Found(pseudo, "a[i] := a[pak]"), "A: I");
    EXPECT_EQ(Found(pseudo, "a[děleno + i] := 0"), "A: DĚLENO I");
    pseudo.Setskw(wkDiv, Utf8ToCp1250("děleno"));
    EXPECT_EQ(Found(pseudo, "a[k děleno 2 + i] := a[div]"), "A: DIV I K");
}

TEST(IndexVariables, LinesAreReadAsOneText) {
    const TKeyWords pseudo;
    TArrayOfString lines;
    for (const char *line : {"začátek", "  a[i { a comment", "  over lines } + j] := m[k,", "  l];", "konec"})
        lines.push_back(Utf8ToCp1250(line));
    EXPECT_EQ(Rendered(FindIndexVariables(pseudo, lines)), "A: I J; M: K | L");
}
