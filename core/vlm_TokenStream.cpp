// A token is a small number: a keyword its slot (the same in both vocabularies), the classes
// of words a copier renames or retypes one fixed value each, anything else (a delimiter, a
// relation, a function name) a hash of its lower-case text above the fixed values.

#include "vlm_TokenStream.h"

#include "vlm_BoundedRead.h"
#include "vlm_Encoding.h"
#include "vlm_Exceptions.h"
#include "vlm_KeyWords.h"
#include "vlm_Utils.h"

namespace {

enum TFixedToken : uint32_t {
    ftIdentifier = WordKindCount + 1,
    ftNumber,
    ftString,
    ftEndOfAlgorithm,
    ftFirstHashed = 64
};

bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}

uint32_t HashedToken(const std::string &lower) {
    uint32_t h = 2166136261u; // FNV-1a
    for (char c : lower) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return ftFirstHashed + h % (0xFFFFFFFFu - ftFirstHashed);
}

uint32_t TokenOf(const TKeyWords &keyWords, const std::string &word) {
    const TWordKind kind = keyWords.WordKind(word);
    // ":=" is the start-value word of "for" in the code vocabulary and the assignment in both;
    // "od" is the start-value word in pseudocode: one token for all, so a translated copy
    // reads the same.
    if (word == ":=")
        return wkOd + 1;
    if (TKeyWords::IsKeyWordKind(kind))
        return static_cast<uint32_t>(kind) + 1;
    if (kind == wkString)
        return ftString;
    const std::string lower = LowerCase1250(word);
    if (kind == wkOther && lower == keyWords.KeyWord(wkEnd) + ".")
        return ftEndOfAlgorithm;
    if (kind == wkOther && IsDigitChar(word[0]))
        return ftNumber;
    if (kind == wkOther && keyWords.IsIdentifier(word))
        return ftIdentifier;
    return HashedToken(lower);
}

} // namespace

TTokenStream NormalisedTokens(const TKeyWords &keyWords, const std::string &coreText) {
    TTokenStream stream;
    int pos = 1, line = 1;
    size_t counted = 0; // the text before this 0-based index has its line breaks counted
    for (;;) {
        std::string word;
        try {
            word = keyWords.ReadWord(coreText, pos, false);
        } catch (const EPlainError &) {
            // What came before the unclosed literal still says who wrote what.
            stream.Complete = false;
            break;
        }
        if (word.empty())
            break;
        const size_t start = static_cast<size_t>(pos - 1) - word.size();
        for (; counted < start; ++counted)
            if (coreText[counted] == '\r')
                ++line;
        stream.Tokens.push_back(TokenOf(keyWords, word));
        stream.Lines.push_back(line);
    }
    return stream;
}

bool FileTokenStream(const std::string &path, const TKeyWords &keyWords, TVocabulary vocabulary,
                     TTokenStream &stream) {
    std::string bytes;
    if (ReadBoundedFile(path, bytes) != roRead)
        return false;
    const std::string core = DocumentToCore(DecodeText(bytes).Utf8);
    bytes = std::string();
    TKeyWords own;
    own.Assign(keyWords);
    own.PseudoMode = vocabulary == vcUnknown ? !IsCodeVocabulary(core) : vocabulary == vcPseudo;
    stream = NormalisedTokens(own, core);
    return true;
}
