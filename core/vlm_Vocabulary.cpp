#include "vlm_Vocabulary.h"

#include "vlm_Exceptions.h"
#include "vlm_KeyWords.h"

bool IsCodeVocabulary(const std::string &coreText) {
    TKeyWords scanner;
    scanner.PseudoMode = false;
    int pos = 1;
    try {
        return scanner.WordKind(scanner.ReadWord(coreText, pos, false)) == wkBegin;
    } catch (const EPlainError &) {
        // The first word is an unclosed literal: not the begin word.
        return false;
    }
}
