#pragma once
// An algorithm as the stream of its tokens with everything a copy can change without changing
// the program taken out: both vocabularies give the same token for the same keyword, every
// identifier is one token, every number one and every string literal one, comments and layout
// are gone. Read with the keyword set's own word scanner, so the stream splits the text where
// the compiler does. Similarity hints compare such streams.

#include <cstdint>
#include <string>
#include <vector>

#include "vlm_Vocabulary.h"

class TKeyWords;

struct TTokenStream {
    std::vector<uint32_t> Tokens; // the normalised tokens
    std::vector<int> Lines;       // the 1-based source line of each token
    bool Complete = true;         // false: an unclosed string literal ended the scan there
};

// `coreText` is the algorithm in core text (Windows-1250, lines joined by CR LF); `keyWords`
// gives the vocabulary (its PseudoMode) and the pseudocode words.
TTokenStream NormalisedTokens(const TKeyWords &keyWords, const std::string &coreText);

// The stream of an algorithm file in either encoding: in the given vocabulary, or, with
// vcUnknown, in the one its first word tells. False when the file cannot be read.
bool FileTokenStream(const std::string &path, const TKeyWords &keyWords, TVocabulary vocabulary,
                     TTokenStream &stream);
