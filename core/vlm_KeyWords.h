#pragma once
// The keyword set: the fixed English code vocabulary and the user's pseudocode vocabulary,
// which one is active, the character classes, and the word scanner every reader of
// algorithm text uses. All texts are Windows-1250 bytes; positions are 1-based.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vlm_Value.h"

class TIniFile;

enum TWordKind {
    wkIf,
    wkThen,
    wkElse,
    wkFor,
    wkOd,
    wkTo,
    wkDo,
    wkWhile,
    wkBegin,
    wkEnd,
    wkRead,
    wkWrite,
    wkSleep,
    wkOr,
    wkAnd,
    wkDiv,
    wkMod,
    wkTrue,
    wkFalse,
    wkNot,
    wkRelation,
    wkString,
    wkComment,
    wkConstFunction,
    wkFunction,
    wkOther
};
constexpr int WordKindCount = 26;

enum TCharClass { ccBlank, ccDelimiter, ccWordChar, ccOther };

using TWords = std::array<std::string, WordKindCount>;

// The outcome of checking a word for a pseudocode slot: the checks the settings dialog makes
// before it takes a word, in the order it makes them, then the uniqueness of the whole set.
enum TKeyWordCheck {
    kcOk,
    kcEmpty,        // no word at all
    kcFirstIsDigit, // starts with a digit 0 to 9
    kcBadChars,     // does not scan as one word made of word characters (":=", "a b", "x;")
    kcNotAWord,     // one character that is no word character ("+")
    kcDuplicate     // equal to the word of another slot (letter case aside)
};

// A pseudocode word of a language file that was not taken: the slot keeps its previous word.
struct TRejectedWord {
    TWordKind Kind;   // the slot; its language-file key is LanguageFileKey(Kind)
    std::string Word; // the value as the file gives it (Windows-1250)
    TKeyWordCheck Check;
};

// The words offered for the keyword slots wkIf to wkNot; an empty slot offers nothing.
using TGivenPseudoWords = std::array<std::optional<std::string>, wkNot + 1>;

// Reports an error (code, arguments, position) and does not return: it throws.
using TKeyWordsErrorHook = std::function<void(int code, const TArrayOfString &args, int position)>;

class TKeyWords {
public:
    TKeyWords();

    TWords CodeWords;
    TWords PseudoWords;
    bool PseudoMode = true;
    TKeyWordsErrorHook OnError;

    const std::string &csWordChars() const { return FWordChars; }
    void SetcsWordChars(const std::string &chars);

    // The skw properties: the pseudocode word of a keyword slot; setting lower-cases it.
    // Only keyword slots (wkIf to wkNot) have the property; other kinds throw std::out_of_range.
    const std::string &skw(TWordKind kind) const { return PseudoWords[kind]; }
    void Setskw(TWordKind kind, const std::string &word);

    void Assign(const TKeyWords &source); // copies everything but the hook

    TWordKind WordKind(const std::string &word) const;
    std::string KeyWord(TWordKind kind) const;
    static bool IsKeyWordKind(TWordKind kind) { return kind >= wkIf && kind <= wkNot; }
    TCharClass CharClass(char c) const { return FClasses[static_cast<unsigned char>(c)]; }

    // Reads the next word at or after `pos` and moves `pos` past it; the empty word at the end.
    // An unclosed literal goes to OnError (code 22 at the quote, told as `errorBase` + its
    // position in `text`, so a caller scanning a piece of a larger text hears positions in
    // that text); should the hook return, or without a hook, it throws
    // EPlainError("Unclosed string").
    std::string ReadWord(const std::string &text, int &pos, bool keepComments, int errorBase = 0) const;

    bool IsIdentifier(const std::string &word) const;
    void GetKeyWordList(TArrayOfString &list) const;
    bool SamePseudoWords(const TKeyWords *other) const;
    // The checks of one word, without uniqueness (kcOk or one of kcEmpty to kcNotAWord).
    TKeyWordCheck CheckPseudoWord(const std::string &word) const;
    // Reads the "KeyWords" section of a language file; false when the file does not exist.
    // A word that fails CheckPseudoWord or would repeat another slot's word is not taken (its
    // slot keeps the previous word), so a faulty file cannot break every algorithm; such
    // words are listed in `rejected` when it is given.
    bool LoadFromLanguageFile(const std::string &fileName, std::vector<TRejectedWord> *rejected = nullptr);
    // The same from a language file already read.
    void LoadFromLanguage(const TIniFile &ini, std::vector<TRejectedWord> *rejected = nullptr);
    // Takes offered pseudocode words (Windows-1250) by the same rules: a word that fails
    // CheckPseudoWord or would repeat another slot's word leaves its slot as it was.
    void TakePseudoWords(const TGivenPseudoWords &words, std::vector<TRejectedWord> *rejected = nullptr);

    // The language-file key of a keyword slot ("od" for the slot whose code word is ":=").
    static std::string LanguageFileKey(TWordKind kind);

private:
    void RebuildClasses();

    std::string FWordChars;
    std::array<TCharClass, 256> FClasses{};
};
