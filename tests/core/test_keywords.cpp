// The keyword set: character classes, the word scanner, word kinds in both vocabularies,
// identifiers, the keyword list, copying, and loading a language file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vlm_Encoding.h"
#include "vlm_Exceptions.h"
#include "vlm_KeyWords.h"

namespace {

// Converts a UTF-8 literal into the code page the keyword set works in, so texts and expected
// words reach ReadWord, WordKind and the tables as the same bytes.
std::string W(const std::string &utf8) {
    return Utf8ToCp1250(utf8);
}

// Every word up to the empty word, and the final position. A scanner that stops advancing
// fails the test instead of hanging it.
std::vector<std::string> ScanAll(const TKeyWords &kw, const std::string &text, bool keepComments,
                                 int *finalPos = nullptr) {
    // Holds each non-empty word in the order ReadWord returns it; the empty word that ends the
    // scan is not stored.
    std::vector<std::string> words;
    // Positions are 1-based: the first character of the text is at position 1.
    int pos = 1;
    // The loop allows text.size() + 2 calls. If every call that returns a word advances pos by at
    // least one, the empty word comes within that many calls. Otherwise the loop runs out and the
    // failure below is reported instead of the test hanging. For the empty text, the first call
    // already returns the empty word.
    for (int guard = 0; guard <= static_cast<int>(text.size()) + 1; ++guard) {
        const int before = pos;
        std::string w = kw.ReadWord(text, pos, keepComments);
        if (w.empty()) {
            if (finalPos)
                *finalPos = pos;
            return words;
        }
        // EXPECT_GT records the missing progress but keeps going, so the guard above still bounds
        // the loop.
        EXPECT_GT(pos, before) << "no progress in " << text;
        words.push_back(w);
    }
    // Reached only when text.size() + 2 calls in a row all returned a word.
    ADD_FAILURE() << "scanner did not reach the end of: " << text;
    return words;
}

using Words = std::vector<std::string>;

// ---- Character classes ---------------------------------------------------------------------

TEST(KeyWordsCharClass, DefaultWordCharactersAreTheNinetyFourOfTheCodePage) {
    TKeyWords kw;
    // The expected set is built from three literal pieces; the ASSERT below stops the test if the
    // pieces themselves do not add up to the 94 bytes the test name promises.
    const std::string expected =
        std::string("0123456789._ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") +
        "\xC1\xC8\xCF\xC9\xCC\xCD\xD2\xD3\xD8\x8A\x8D\xDA\xD9\xDD\x8E" +
        "\xE1\xE8\xEF\xE9\xEC\xED\xF2\xF3\xF8\x9A\x9D\xFA\xF9\xFD\x9E";
    ASSERT_EQ(expected.size(), 94u);
    EXPECT_EQ(kw.csWordChars(), expected);

    int wordChars = 0;
    // Every byte value 0 to 255 passes through char, so the high half of the code page is tested
    // as well. Counting the hits and finding each one in expected means the class table and
    // csWordChars agree in both directions.
    for (int c = 0; c < 256; ++c)
        if (kw.CharClass(static_cast<char>(c)) == ccWordChar) {
            ++wordChars;
            EXPECT_NE(expected.find(static_cast<char>(c)), std::string::npos) << c;
        }
    EXPECT_EQ(wordChars, 94);
}

TEST(KeyWordsCharClass, BlanksDelimitersAndOthers) {
    TKeyWords kw;
    // The length argument keeps the leading NUL byte, which a plain literal would end the string
    // at.
    for (char c : std::string("\0\t\n\r ", 5))
        EXPECT_EQ(kw.CharClass(c), ccBlank) << int(c);
    for (char c : std::string("()[]{}+-*/;,=^'\""))
        EXPECT_EQ(kw.CharClass(c), ccDelimiter) << c;
    // The bytes W("äÄ") yields are absent from the default word characters, so they fall into
    // ccOther like the listed punctuation.
    for (char c : std::string(":<>!#&|$%~?\\\x98") + W("äÄ"))
        EXPECT_EQ(kw.CharClass(c), ccOther) << int(static_cast<unsigned char>(c));
}

TEST(KeyWordsCharClass, TableFollowsTheWordCharacters) {
    TKeyWords kw;
    // The new set holds a delimiter and a blank; the checks below show only 'x' and '$' become
    // word characters, while letters such as 'a' that are no longer listed drop to ccOther.
    kw.SetcsWordChars("x+ $");
    EXPECT_EQ(kw.CharClass('x'), ccWordChar);
    EXPECT_EQ(kw.CharClass('$'), ccWordChar);
    EXPECT_EQ(kw.CharClass('a'), ccOther);     // no longer listed
    EXPECT_EQ(kw.CharClass('+'), ccDelimiter); // blanks and delimiters cannot be made word characters
    EXPECT_EQ(kw.CharClass(' '), ccBlank);
}

// ---- Scanner -------------------------------------------------------------------------------

struct ScanCase {
    const char *text; // UTF-8
    bool keepComments;
    Words words; // UTF-8
};

// Each ScanCase listed in INSTANTIATE_TEST_SUITE_P below runs as its own test through this
// fixture.
class ReadWordTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ReadWordTable, CutsTextIntoWords) {
    const ScanCase &c = GetParam();
    TKeyWords kw;
    // Expected words are converted like the text, so the table can hold Czech letters readably and
    // still compare byte for byte.
    Words expected;
    for (const std::string &w : c.words)
        expected.push_back(W(w));
    EXPECT_EQ(ScanAll(kw, W(c.text), c.keepComments), expected);
}

