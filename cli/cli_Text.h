#pragma once
// Texts that come from submissions, made safe to show: a terminal, a page and a spreadsheet
// get every control character as a visible sign (a carriage return or an escape sequence can
// then forge nothing), file names that are not UTF-8 are read as Windows-1250 where that is
// valid and shown as escaped bytes otherwise, and names sort as Czech readers expect.

#include <string>

enum TLineFeeds { lfShown, lfKept };

// Control characters (except tab, and line feeds when kept) as the pictures U+2400..U+241F and
// U+2421, and the C1 ones as "\u0080" .. "\u009f"; everything else as it is. `text` is UTF-8.
std::string Visible(const std::string &text, TLineFeeds lineFeeds = lfShown);

// A file name's bytes as UTF-8: as they are when valid UTF-8, else read as Windows-1250 when
// every byte is defined there, else with each byte outside ASCII written "\xNN".
std::string DisplayName(const std::string &bytes);

// Czech order: letter case and accents (á, é, ě, ...) count only between otherwise equal names,
// č, ř, š, ž follow c, r, s, z, and ch follows h.
bool CzechLess(const std::string &a, const std::string &b);
