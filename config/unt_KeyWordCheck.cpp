/*
 * Checks one keyword typed in the settings dialog against a keyword set. It returns the first
 * reason for refusal as a message key, or the reader's own error text when reading the word
 * throws.
 */
#include "unt_KeyWordCheck.h"

#include "unt_CoreText.h"
#include "vlm_Encoding.h"
#include "vlm_Exceptions.h"
#include "vlm_KeyWords.h"

TKeyWordVerdict CheckSetupKeyWord(const TKeyWords &keyWords, const QString &value) {
    TKeyWordVerdict verdict;
    if (value.isEmpty()) {
        verdict.MessageKey = QStringLiteral("KeyWordNotNull");
        return verdict;
    }
    // Only the first UTF-16 unit is tested, and only the ASCII digits 0 to 9 count.
    if (value.front() >= u'0' && value.front() <= u'9') {
        verdict.MessageKey = QStringLiteral("KeyWordFirstNotNumber");
        return verdict;
    }
    const std::string word = ToCore(value);
    // A copy without the owner's error hook: the reader's failure comes back here as an
    // exception and never reaches the owner's error event.
    TKeyWords reader;
    reader.Assign(keyWords);
    std::string read;
    try {
        // The reader counts positions from 1, so 1 is the first character of the value.
        int pos = 1;
        read = reader.ReadWord(word, pos, true);
    } catch (const std::exception &e) {
        verdict.ReaderError = FromCore(e.what());
        return verdict;
    }
    // Any difference means the reader did not take the whole value as one word, for instance
    // because it stopped early.
    if (read != word) {
        verdict.MessageKey = QStringLiteral("KeyWordNotBadChars");
        return verdict;
    }
    // Only a one-character value is tested here: it must be a word character of the set, while
    // longer values skip this test.
    if (word.size() == 1 && keyWords.CharClass(word[0]) != ccWordChar) {
        verdict.MessageKey = QStringLiteral("KeyWordMustBeWord");
        return verdict;
    }
    if (keyWords.CheckPseudoWord(word) != kcOk)
        verdict.MessageKey = QStringLiteral("KeyWordNotBadChars");
    return verdict;
}
