// The word scanner on any text, in both vocabularies, with comments kept and skipped: every
// word is the piece of text just before the new position, the position always moves on, and
// an unclosed literal is the only failure. The keyword checks of the settings dialog take
// the whole input as one offered word.

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size) {
    const std::string text = InputText(data, size);
    for (bool pseudo : {true, false}) {
        TKeyWords keyWords;
        keyWords.PseudoMode = pseudo;
        keyWords.CheckPseudoWord(text);
        for (bool keepComments : {false, true}) {
            int pos = 1;
            try {
                for (;;) {
                    const int before = pos;
                    const std::string word = keyWords.ReadWord(text, pos, keepComments);
                    if (word.empty())
                        break;
                    FUZZ_REQUIRE(pos > before, "the scanner moved on");
                    FUZZ_REQUIRE(pos - 1 <= static_cast<int>(text.size()), "the position stays in the text");
                    FUZZ_REQUIRE(pos - 1 >= static_cast<int>(word.size()) &&
                                     text.compare(pos - 1 - word.size(), word.size(), word) == 0,
                                 "the word is the text before the position");
                    const TWordKind kind = keyWords.WordKind(word);
                    FUZZ_REQUIRE(kind >= wkIf && kind <= wkOther, "a word has a kind");
                    FUZZ_REQUIRE(keepComments || kind != wkComment, "skipped comments are never words");
                }
            } catch (const EPlainError &) {
                // An unclosed literal.
            }
        }
    }
    return 0;
}