// A table, one case a line: it reads by its columns.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scanner, ReadWordTable,
    ::testing::Values(
        ScanCase{"a:=b+1", false, {"a", ":=", "b", "+", "1"}},
        ScanCase{"x<>y", false, {"x", "<>", "y"}},
        ScanCase{"a<b", false, {"a", "<", "b"}},
        ScanCase{"a<=b>=c", false, {"a", "<=", "b", ">=", "c"}},
        ScanCase{"a><b", false, {"a", ">", "<", "b"}},  // "><" is no operator
        ScanCase{"a: =b", false, {"a", ":", "=", "b"}},
        ScanCase{"3.14 1e5 1e-5", false, {"3.14", "1e5", "1e-5"}},
        ScanCase{"1.5E-7*2", false, {"1.5E-7", "*", "2"}},
        ScanCase{"1e-5x", false, {"1e", "-", "5x"}},
        ScanCase{"abe-5", false, {"abe", "-", "5"}},
        ScanCase{"e-5", false, {"e", "-", "5"}},
        ScanCase{"1E+5", false, {"1E", "+", "5"}},
        ScanCase{"1e-", false, {"1e", "-"}},
        ScanCase{"1e-5;", false, {"1e-5", ";"}},
        ScanCase{"'it''s'", false, {"'it'", "'s'"}},
        ScanCase{"\"say 'hi'\"+'x\"y'", false, {"\"say 'hi'\"", "+", "'x\"y'"}},
        ScanCase{"'a\r\nb'c", false, {"'a\r\nb'", "c"}},  // a literal runs across line ends
        ScanCase{"'//'{x}", false, {"'//'"}},               // a literal is never a comment
        ScanCase{"konec. začátek", false, {"konec.", "začátek"}},
        ScanCase{"počet:=počet+1", false, {"počet", ":=", "počet", "+", "1"}},
        ScanCase{"a#b!c", false, {"a", "#", "b", "!", "c"}},
        ScanCase{"x { note } y // rest\r\nz", false, {"x", "y", "z"}},
        ScanCase{"x { note } y // rest\r\nz", true, {"x", "{ note }", "y", "// rest", "z"}},
        ScanCase{"{a}{b}//c\r{d}e", false, {"e"}},  // several comments in a row
        ScanCase{"{ a { b } c }", true, {"{ a { b }", "c", "}"}},  // braces do not nest
        ScanCase{"x // a\ny\r\nz", false, {"x", "z"}},  // only a carriage return ends "//"
        ScanCase{"x { open", false, {"x"}},
        ScanCase{"x { open", true, {"x", "{ open"}},
        ScanCase{"// all", true, {"// all"}},
        ScanCase{"", false, {}},
        ScanCase{" \t\r\n", true, {}}));
