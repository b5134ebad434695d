#pragma once
// The one rule that tells which vocabulary an algorithm is written in, for a host that is not
// told: an algorithm whose first word (comments skipped) is the code vocabulary's begin word
// is code, anything else is pseudocode (also an empty text, or one of comments only).

#include <string>

// `coreText` is the algorithm in core text (Windows-1250, lines joined by CR LF).
bool IsCodeVocabulary(const std::string &coreText);
