#pragma once
// Taking the pseudocode words of a language file for a command, with a warning on stderr for
// every word the file gives that the keyword set did not take.

#include <string>

#include "vlm_KeyWords.h"

// False, after saying so on stderr, when the file cannot be read.
bool LoadLanguageWords(const std::string &fileName, TKeyWords &keyWords);