// clang-format on

TEST(KeyWordsReadWord, UnclosedCommentEndsPastTheText) {
    TKeyWords kw;
    for (bool keep : {false, true}) {
        // The start value 0 does not matter: ScanAll writes the final position into pos.
        int pos = 0;
        ScanAll(kw, "{ open", keep, &pos);
        // "{ open" has 6 bytes, so an unclosed comment leaves pos at 7, one past the last
        // position, whether the comment is returned or skipped.
        EXPECT_EQ(pos, 7) << keep;
        ScanAll(kw, "a // x", keep, &pos);
        // "a // x" is also 6 bytes. A "//" comment with no carriage return runs to the end and
        // ends at the same 7.
        EXPECT_EQ(pos, 7) << keep;
    }
}

TEST(KeyWordsReadWord, PositionMovesJustPastEachWord) {
    TKeyWords kw;
    // Byte positions: "ab" is at 3-4, ":=" at 6-7, "'c d'" at 9-13, "{x}" at 15-17, and the line
    // end at 18-19 in a 19-byte text.
    const std::string text = "  ab := 'c d' {x}\r\n";
    int pos = 1;
    EXPECT_EQ(kw.ReadWord(text, pos, true), "ab");
    // pos lands just past the word it returned: 4 + 1 = 5. Leading blanks are skipped before the
    // word.
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(kw.ReadWord(text, pos, true), ":=");
    EXPECT_EQ(pos, 8);
    EXPECT_EQ(kw.ReadWord(text, pos, true), "'c d'");
    EXPECT_EQ(pos, 14);
    EXPECT_EQ(kw.ReadWord(text, pos, true), "{x}");
    EXPECT_EQ(pos, 18);
    EXPECT_EQ(kw.ReadWord(text, pos, true), "");
    // After the trailing blanks the empty word leaves pos at size + 1 = 20.
    EXPECT_EQ(pos, 20);
}

// Records one OnError call so its code, position and arguments can be checked after the hook has
// thrown.
struct HookCall {
    int code, position;
    TArrayOfString args;
};
// A type of its own, so EXPECT_THROW proves that the exception came out of the hook and not from
// ReadWord's own error.
struct EHookRaised {};

TEST(KeyWordsReadWord, UnclosedLiteralIsReportedAtTheQuote) {
    TKeyWords kw;
    std::vector<HookCall> calls;
    // The hook throws after recording, so ReadWord cannot go on past its first report.
    kw.OnError = [&](int code, const TArrayOfString &args, int position) {
        calls.push_back({code, position, args});
        throw EHookRaised{};
    };
    // In both texts the opening quote is byte 6 (x, blank, ':', '=', blank, quote). In the second
    // text the single quotes lie inside a double-quoted literal that never closes.
    for (const std::string text : {"x := 'a", "x := \"a'b'"})
        for (bool keep : {false, true}) {
            calls.clear();
            int pos = 1;
            EXPECT_EQ(kw.ReadWord(text, pos, keep), "x");
            EXPECT_EQ(kw.ReadWord(text, pos, keep), ":=");
            EXPECT_THROW(kw.ReadWord(text, pos, keep), EHookRaised);
            ASSERT_EQ(calls.size(), 1u) << text;
            EXPECT_EQ(calls[0].code, 22);
            // The reported position is the opening quote's, not the end of the text.
            EXPECT_EQ(calls[0].position, 6);
            EXPECT_TRUE(calls[0].args.empty());
        }
}

