// The message formatter and both error catalogues: built-in texts, loading from a language
// file, formatting by code.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "vlm_Encoding.h"
#include "vlm_Errors.h"
#include "vlm_Exceptions.h"
#include "vlm_Export.h"
#include "vlm_Format.h"

namespace fs = std::filesystem;

namespace {

// Converts UTF-8 literals to the Windows-1250 bytes the catalogues hold.
std::string W(const std::string &utf8) {
    return Utf8ToCp1250(utf8);
}

// Only %s, %d and %% are read. %d accepts a numeric string, and %s accepts an integer. Other
// sequences, such as %x, %5d or a trailing %, are copied as written. Surplus arguments are
// ignored.
TEST(FormatMessageText, FillsPlaceholdersLeftToRight) {
    struct Case {
        const char *templ;
        std::vector<TFormatArg> args;
        const char *result;
    } cases[] = {
        {"plain", {}, "plain"},
        {"%s", {std::string("a")}, "a"},
        {"%s-%s", {std::string("a"), std::string("b")}, "a-b"},
        {"[Chyba %d] (%d): %s", {int64_t(9), int64_t(-3), std::string("x")}, "[Chyba 9] (-3): x"},
        {"%d", {std::string("42")}, "42"},
        {"%s", {int64_t(42)}, "42"},
        {"100%%", {}, "100%"},
        {"%%s", {}, "%s"},
        {"%s%%%s", {std::string("1"), std::string("2")}, "1%2"},
        {"%x %5d %", {}, "%x %5d %"},
        {"%s", {std::string("%s %d")}, "%s %d"}, // arguments are never read as templates
        {"%s", {std::string("a"), std::string("surplus")}, "a"},
        {"", {}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatMessageText(c.templ, c.args), c.result) << c.templ;
}

// Both a missing argument and %d given non-numeric text throw EPlainError. The last case puts a
// 10000-character prefix before three placeholders that have only one argument.
TEST(FormatMessageText, TooFewOrWrongArgumentsFailCleanly) {
    EXPECT_THROW(FormatMessageText("%s", {}), EPlainError);
    EXPECT_THROW(FormatMessageText("%s and %s", {std::string("one")}), EPlainError);
    EXPECT_THROW(FormatMessageText("%d", {}), EPlainError);
    EXPECT_THROW(FormatMessageText("%d", {std::string("abc")}), EPlainError);
    EXPECT_THROW(FormatMessageText(std::string(10000, 'x') + "%s%s%s", {std::string("a")}), EPlainError);
}

TEST(ErrorCatalogue, BuiltInTexts) {
    ResetErrorMessages();
    EXPECT_EQ(ErrorMessages[0], W("Není zadán žádný algoritmus"));
    EXPECT_EQ(ErrorMessages[1], W("Algoritmus musí začínat klíčovým slovem \"%s\" a končit \"%s\""));
    EXPECT_EQ(ErrorMessages[4], W("\";\" nesmí předcházet klíčovému slovu \"%s\""));
    EXPECT_EQ(ErrorMessages[12], W("Hodnota pole \"%s\" se souřadnicemi [%s] není v tuto chvíli definována"));
    EXPECT_EQ(ErrorMessages[22], W("Neuzavřený textový řetězec"));
    EXPECT_EQ(ExpressionErrorMessages[4], W("Nelze celočíselně vydělit \"%s DIV %s\""));
    EXPECT_EQ(ExpressionErrorMessages[10], W("Nelze porovnat hodnoty \"%s %s %s\""));
    EXPECT_EQ(ExpressionErrorMessages[11], W("Hodnota je mimo rozsah \"%s\""));
    // Windows-1250 bytes: "č" is 0xE8, and no text lost a character in the conversion.
    EXPECT_EQ(ErrorMessages[1][18], '\xE8');
    for (const std::string &t : ErrorMessages)
        EXPECT_EQ(t.find('\x98'), std::string::npos) << t;
    for (const std::string &t : ExpressionErrorMessages)
        EXPECT_EQ(t.find('\x98'), std::string::npos) << t;
}

// For each code, its exact argument count must format, and one fewer must throw. Codes that take
// no arguments are checked only for success. Error codes outside 0–22 and expression index 12
// throw.
TEST(ErrorCatalogue, EveryTemplateTakesTheArgumentsItsReportersPass) {
    ResetErrorMessages();
    // Placeholders per code: what the reporters pass.
    const int errorArgs[ErrorMessageCount] = {0, 2, 0, 1, 1, 2, 2, 2, 1, 1, 1, 0,
                                              2, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0};
    const int expressionArgs[ExpressionErrorMessageCount] = {2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 3, 1};
    for (int code = 0; code < ErrorMessageCount; ++code) {
        TArrayOfString args(errorArgs[code], "A");
        EXPECT_NO_THROW(FormatErrorMessage(code, args)) << code;
        if (errorArgs[code] > 0) {
            args.pop_back();
            EXPECT_THROW(FormatErrorMessage(code, args), EPlainError) << code;
        }
    }
    for (int index = 0; index < ExpressionErrorMessageCount; ++index) {
        TArrayOfString args(expressionArgs[index], "A");
        EXPECT_NO_THROW(FormatExpressionMessage(index, args)) << index;
        args.pop_back();
        EXPECT_THROW(FormatExpressionMessage(index, args), EPlainError) << index;
    }
    EXPECT_THROW(FormatErrorMessage(23, {}), EPlainError);
    EXPECT_THROW(FormatErrorMessage(-1, {}), EPlainError);
    EXPECT_THROW(FormatExpressionMessage(12, {"a"}), EPlainError);
}

TEST(ErrorCatalogue, Formatting) {
    ResetErrorMessages();
    EXPECT_EQ(FormatErrorMessage(22, {}), W("Neuzavřený textový řetězec"));
    EXPECT_EQ(FormatErrorMessage(1, {W("začátek"), W("konec")}),
              W("Algoritmus musí začínat klíčovým slovem \"začátek\" a končit \"konec\""));
    // Formatting nests: the expression message's result is passed as the single argument of error
    // 9.
    EXPECT_EQ(FormatErrorMessage(9, {FormatExpressionMessage(10, {"1", "<>", "'a'"})}),
              W("Chyba při vyhodnocování výrazu: Nelze porovnat hodnoty \"1 <> 'a'\""));
}

// Each test gets a fresh temporary directory named after the test and the process id. Each test
// also starts and ends with the built-in texts, so loaded texts never carry over into other tests.
class ErrorCatalogueFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ResetErrorMessages();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              (std::string("velmora_err_") + info->name() + "_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        ResetErrorMessages();
    }
    // Writes in binary mode, so breaks and a BOM reach the loader byte for byte; returns the
    // file's path.
    std::string Write(const std::string &name, const std::string &bytes) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path dir;
};

// Only Error.3 and ExpressionError.0 change. Neither the empty Error.5 nor Error.05 alters text 5.
// Error.23 and ExpressionError.12 are out of range, and keys in [Other] are ignored. The loaded
// UTF-8 is stored in Windows-1250, with ☺ becoming 0x98.
TEST_F(ErrorCatalogueFiles, OnlyPresentKeysReplaceTexts) {
    auto before = ErrorMessages;
    auto beforeExpr = ExpressionErrorMessages;
    LoadErrorMessages(Write("en.lng", "[algAlgorithm]\n"
                                      "Error.3=Variable \"%s\" is not defined ☺\n"
                                      "Error.5=\n"
                                      "Error.05=leading zero\n"
                                      "Error.23=ignored\n"
                                      "ExpressionError.0=Cannot add \"%s + %s\"\n"
                                      "ExpressionError.12=ignored\n"
                                      "[Other]\n"
                                      "Error.4=other section\n"),
                      "algAlgorithm");
    for (int code = 0; code < ErrorMessageCount; ++code)
        if (code != 3) {
            EXPECT_EQ(ErrorMessages[code], before[code]) << code;
        }
    EXPECT_EQ(ErrorMessages[3], "Variable \"%s\" is not defined \x98"); // held in Windows-1250
    for (int index = 1; index < ExpressionErrorMessageCount; ++index)
        EXPECT_EQ(ExpressionErrorMessages[index], beforeExpr[index]) << index;
    EXPECT_EQ(ExpressionErrorMessages[0], "Cannot add \"%s + %s\"");
}

TEST_F(ErrorCatalogueFiles, ALaterLanguageKeepsTextsItDoesNotHave) {
    // The second file has a BOM and writes its section and key in a different case, yet it still
    // replaces Error.2, while Error.8 from the first file stays. A missing path and a directory
    // named like a file change nothing.
    LoadErrorMessages(Write("a.lng", "[algAlgorithm]\nError.8=Unknown command A: \"%s\"\n"
                                     "Error.2=Missing A\n"),
                      "algAlgorithm");
    LoadErrorMessages(Write("b.lng", "\xEF\xBB\xBF[ALGALGORITHM]\nerror.2=Chybí B ř\n"), "algAlgorithm");
    EXPECT_EQ(ErrorMessages[8], "Unknown command A: \"%s\"");
    EXPECT_EQ(ErrorMessages[2], W("Chybí B ř"));
    LoadErrorMessages((dir / "missing.lng").string(), "algAlgorithm");
    fs::create_directories(dir / "folder.lng");
    LoadErrorMessages((dir / "folder.lng").string(), "algAlgorithm");
    EXPECT_EQ(ErrorMessages[2], W("Chybí B ř"));
    ResetErrorMessages();
    EXPECT_EQ(ErrorMessages[8], W("Neznámý příkaz: \"%s\""));
}

// A text already emptied in memory is left empty even when the file supplies one.
TEST_F(ErrorCatalogueFiles, AnEmptyTextIsNeverReplaced) {
    ErrorMessages[7] = "";
    LoadErrorMessages(Write("c.lng", "[algAlgorithm]\nError.7=now set\n"), "algAlgorithm");
    EXPECT_EQ(ErrorMessages[7], "");
}

// When a loaded template does not fit what the reporter passes, formatting falls back to the
// built-in text. Error.0 asks for arguments that code 0 never gets; Error.9 asks for more than
// one; Error.8 has %d given a text; ExpressionError.6 asks for two where one is passed.
TEST_F(ErrorCatalogueFiles, ATranslatedTemplateThatDoesNotFitFallsBackToTheBuiltInText) {
    LoadErrorMessages(Write("d.lng", "[algAlgorithm]\nError.0=%s %s %d\nError.9=%s%s%d\nError.8=%d?\n"
                                     "Error.3=Undefined: %s\nExpressionError.6=%s %s\n"),
                      "algAlgorithm");
    EXPECT_EQ(FormatErrorMessage(0, {}), W("Není zadán žádný algoritmus"));
    EXPECT_EQ(FormatErrorMessage(9, {"x"}), W("Chyba při vyhodnocování výrazu: x"));
    EXPECT_EQ(FormatErrorMessage(8, {"pak"}), W("Neznámý příkaz: \"pak\"")); // %d given a text
    EXPECT_EQ(FormatExpressionMessage(6, {"'a'"}), W("Nelze negovat hodnotu \"'a'\""));
    // A text that fits is used as given.
    EXPECT_EQ(FormatErrorMessage(3, {"x"}), "Undefined: x");
    // The built-in text is no excuse for a reporter that passes too little.
    EXPECT_THROW(FormatErrorMessage(9, {}), EPlainError);
}

// "%n%n" fits any arguments, but shows none: the error's own words would be lost.
TEST_F(ErrorCatalogueFiles, ATranslatedTemplateThatLeavesOutATextFallsBackToTheBuiltInText) {
    // Here TextPlaceholderCount gives 2 for the two %s; %%, %d and the lone trailing % add
    // nothing. Error.8 "Unknown" shows none of its one text, and Failure.0 "Line: %s" shows only
    // one of two, so both fall back. Error.5 "%s %s!" shows both texts and is used.
    LoadErrorMessages(Write("n.lng", "[algAlgorithm]\nError.9=%n%n\nError.8=Unknown\nFailure.0=Line: %s\n"
                                     "Error.5=%s %s!\n"),
                      "algAlgorithm");
    EXPECT_EQ(FormatErrorMessage(9, {"x"}), W("Chyba při vyhodnocování výrazu: x"));
    EXPECT_EQ(FormatErrorMessage(8, {"pak"}), W("Neznámý příkaz: \"pak\""));
    EXPECT_EQ(FormatFailureMessage(fkAtLine, {"3", "why"}), W("Řádek 3: why"));
    EXPECT_EQ(FormatErrorMessage(5, {"a", "b"}), "a b!");
    EXPECT_EQ(TextPlaceholderCount("%s %% %s%d %"), 2u);
}

TEST_F(ErrorCatalogueFiles, FailureReasonsAreReplacedButNeverFailToFormat) {
    LoadErrorMessages(Write("f.lng", "[algAlgorithm]\nFailure.0=Line %s: %s\nFailure.1=Too big: %s\n"
                                     "Failure.5=%s %s\n"),
                      "algAlgorithm");
    // The inner failure message is formatted first and becomes the second text of the outer one,
    // so both loaded texts appear.
    EXPECT_EQ(FormatFailureMessage(fkAtLine, {"3", FormatFailureMessage(fkNumberTooLarge, {"1E99"})}),
              "Line 3: Too big: 1E99");
    // A text asking for more than it is given falls back to the built-in text.
    EXPECT_EQ(FormatFailureMessage(fkBoundNotNumber, {"abc"}), W("Mez cyklu \"abc\" není číslo"));
    ResetErrorMessages();
    EXPECT_EQ(FormatFailureMessage(fkNumberTooLarge, {"9"}), W("Číslo 9 je příliš velké pro celé číslo"));
}

} // namespace

// Loaded texts stay loaded when the core makes a component of its own beside the host's: an
// export reads the commands with one (a new public component starts from the built-in texts).
TEST(ErrorCatalogue, AnExportKeepsTheTextsLoaded) {
    // Restores the built-in texts when the test ends, even after a failed assertion returns early,
    // because this test has no fixture to do so.
    struct TBuiltInAfter {
        ~TBuiltInAfter() { ResetErrorMessages(); }
    } builtInAfter;
    // The text is changed directly in memory rather than loaded from a file.
    ErrorMessages[3] = "nothing called \"%s\" yet";
    // The export runs with default keywords and an empty third argument; afterwards
    // ErrorMessages[3] must still hold the text set above.
    const TExportResult result =
        ExportAlgorithm(W("začátek\r\n  x := 1;\r\n  napiš(x);\r\nkonec"), TKeyWords(), {});
    EXPECT_FALSE(result.Text.empty());
    EXPECT_EQ(ErrorMessages[3], "nothing called \"%s\" yet");
}
