// The formatter and the translator on any algorithm file, in both vocabularies.
// - A formatted text gives the check's outcome of its input: the same error code, or both
//   correct (or both ending with a failure, such as nesting too deep).
// - Translating there and back gives the input, when no word stands in the way: keywords
//   written as the table writes them, no identifier that is a keyword of the other
//   vocabulary, the start-value word only between for and do (and ":=" only outside them),
//   and no keyword glued to a word character or to another keyword (the translator keeps such
//   words apart: "for :=:=" becomes "pro od od").

#include "fuzz_common.h"
#include "vlm_Translate.h"

namespace {

constexpr int Correct = -1, Failed = -2;

TArrayOfString SplitCrLf(const std::string &text) {
    TArrayOfString lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

int CheckOutcome(const std::string &text, bool pseudo) {
    TAlgorithm &algorithm = SharedAlgorithm();
    algorithm.Algoritmus = SplitCrLf(text);
    algorithm.KeyWords().PseudoMode = pseudo;
    int code = Correct;
    algorithm.OnCompileError = [&](TAlgorithm &, const std::string &, int c, int, int) { code = c; };
    algorithm.SetMode(mdControl);
    try {
        algorithm.Execute();
    } catch (const ECatalogueError &) {
    }
    if (code == Correct && !algorithm.LastFailure().empty())
        return Failed;
    return code;
}

bool IsWordChar(const TKeyWords &keyWords, const std::string &text, size_t index) {
    return index < text.size() && keyWords.CharClass(text[index]) == ccWordChar;
}

// Whether translating `text` (in the vocabulary of `keyWords`) there and back must give it.
bool RoundTripHolds(const TKeyWords &keyWords, const std::string &text) {
    TKeyWords other;
    other.Assign(keyWords);
    other.PseudoMode = !keyWords.PseudoMode;
    const bool pseudo = keyWords.PseudoMode;
    bool inFor = false;
    size_t translatedEnd = std::string::npos; // where the last keyword translated ends
    int pos = 1;
    for (;;) {
        const std::string word = keyWords.ReadWord(text, pos, false);
        if (word.empty())
            return true;
        const size_t end = static_cast<size_t>(pos - 1), start = end - word.size();
        const TWordKind kind = keyWords.WordKind(word);
        const bool translated = TKeyWords::IsKeyWordKind(kind) && (pseudo || kind != wkOd || inFor);
        const bool endWithStop = kind == wkOther && LowerCase1250(word) == keyWords.KeyWord(wkEnd) + ".";
        if (translated || endWithStop) {
            if (word != (endWithStop ? keyWords.KeyWord(wkEnd) + "." : keyWords.KeyWord(kind)))
                return false;
            if ((start > 0 && IsWordChar(keyWords, text, start - 1)) || IsWordChar(keyWords, text, end) ||
                start == translatedEnd)
                return false;
            translatedEnd = end;
            if (kind == wkFor)
                inFor = true;
            if (kind == wkDo)
                inFor = false;
            if (pseudo && kind == wkOd && !inFor)
                return false;
        } else if (LowerCase1250(word) == other.KeyWord(wkEnd) + ".") {
            return false; // the other vocabulary's end with a full stop
        } else if (TKeyWords::IsKeyWordKind(other.WordKind(word))) {
            // ":=" is an assignment in both vocabularies outside for ... do.
            if (!(pseudo && word == ":=" && !inFor) && !(!pseudo && kind == wkOd))
                return false;
        }
    }
}

void FormatAndTranslate(const std::string &text, bool pseudo) {
    TKeyWords keyWords;
    keyWords.PseudoMode = pseudo;
    std::string formatted;
    try {
        formatted = FormatCode(keyWords, text);
    } catch (const EPlainError &) {
        // An unclosed literal: the translation stops at it too, and changes nothing.
        try {
            TranslateVocabulary(keyWords, text);
            FUZZ_REQUIRE(false, "the translation stops where the formatter stopped");
        } catch (const EPlainError &) {
            FUZZ_REQUIRE(keyWords.PseudoMode == pseudo, "a stopped translation keeps the mode");
        }
        return;
    }
    FUZZ_REQUIRE(CheckOutcome(formatted, pseudo) == CheckOutcome(text, pseudo),
                 "the formatted text checks as its input does");

    const std::string there = TranslateVocabulary(keyWords, text);
    FUZZ_REQUIRE(keyWords.PseudoMode != pseudo, "the translation switches the mode");
    const std::string back = TranslateVocabulary(keyWords, there);
    TKeyWords source;
    source.PseudoMode = pseudo;
    if (RoundTripHolds(source, text) && back != text) {
        std::fprintf(stderr, "--- input\n%s\n--- there\n%s\n--- back\n%s\n", text.c_str(), there.c_str(),
                     back.c_str());
        FUZZ_REQUIRE(false, "translating there and back gives the input");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const std::string text = JoinedLines(AlgorithmLines(InputText(data, size)));
    for (bool pseudo : {true, false})
        FormatAndTranslate(text, pseudo);
    return 0;
}