TEST(KeyWordsReadWord, UnclosedLiteralWithoutHookIsAPlainError) {
    TKeyWords kw;
    int pos = 1;
    try {
        // No OnError is set here, so the unclosed literal is reported by throwing EPlainError.
        kw.ReadWord("'abc", pos, false);
        FAIL() << "no error";
    } catch (const EPlainError &e) {
        EXPECT_STREQ(e.what(), "Unclosed string");
    }
}

TEST(KeyWordsReadWord, HookThatReturnsStillStopsTheScan) {
    TKeyWords kw;
    int calls = 0;
    // This hook returns normally instead of throwing.
    kw.OnError = [&](int, const TArrayOfString &, int) { ++calls; };
    int pos = 1;
    // Even after the hook returns, ReadWord throws EPlainError, so a hook cannot make the scan
    // resume; the count below shows the hook ran exactly once.
    EXPECT_THROW(kw.ReadWord("'abc", pos, false), EPlainError);
    EXPECT_EQ(calls, 1);
}

// ---- Word kinds ----------------------------------------------------------------------------

struct KindCase {
    const char *word; // UTF-8
    bool pseudo;
    TWordKind kind;
};

class WordKindTable : public ::testing::TestWithParam<KindCase> {};

TEST_P(WordKindTable, ClassifiesInTheActiveVocabulary) {
    const KindCase &c = GetParam();
    TKeyWords kw;
    // PseudoMode picks the vocabulary WordKind matches against, so the same word can classify
    // differently in the two modes, as ":=" and "od" do in the table.
    kw.PseudoMode = c.pseudo;
    // The message names the word and the mode, since many words appear once per mode.
    EXPECT_EQ(kw.WordKind(W(c.word)), c.kind) << c.word << (c.pseudo ? " pseudo" : " code");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WordKindTable,
    ::testing::Values(
        KindCase{"ZAČÁTEK", true, wkBegin}, KindCase{"Začátek", true, wkBegin},
        KindCase{"begin", true, wkOther}, KindCase{"BEGIN", false, wkBegin},
        KindCase{"začátek", false, wkOther}, KindCase{":=", false, wkOd}, KindCase{":=", true, wkOther},
        KindCase{"od", false, wkOther}, KindCase{"od", true, wkOd}, KindCase{"do", true, wkTo},
        KindCase{"do", false, wkDo}, KindCase{"to", false, wkTo}, KindCase{"JESTLIŽE", true, wkIf},
        KindCase{"ČTI", true, wkRead}, KindCase{"Napiš", true, wkWrite}, KindCase{"čekej", true, wkSleep},
        KindCase{"DIV", true, wkDiv}, KindCase{"Mod", false, wkMod}, KindCase{"True", true, wkTrue},
        KindCase{"FALSE", false, wkFalse}, KindCase{"not", true, wkNot}, KindCase{"konec.", true, wkOther},
        KindCase{"end.", false, wkOther}, KindCase{"<=", true, wkRelation}, KindCase{"<>", false, wkRelation},
        KindCase{"=", true, wkRelation}, KindCase{":", true, wkOther}, KindCase{"=<", true, wkOther},
        KindCase{"'x'", true, wkString}, KindCase{"\"x\"", false, wkString},
        KindCase{"{ c }", true, wkComment}, KindCase{"// c", false, wkComment}, KindCase{"/", true, wkOther},
        KindCase{"PI", true, wkConstFunction}, KindCase{"Random", false, wkConstFunction},
        KindCase{"Log", true, wkFunction}, KindCase{"length", false, wkFunction},
        KindCase{"CHR", true, wkFunction}, KindCase{"lg", true, wkOther}, KindCase{"", true, wkOther},
        KindCase{"", false, wkOther}, KindCase{"123", true, wkOther}));

