#include "vlm_IndexVariables.h"

#include <stdexcept>

#include "vlm_Encoding.h"

namespace {

bool Is(const std::string &word, char c) {
    return word.size() == 1 && word[0] == c;
}

// An open bracket of the text. Only an array's brackets collect names; a function's
// parentheses and a bracket that follows no name hide what they hold from the brackets
// around them; plain parentheses let it through.
struct TFrame {
    enum TKind { fkArray, fkHidden, fkPlain } Kind;
    char Close;
    std::string Array;   // fkArray: the upper-case name
    size_t Position = 0; // fkArray: the coordinate being read
};

// Where a name read now belongs: the innermost frame that is not plain parentheses.
const TFrame *Owner(const std::vector<TFrame> &frames) {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (it->Kind != TFrame::fkPlain)
            return &*it;
    return nullptr;
}

// A closing bracket closes the innermost frame it matches, and the unclosed ones inside it,
// so a text with a missing bracket misleads at most the rest of its command.
void Close(std::vector<TFrame> &frames, char close) {
    for (size_t i = frames.size(); i-- > 0;)
        if (frames[i].Close == close) {
            frames.resize(i);
            return;
        }
}

// Words that begin another command or part of one: no bracket stays open across them.
bool EndsCommandPart(const TKeyWords &keyWords, const std::string &word) {
    if (Is(word, ';') || word == ":=")
        return true;
    const TWordKind kind = keyWords.WordKind(word);
    return kind >= wkIf && kind <= wkSleep;
}

} // namespace

TIndexVariables FindIndexVariables(const TKeyWords &keyWords, const std::string &text) {
    // A copy without the error hook: an unclosed literal only ends the reading here, it is
    // no error of a run.
    TKeyWords words;
    words.Assign(keyWords);
    TIndexVariables found;
    std::vector<TFrame> frames;
    int pos = 1;
    auto next = [&]() -> std::string {
        try {
            return words.ReadWord(text, pos, false);
        } catch (const std::exception &) {
            pos = static_cast<int>(text.size()) + 1;
            return {};
        }
    };
    std::string previous;
    bool previousIsName = false;
    TWordKind previousKind = wkOther;
    for (std::string word = next(); !word.empty();) {
        std::string following = next();
        const TWordKind kind = words.WordKind(word);
        const bool isName = words.IsIdentifier(word);
        if (Is(word, '[')) {
            if (previousIsName)
                frames.push_back({TFrame::fkArray, ']', UpperCase1250(previous)});
            else
                frames.push_back({TFrame::fkHidden, ']', {}});
        } else if (Is(word, '(')) {
            const bool call = previousKind == wkFunction || previousKind == wkConstFunction;
            frames.push_back({call ? TFrame::fkHidden : TFrame::fkPlain, ')', {}});
        } else if (Is(word, ']') || Is(word, ')')) {
            Close(frames, word[0]);
        } else if (Is(word, ',')) {
            if (!frames.empty() && frames.back().Kind == TFrame::fkArray)
                ++frames.back().Position;
        } else if (EndsCommandPart(words, word)) {
            frames.clear();
        } else if (isName && !Is(following, '[')) {
            const TFrame *owner = Owner(frames);
            if (owner && owner->Kind == TFrame::fkArray) {
                std::vector<std::set<std::string>> &coordinates = found[owner->Array];
                if (coordinates.size() <= owner->Position)
                    coordinates.resize(owner->Position + 1);
                coordinates[owner->Position].insert(UpperCase1250(word));
            }
        }
        previous = std::move(word);
        previousIsName = isName;
        previousKind = kind;
        word = std::move(following);
    }
    return found;
}

TIndexVariables FindIndexVariables(const TKeyWords &keyWords, const TArrayOfString &lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return FindIndexVariables(keyWords, text);
}
