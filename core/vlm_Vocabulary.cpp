/*
 * Decides an algorithm's vocabulary from its first word alone. A scanner reads that word, and its
 * kind is then looked up with pseudo mode off (the code begin word) or on (the pseudocode begin
 * word).
 */
#include "vlm_Vocabulary.h"

#include "vlm_Exceptions.h"
#include "vlm_KeyWords.h"

namespace {

// The first word of the text, comments skipped; empty for an unclosed literal.
std::string FirstWord(const TKeyWords &scanner, const std::string &coreText) {
    int pos = 1;
    try {
        return scanner.ReadWord(coreText, pos, false);
    } catch (const EPlainError &) {
        return {};
    }
}

} // namespace

bool IsCodeVocabulary(const std::string &coreText) {
    TKeyWords scanner;
    scanner.PseudoMode = false;
    return scanner.WordKind(FirstWord(scanner, coreText)) == wkBegin;
}

TVocabulary BeginVocabulary(const TKeyWords &keyWords, const std::string &coreText) {
    TKeyWords scanner;
    scanner.Assign(keyWords);
    const std::string word = FirstWord(scanner, coreText);
    // An empty word (empty text, comments only, or an unclosed literal) is vcUnknown before either
    // mode is asked.
    if (word.empty())
        return vcUnknown;
    scanner.PseudoMode = false;
    if (scanner.WordKind(word) == wkBegin)
        return vcCode;
    // Code is tried first, so a word that is the begin word in both modes gives vcCode.
    scanner.PseudoMode = true;
    if (scanner.WordKind(word) == wkBegin)
        return vcPseudo;
    return vcUnknown;
}
