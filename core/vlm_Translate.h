#pragma once
// Two transformations of algorithm text (Windows-1250, lines joined by CR LF) with a keyword
// set: translation into the other vocabulary, and the code formatter. Neither changes the
// inside of string literals or comments. An unclosed string literal stops both before any
// result exists: the keyword set's error hook is called (or EPlainError "Unclosed string" is
// thrown without one), and the caller's text and the set's mode stay unchanged.
//
// Both are bounded like a run (vlm_MemoryBound.h): a result that would outgrow a quarter of
// `memoryLimit` (its copies on the way to the user take the rest) throws EMemoryBound before
// it is made, and the text and the mode stay unchanged too. Indentation makes a formatted
// text of deep nesting grow with the square of its depth, so without a bound a few
// megabytes of nested blocks would take all the machine's memory.

#include <cstddef>
#include <string>

#include "vlm_MemoryBound.h"

class TKeyWords;

// Returns the text in the other vocabulary and switches keyWords.PseudoMode.
std::string TranslateVocabulary(TKeyWords &keyWords, const std::string &text,
                                size_t memoryLimit = DefaultMemoryLimit);

// Returns the re-laid-out text.
std::string FormatCode(const TKeyWords &keyWords, const std::string &text,
                       size_t memoryLimit = DefaultMemoryLimit);
