// The rule that tells the vocabulary of an algorithm from its first word.

#include <gtest/gtest.h>

#include "vlm_Encoding.h"
#include "vlm_KeyWords.h"
#include "vlm_Vocabulary.h"

namespace {

TEST(Vocabulary, TheFirstWordAfterCommentsDecides) {
    const struct {
        const char *Text; // UTF-8, lines joined by LF
        bool Code;
    } cases[] = {
        {"begin\n  write(1)\nend", true},
        {"BEGIN write(1) END", true},
        {"// sum of two numbers\n// second comment\n  begin read(a) end", true},
        {"{ a comment\n over lines }\nbegin end", true},
        {"začátek\n  napiš(1)\nkonec", false},
        {"// begin\nzačátek konec", false},
        {"{begin} začátek konec", false},
        {"beginning := 1", false},
        {"begin2 := 1", false},
        {"write(1)", false},
        {"", false},
        {"// only a comment", false},
        {"'begin", false}, // an unclosed literal is no begin word
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.Code, IsCodeVocabulary(DocumentToCore(c.Text))) << c.Text;
}

// A host with a vocabulary in use switches only on a text that begins with one of the two
// begin words; the pseudocode one is the user's word, not the built-in one.
TEST(Vocabulary, OnlyABeginWordTellsAHostWithAVocabularyInUse) {
    TKeyWords words;
    words.Setskw(wkBegin, "start");
    const struct {
        const char *Text;
        TVocabulary Expected;
    } cases[] = {
        {"// bubble sort\nbegin\n  n := 3\nend", vcCode},
        {"{ over\n lines } START napiš(1) konec", vcPseudo},
        {"začátek napiš(1) konec", vcUnknown}, // the built-in word, replaced by the user's
        {"a := 1", vcUnknown},
        {"", vcUnknown},
        {"// only a comment", vcUnknown},
        {"'begin", vcUnknown},
    };
    for (const auto &c : cases) {
        words.PseudoMode = true;
        EXPECT_EQ(c.Expected, BeginVocabulary(words, DocumentToCore(c.Text))) << c.Text;
        words.PseudoMode = false; // the answer does not depend on the vocabulary in use
        EXPECT_EQ(c.Expected, BeginVocabulary(words, DocumentToCore(c.Text))) << c.Text;
    }
}

} // namespace