TEST(KeyWordsWordKind, KeywordWinsOverFunctionAndEmptySlotMatchesNothing) {
    TKeyWords kw;
    // "Log" is a function name in the default set (see the Kinds table). Once it becomes the write
    // keyword, "LOG" classifies as wkWrite: keywords are matched first and without regard to case.
    kw.Setskw(wkWrite, "Log");
    EXPECT_EQ(kw.WordKind("LOG"), wkWrite);
    kw.Setskw(wkRead, "");
    // With the read slot emptied, the empty word still gives wkOther, so an empty slot never
    // matches a word.
    EXPECT_EQ(kw.WordKind(""), wkOther);
}

TEST(KeyWordsKeyWord, ActiveVocabularyAndNonKeywordKinds) {
    TKeyWords kw;
    // A fresh keyword set starts in pseudo mode.
    EXPECT_EQ(kw.KeyWord(wkBegin), W("začátek"));
    EXPECT_EQ(kw.KeyWord(wkOd), "od");
    kw.PseudoMode = false;
    EXPECT_EQ(kw.KeyWord(wkBegin), "begin");
    // In code mode the od slot holds the assignment operator.
    EXPECT_EQ(kw.KeyWord(wkOd), ":=");
    // The loop relies on the enum order: the kinds from wkRelation to wkOther are not keywords and
    // have no keyword text, while wkIf to wkNot are all keyword kinds.
    for (int k = wkRelation; k <= wkOther; ++k) {
        EXPECT_EQ(kw.KeyWord(TWordKind(k)), "") << k;
        EXPECT_FALSE(TKeyWords::IsKeyWordKind(TWordKind(k))) << k;
    }
    for (int k = wkIf; k <= wkNot; ++k)
        EXPECT_TRUE(TKeyWords::IsKeyWordKind(TWordKind(k))) << k;
}

// ---- Identifiers and the keyword list ------------------------------------------------------

TEST(KeyWordsIsIdentifier, Table) {
    const struct {
        const char *word;
        bool pseudo, expected;
    } cases[] = {
        {"_x1", true, true},     {"počet", true, true},  {"Žluť", true, true}, {"begin", true, true},
        {"begin", false, false}, {"a.b", true, false},   {"1x", true, false},  {"pi", true, false},
        {"konec", true, false},  {"KONEC", true, false}, {":=", true, false},  {"", true, false},
        {"a b", true, false},    {"a+b", true, false},   {"ä", true, false},   {"'a'", true, false},
        {"log", false, false},   {"od", false, true},
    };
    // One keyword set is shared, so PseudoMode is set for each case. "begin" is a keyword only in
    // code mode, and "od" only in pseudo mode; function names such as "pi" and "log" are refused
    // in either.
    TKeyWords kw;
    for (const auto &c : cases) {
        kw.PseudoMode = c.pseudo;
        EXPECT_EQ(kw.IsIdentifier(W(c.word)), c.expected) << c.word;
    }
}

TEST(KeyWordsGetKeyWordList, LeavesOutTheConstantsAndTheAssignment) {
    TKeyWords kw;
    // The list starts with a stale entry. The exact size afterwards shows that GetKeyWordList
    // replaces the contents rather than appending.
    TArrayOfString list{"stale"};
    kw.GetKeyWordList(list);
    // 18 pseudo words, with "od" among them but no true or false. The code list below has 17,
    // because the assignment in the od slot is left out as well.
    const Words pseudo = {"jestliže", "pak", "jinak", "pro",   "od", "do",  "opakuj", "dokud", "začátek",
                          "konec",    "čti", "napiš", "čekej", "or", "and", "div",    "mod",   "not"};
    ASSERT_EQ(list.size(), 18u);
    for (size_t i = 0; i < pseudo.size(); ++i)
        EXPECT_EQ(list[i], W(pseudo[i]));

    kw.PseudoMode = false;
    kw.GetKeyWordList(list);
    EXPECT_EQ(list, (Words{"if", "then", "else", "for", "to", "do", "while", "begin", "end", "read", "write",
                           "sleep", "or", "and", "div", "mod", "not"}));
}

