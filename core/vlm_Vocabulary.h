#pragma once
// The one rule that tells which vocabulary an algorithm is written in, for a host that is not
// told: an algorithm whose first word (comments skipped) is the code vocabulary's begin word
// is code, anything else is pseudocode (also an empty text, or one of comments only).
// A host that already has a vocabulary in use asks the narrower question, BeginVocabulary:
// only a text that begins with one vocabulary's begin word is known to be written in it.

#include <string>

class TKeyWords;

// `coreText` is the algorithm in core text (Windows-1250, lines joined by CR LF).
bool IsCodeVocabulary(const std::string &coreText);

enum TVocabulary { vcUnknown, vcPseudo, vcCode };

// vcCode when the first word is the code begin word, vcPseudo when it is the pseudocode begin
// word of `keyWords` (the user's words), vcUnknown otherwise (also for an empty text).
TVocabulary BeginVocabulary(const TKeyWords &keyWords, const std::string &coreText);
