// The rule that tells the vocabulary of an algorithm from its first word.

#include <gtest/gtest.h>

#include "vlm_Encoding.h"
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

} // namespace