// ---- Properties, copying and comparing -----------------------------------------------------

TEST(KeyWordsProperties, SkwStoresLowerCase) {
    TKeyWords kw;
    // Setskw lower-cases the code page's capitals as well as ASCII, and in pseudo mode writes only
    // the pseudo vocabulary.
    kw.Setskw(wkBegin, W("ZAČÁTEK_ŘÍŠE"));
    EXPECT_EQ(kw.skw(wkBegin), W("začátek_říše"));
    EXPECT_EQ(kw.PseudoWords[wkBegin], W("začátek_říše"));
    EXPECT_EQ(kw.CodeWords[wkBegin], "begin");
}

TEST(KeyWordsAssign, CopiesWordsCharactersAndModeButNotTheHook) {
    TKeyWords source;
    // Filled with capitals. The target reads "když" after Assign, so Assign stores the copied
    // words lower-cased.
    source.PseudoWords[wkIf] = W("KDYŽ"); // filled directly, bypassing the property
    source.Setskw(wkThen, "Potom");
    source.SetcsWordChars("abc");
    source.PseudoMode = false;
    source.OnError = [](int, const TArrayOfString &, int) {};

    TKeyWords target;
    // The source's pseudo words were changed above, so a fresh target differs before the copy.
    EXPECT_FALSE(target.SamePseudoWords(&source));
    target.Assign(source);
    EXPECT_EQ(target.PseudoWords[wkIf], W("když"));
    EXPECT_EQ(target.PseudoWords[wkThen], "potom");
    EXPECT_EQ(target.csWordChars(), "abc");
    // 'd' is not among the copied characters "abc", so ccOther shows that the target's class table
    // was rebuilt from them.
    EXPECT_EQ(target.CharClass('d'), ccOther); // the class table was rebuilt
    EXPECT_FALSE(target.PseudoMode);
    // An empty std::function tests false: the hook is not carried over by Assign.
    EXPECT_FALSE(target.OnError);
    EXPECT_EQ(target.CodeWords, source.CodeWords);

    // Once the source's word is lower-cased too, the two sets match.
    source.PseudoWords[wkIf] = W("když");
    EXPECT_TRUE(target.SamePseudoWords(&source));
    // A null set compares unequal rather than failing.
    EXPECT_FALSE(target.SamePseudoWords(nullptr));
    target.Setskw(wkNot, "ne");
    EXPECT_FALSE(target.SamePseudoWords(&source));
}

TEST(KeyWordsSamePseudoWords, ComparesBytesCaseSensitively) {
    // Two fresh sets match, so the defaults compare equal.
    TKeyWords a, b;
    EXPECT_TRUE(a.SamePseudoWords(&b));
    // The comparison is of bytes: "Konec" differs from the default "konec".
    b.PseudoWords[wkEnd] = "Konec";
    EXPECT_FALSE(a.SamePseudoWords(&b));
    b.PseudoWords[wkEnd] = "konec";
    // Even a slot outside the keyword kinds makes the sets differ.
    b.PseudoWords[wkOther] = "x"; // the non-keyword slots count too
    EXPECT_FALSE(a.SamePseudoWords(&b));
}

// ---- Language files ------------------------------------------------------------------------

