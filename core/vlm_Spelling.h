#pragma once
// Two names spelled alike, byte for byte. Names are short, and a hot path that meets the same
// few names millions of times (the display slots, the run history) pays more for the call to
// memcmp than for the comparison.

#include <cstddef>
#include <string>

inline bool SameSpelling(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
