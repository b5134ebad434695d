// A language file from any bytes: the INI reader, the pseudocode words it offers (each
// taken or refused by the keyword checks, never breaking the set), and its error texts,
// which must format with any arguments without a crash.

#include "fuzz_common.h"
#include "vlm_Errors.h"
#include "vlm_Ini.h"

void FuzzIni(const std::string &bytes) {
    const TIniFile ini = TIniFile::FromBytes(bytes);
    // The first keys of each section (each read searches the section anew, and the loaders
    // below read a few dozen more).
    for (const char *section : {"KeyWords", "Messages", "algAlgorithm", "Menu", ""}) {
        const std::vector<std::string> keys = ini.ReadSection(section);
        for (size_t i = 0; i < keys.size() && i < 8; ++i)
            ini.ReadString(section, keys[i]);
    }

    TKeyWords keyWords;
    const TKeyWords before;
    std::vector<TRejectedWord> rejected;
    keyWords.LoadFromLanguage(ini, &rejected);
    for (int k = wkIf; k <= wkNot; ++k) {
        const std::string &word = keyWords.skw(TWordKind(k));
        // A slot that kept its word may still be unreadable under the file's word characters.
        FUZZ_REQUIRE(word == before.skw(TWordKind(k)) || keyWords.CheckPseudoWord(word) == kcOk,
                     "every word taken from the file passes the checks");
        for (int j = wkIf; j < k; ++j)
            FUZZ_REQUIRE(LowerCase1250(keyWords.skw(TWordKind(j))) != LowerCase1250(word),
                         "no two slots share a word");
    }

    ResetErrorMessages();
    LoadErrorMessages(ini, "algAlgorithm");
    const TArrayOfString args = {"1", "x", "%s", "%d"};
    for (int code = 0; code < ErrorMessageCount; ++code)
        FormatErrorMessage(code, args);
    for (int index = 0; index < ExpressionErrorMessageCount; ++index)
        FormatExpressionMessage(index, args);
    for (int kind = 0; kind < FailureMessageCount; ++kind)
        FormatFailureMessage(TFailureKind(kind), args);
}

FUZZ_ENTRY(FuzzIni)