class KeyWordsLanguageFile : public ::testing::Test {
protected:
    // The directory name joins the run's random seed and the test's name, so each test writes into
    // a directory of its own; TearDown removes it with everything in it.
    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("velmora_kw_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string &name, const std::string &bytes) {
        const auto path = dir / name;
        // Binary mode writes "\r\n" unchanged. The temporary stream is flushed and closed at the
        // end of this statement, before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
};

TEST_F(KeyWordsLanguageFile, ReadsUtf8WordsLowerCased) {
    TKeyWords kw;
    // The else slot is changed first, so the test can tell a missing key from one reset to the
    // default word.
    kw.Setskw(wkElse, "jinak2"); // a missing key keeps the current word, not the default
    // The "if" key under [Menu] must be ignored; only keys in the KeyWords section are read.
    const std::string file = Write("cs.lng", "[Menu]\r\nif=wrong\r\n"
                                             "[KeyWords]\r\n"
                                             "if=Když\r\n"
                                             "od=Od_hodnoty\r\n"
                                             "then=\r\n"
                                             "to=AŽ\r\n");
    ASSERT_TRUE(kw.LoadFromLanguageFile(file));
    EXPECT_EQ(kw.skw(wkIf), W("když"));
    // Mixed case is lowered, and '_' is a default word character, so the word is accepted.
    EXPECT_EQ(kw.skw(wkOd), "od_hodnoty");
    EXPECT_EQ(kw.skw(wkTo), W("až"));
    // An empty value is no word: the slot keeps its earlier word "pak".
    EXPECT_EQ(kw.skw(wkThen), "pak"); // empty value
    EXPECT_EQ(kw.skw(wkElse), "jinak2");
    for (const char *spelling : {"když", "KDYŽ", "Když"})
        EXPECT_EQ(kw.WordKind(W(spelling)), wkIf) << spelling;
    // Without a WordChars key the default 94 word characters stay.
    EXPECT_EQ(kw.csWordChars().size(), 94u); // no WordChars key
}

TEST_F(KeyWordsLanguageFile, WordCharsReplaceTheCharacterTable) {
    TKeyWords kw;
    // A lower-case section name and bare "\n" line ends are accepted as well.
    ASSERT_TRUE(kw.LoadFromLanguageFile(Write("x.lng", "[keywords]\nWordChars=abcäÄ\n")));
    EXPECT_EQ(kw.csWordChars(), W("abcäÄ")); // kept as written, not lower-cased
    // The class table is rebuilt from the loaded characters: the code-page byte for ä becomes a
    // word character, and 'z' is no longer one.
    EXPECT_EQ(kw.CharClass(W("ä")[0]), ccWordChar);
    EXPECT_EQ(kw.CharClass('z'), ccOther);
}

// A word is stored lower-cased: word characters that hold only its capitals cannot read it.
TEST_F(KeyWordsLanguageFile, AWordMustBeReadableInTheLowerCaseItIsStoredIn) {
    TKeyWords kw;
    std::vector<TRejectedWord> rejected;
    // Beyond a to z, the only other letters listed are K, D, Y and Ž. "KDYŽ" is stored as "když",
    // whose lower-case ž is not a word character, so the if slot keeps "jestliže" and the word is
    // refused as kcBadChars. "kdy" uses only listed letters and is taken.
    ASSERT_TRUE(kw.LoadFromLanguageFile(
        Write("k.lng", "[KeyWords]\nWordChars=abcdefghijklmnopqrstuvwxyzŽKDY\nif=KDYŽ\nthen=kdy\n"),
        &rejected));
    EXPECT_EQ(kw.skw(wkIf), W("jestliže"));
    EXPECT_EQ(kw.skw(wkThen), "kdy");
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].Kind, wkIf);
    EXPECT_EQ(rejected[0].Check, kcBadChars);
}

