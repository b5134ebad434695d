#pragma once
// Which scalar variables an algorithm uses inside each array's brackets, read from its text
// with the language's own word scanner, so the window can draw those variables as pointers
// over the array's table: in `a[j + 1]` the variable j points into a, in `m[i, j]` i points
// along m's first coordinate and j along its second.
//
// Only what stands in the array's own brackets counts: in `a[b[k]]` k points into b (its value
// names a place of b, not of a), and so does nothing inside a function's parentheses
// (`a[length(s)]`). Keywords, numbers, literals, comments and function names never point.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "vlm_KeyWords.h"

// By the array's upper-case name: per coordinate (0 the first), the upper-case names of the
// scalar variables used there. An array only appears once some variable points into it.
using TIndexVariables = std::map<std::string, std::vector<std::set<std::string>>>;

// Reads a Windows-1250 text the way the compiler reads it (the active vocabulary, the word
// characters, names without regard to letter case). Text after an unclosed literal is not read.
TIndexVariables FindIndexVariables(const TKeyWords &keyWords, const std::string &text);
// The same of a text given as its lines.
TIndexVariables FindIndexVariables(const TKeyWords &keyWords, const TArrayOfString &lines);
