#pragma once
// The check of one pseudocode word typed in the settings dialog, before the dialog takes it.

#include <QString>

class TKeyWords;

struct TKeyWordVerdict {
    // Empty when the word is taken; else the message key of the reason (KeyWordNotNull,
    // KeyWordFirstNotNumber, KeyWordNotBadChars, KeyWordMustBeWord).
    QString MessageKey;
    // When the word reader itself failed (an unclosed quote): its error text, shown as an
    // error instead of a message of the table. MessageKey is empty then.
    QString ReaderError;

    bool Accepted() const { return MessageKey.isEmpty() && ReaderError.isEmpty(); }
};

// In this order: empty; first character a digit; the word reader of `keyWords`, started at
// the first character, reads something other than the whole value; one character that is no
// word character. Beyond these, a value the reader takes whole but that could never be
// used as a keyword is refused as bad characters: a comment ("{x}", "//x"), which the
// checker skips, and any other value the keyword set itself refuses (a quoted text, an
// operator such as "<="), which the settings file would drop at the next start.
TKeyWordVerdict CheckSetupKeyWord(const TKeyWords &keyWords, const QString &value);