TEST_F(KeyWordsLanguageFile, FaultyWordsKeepTheirPreviousWords) {
    // Each case is one file over a set whose "else" word was changed before: the listed slots
    // end with the listed words, and the rejected keys come back with the reason.
    struct Case {
        const char *section;
        std::vector<std::pair<TWordKind, const char *>> words;
        std::vector<std::pair<std::string, TKeyWordCheck>> rejected;
    } cases[] = {
        {"begin=konec", {{wkBegin, "začátek"}, {wkEnd, "konec"}}, {{"begin", kcDuplicate}}},
        {"begin=KONEC\nend=ZAČÁTEK", {{wkBegin, "konec"}, {wkEnd, "začátek"}}, {}}, // a swap is fine
        {"begin=:=", {{wkBegin, "začátek"}}, {{"begin", kcBadChars}}},
        {"if=<=\nthen=//", {{wkIf, "jestliže"}, {wkThen, "pak"}}, {{"if", kcBadChars}, {"then", kcBadChars}}},
        {"if=1x", {{wkIf, "jestliže"}}, {{"if", kcFirstIsDigit}}},
        {"if=a b", {{wkIf, "jestliže"}}, {{"if", kcBadChars}}},
        {"if=x;", {{wkIf, "jestliže"}}, {{"if", kcBadChars}}},
        {"if='x", {{wkIf, "jestliže"}}, {{"if", kcBadChars}}},
        {"if=+", {{wkIf, "jestliže"}}, {{"if", kcNotAWord}}},
        {"if=x\nthen=X", {{wkIf, "jestliže"}, {wkThen, "pak"}}, {{"if", kcDuplicate}, {"then", kcDuplicate}}},
        // "for" goes back to "pro", which "while" then repeats: both keep their words.
        {"for=k\nto=k\nwhile=pro",
         {{wkFor, "pro"}, {wkTo, "do"}, {wkWhile, "dokud"}},
         {{"for", kcDuplicate}, {"to", kcDuplicate}, {"while", kcDuplicate}}},
        {"else=jinak", {{wkElse, "jinak"}}, {}},
        {"then=jinak2", {{wkThen, "pak"}, {wkElse, "jinak2"}}, {{"then", kcDuplicate}}},
        {"if=když\nthen=", {{wkIf, "když"}, {wkThen, "pak"}}, {}}, // an empty value is no word
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh set with else changed to "jinak2", so a then word "jinak2"
        // clashes with it while "jinak" is free.
        TKeyWords kw;
        kw.Setskw(wkElse, "jinak2");
        std::vector<TRejectedWord> rejected;
        // Every case rewrites the same file name. Write truncates it, so no earlier case's keys
        // remain.
        ASSERT_TRUE(kw.LoadFromLanguageFile(Write("k.lng", std::string("[KeyWords]\n") + c.section + "\n"),
                                            &rejected));
        for (const auto &[kind, word] : c.words)
            EXPECT_EQ(kw.skw(kind), W(word)) << c.section << " / " << kind;
        std::vector<std::pair<std::string, TKeyWordCheck>> got;
        // Rejected kinds are turned back into their file keys, so the expected list reads as the
        // section does.
        for (const TRejectedWord &r : rejected)
            got.emplace_back(TKeyWords::LanguageFileKey(r.Kind), r.Check);
        EXPECT_EQ(got, c.rejected) << c.section;
    }
}

TEST_F(KeyWordsLanguageFile, MissingFileChangesNothing) {
    TKeyWords kw, untouched;
    // Both a missing path and a directory make the load report false.
    EXPECT_FALSE(kw.LoadFromLanguageFile((dir / "none.lng").string()));
    std::filesystem::create_directories(dir / "folder.lng");
    EXPECT_FALSE(kw.LoadFromLanguageFile((dir / "folder.lng").string()));
    // After the failed loads, words and word characters are still those of a fresh set.
    EXPECT_TRUE(kw.SamePseudoWords(&untouched));
    EXPECT_EQ(kw.csWordChars(), untouched.csWordChars());
}

TEST(KeyWordsLanguageFileKey, OdUsesItsPseudocodeName) {
    const Words expected = {"if",   "then",  "else",  "for", "od",  "to",  "do",  "while", "begin", "end",
                            "read", "write", "sleep", "or",  "and", "div", "mod", "true",  "false", "not"};
    // Indexing expected by k needs wkIf to be 0 and the kinds up to wkNot to be consecutive. The
    // od slot is keyed "od" in both vocabularies.
    for (int k = wkIf; k <= wkNot; ++k)
        EXPECT_EQ(TKeyWords::LanguageFileKey(TWordKind(k)), expected[k]);
    // A kind outside the keywords has no key in the file.
    EXPECT_EQ(TKeyWords::LanguageFileKey(wkRelation), "");
}

} // namespace
