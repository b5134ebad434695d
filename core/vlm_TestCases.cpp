// The reader walks the file line by line with a small state: before the first case (settings
// for every case), in a case's settings, or inside one of its two parts. Every fault stops
// the reading with the line it was found on; nothing is guessed.

#include "vlm_TestCases.h"

#include <charconv>
#include <cmath>
#include <numeric>
#include <set>

#include <cstdio>

#include "vlm_Encoding.h"
#include "vlm_MemoryBound.h"

namespace {

// The lines of a text one at a time (split at CR LF, LF or CR; a last line is one only when
// it is not empty), without a string per line of the whole file at once.
class TLineCursor {
public:
    // The cursor keeps a reference, so the text must outlive it; FAt is the offset of the next
    // line's first byte.
    explicit TLineCursor(const std::string &text) : FText(text) {}
    // Gives false once FAt reaches the end, which is why a text ending in a break yields no empty
    // last line: "a\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "" and "b".
    bool Next(std::string &line) {
        if (FAt >= FText.size())
            return false;
        const size_t end = FText.find_first_of("\r\n", FAt);
        if (end == std::string::npos) {
            line.assign(FText, FAt, std::string::npos);
            FAt = FText.size();
            return true;
        }
        line.assign(FText, FAt, end - FAt);
        // A CR directly followed by LF is passed as one break; any other CR or LF is one break by
        // itself, so "a\r\rb" gives "a", "" and "b".
        FAt = end + (FText[end] == '\r' && end + 1 < FText.size() && FText[end + 1] == '\n' ? 2 : 1);
        return true;
    }

private:
    const std::string &FText;
    size_t FAt = 0;
};

// Every line at once, for the student copy, which writes the file back line by line.
std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    TLineCursor cursor(text);
    for (std::string line; cursor.Next(line);)
        lines.push_back(line);
    return lines;
}

// What one line kept in a case costs: its string in a vector that may have grown to twice
// its size, its heap block, and its escape mark.
size_t LineBytes(const std::string &line) {
    // Two string headers per line, because the vector's capacity may be double its size, plus what
    // TextHeap charges for the characters and one byte for the entry in the escape vector.
    return 2 * sizeof(std::string) + TextHeap(line) + 1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Strips spaces and tabs only, from both ends; a line of nothing but blanks becomes empty.
std::string Trimmed(const std::string &s) {
    size_t first = 0, last = s.size();
    while (first < last && IsBlank(s[first]))
        ++first;
    while (last > first && IsBlank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

std::string TrimmedRight(const std::string &s) {
    size_t last = s.size();
    while (last > 0 && IsBlank(s[last - 1]))
        --last;
    return s.substr(0, last);
}

// Changes ASCII capitals only; the bytes of multi-byte UTF-8 characters stay as they are, so keys
// match regardless of case only in ASCII.
std::string LowerAscii(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool StartsWith(const std::string &s, const char *prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The settings one case may carry, or the whole file before its first case.
struct TSettings {
    double TimeLimit = 5.0;
    bool BlanksMatter = false;
    std::optional<unsigned> Seed;
    double Points = 1;
    bool Hidden = false;
    TComparison Compare;
};

bool ParseNumber(const std::string &text, double &number) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    // The whole text must be consumed and the number must be finite: "1e3" gives 1000, while "", "
    // 1", "+1", "1x", "inf" and "nan" are refused, as is "1e999" through the range error that
    // from_chars returns.
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(number);
}

// One trailing "s" or "S" is dropped together with the blanks around it, so "2", "2s" and "2 S"
// all give 2; the result must lie in (0, MaxTimeLimit], so "0" and "3601" are refused.
bool ParseTimeLimit(std::string text, double &seconds) {
    text = Trimmed(text);
    if (!text.empty() && (text.back() == 's' || text.back() == 'S'))
        text = Trimmed(text.substr(0, text.size() - 1));
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
    return ec == std::errc() && ptr == end && !text.empty() && seconds > 0 && seconds <= MaxTimeLimit;
}

// Applies a "key: value" line to `settings`; false with `message` set when the line is not
// a setting this format knows, or its value is unfit.
bool ApplySetting(const std::string &line, TSettings &settings, std::string &message) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
        message =
            "expected a setting (\"key: value\"), \"--- input\", \"--- expected\" or \"=== NAME\", not \"" +
            Trimmed(line) + "\"";
        return false;
    }
    // The key is trimmed and lower-cased, so "Time Limit :" matches; the value keeps its case and
    // is lower-cased only where it is compared with a word.
    const std::string key = LowerAscii(Trimmed(line.substr(0, colon)));
    const std::string value = Trimmed(line.substr(colon + 1));
    if (key == "time limit") {
        if (!ParseTimeLimit(value, settings.TimeLimit)) {
            message =
                "time limit must be a number of seconds above 0 and at most 3600, not \"" + value + "\"";
            return false;
        }
    } else if (key == "blanks at line ends") {
        const std::string v = LowerAscii(value);
        if (v != "matter" && v != "ignored") {
            message = "blanks at line ends must be \"matter\" or \"ignored\", not \"" + value + "\"";
            return false;
        }
        settings.BlanksMatter = v == "matter";
    } else if (key == "seed") {
        // from_chars into unsigned takes no sign and refuses values beyond the type's range, so
        // "-1" and a number too large for unsigned both fail here.
        unsigned seed = 0;
        const char *end = value.data() + value.size();
        auto [ptr, ec] = std::from_chars(value.data(), end, seed);
        if (ec != std::errc() || ptr != end || value.empty()) {
            message = "seed must be a non-negative whole number, not \"" + value + "\"";
            return false;
        }
        settings.Seed = seed;
    } else if (key == "points") {
        double points = 0;
        if (!ParseNumber(value, points) || points < 0 || points > 1e6) {
            message = "points must be a number of at least 0, not \"" + value + "\"";
            return false;
        }
        settings.Points = points;
    } else if (key == "hidden") {
        const std::string v = LowerAscii(value);
        if (v != "yes" && v != "no") {
            message = "hidden must be \"yes\" or \"no\", not \"" + value + "\"";
            return false;
        }
        settings.Hidden = v == "yes";
    } else if (key == "compare") {
        if (!ParseComparison(value, settings.Compare)) {
            message = "unknown comparison \"" + value +
                      "\" (known: exact lines, numbers within 0.001, numbers within 1%, letter case ignored, "
                      "whitespace ignored, tokens)";
            return false;
        }
    } else {
        message = "unknown setting \"" + Trimmed(line.substr(0, colon)) +
                  "\" (known: time limit, blanks at line ends, seed, points, hidden, compare)";
        return false;
    }
    return true;
}

// A content line as the case means it: one leading backslash removed.
std::string ContentLine(const std::string &line) {
    // Only the first backslash goes: "\\x" becomes "\x", and a lone "\" becomes an empty line.
    return !line.empty() && line[0] == '\\' ? line.substr(1) : line;
}

// Empty lines at the end of a part only set cases apart; a kept empty line is written "\".
void DropTrailingEmptyLines(std::vector<std::string> &lines, std::vector<bool> &escaped) {
    while (!lines.empty() && lines.back().empty() && !escaped.back()) {
        lines.pop_back();
        escaped.pop_back();
    }
}

enum TPart { tpNone, tpInput, tpExpected };

} // namespace

// Reads line by line with inCase, inGrowth and part as its state; a line's first three characters
// choose between a case header, a part marker, a growth experiment and everything else. Every
// fault returns through fail, so the suite is left empty.
bool ReadTestCases(const std::string &bytes, TTestSuite &suite, TTestFileError &error, size_t memoryLimit) {
    // Emptied first so that a failed read never leaves earlier cases behind; fail empties it again
    // to remove the cases read before the fault.
    suite = TTestSuite();
    const std::string utf8 = DecodeText(bytes).Utf8;
    TLineCursor cursor(utf8);
    // The decoded text is counted too: the cases come on top of it.
    size_t used = 2 * HeapBlock(utf8.size() + 1);

    // caseSettings starts as a copy of fileSettings at each "===" line, so file settings take
    // effect only before the first case, while settings between a header and its parts change that
    // case alone.
    TSettings fileSettings, caseSettings;
    bool inCase = false, hasInput = false, hasExpected = false;
    bool inGrowth = false; // inside a growth experiment (vlm_GrowthExperiment.h), read elsewhere
    TPart part = tpNone;
    TTestCase current;
    std::vector<bool> inputEscaped, expectedEscaped;
    std::set<std::string> names;

    // Records the 1-based line and the message, empties the suite and returns false, so each
    // caller can write return fail(...).
    auto fail = [&](int line, const std::string &message) {
        error.Line = line;
        error.Message = message;
        suite = TTestSuite();
        return false;
    };
    // Fails only when the expected part is missing; a case with no input part is accepted with
    // empty input. current is moved into the suite and is reset at the next header before it is
    // used again.
    auto finishCase = [&]() {
        if (!hasExpected)
            return false;
        DropTrailingEmptyLines(current.Input, inputEscaped);
        DropTrailingEmptyLines(current.Expected, expectedEscaped);
        current.TimeLimit = caseSettings.TimeLimit;
        current.BlanksMatter = caseSettings.BlanksMatter;
        current.Seed = caseSettings.Seed;
        current.Points = caseSettings.Points;
        current.Hidden = caseSettings.Hidden;
        current.Compare = caseSettings.Compare;
        suite.Cases.push_back(std::move(current));
        return true;
    };
    auto missingExpected = [&]() {
        // The fault is reported at the case's header line, not at the line where the case ended.
        return fail(current.Line, "case \"" + current.Name + "\" has no \"--- expected\" part");
    };

    std::string text;
    int lineNo = 0;
    // Part, case and growth markers reset it, so blank lines just before a marker, which only set
    // cases apart, are never kept.
    size_t pendingEmpty = 0; // empty lines of the part not yet kept
    while (cursor.Next(text)) {
        ++lineNo;
        if (StartsWith(text, "===") || StartsWith(text, "---") || StartsWith(text, "+++"))
            pendingEmpty = 0;

        if (StartsWith(text, "+++")) {
            // The open case ends on the line before this marker, which leaves the growth
            // experiment outside it.
            current.EndLine = lineNo - 1;
            if (inCase && !finishCase())
                return missingExpected();
            inCase = false;
            inGrowth = true;
            part = tpNone;
            continue;
        }
        if (StartsWith(text, "===")) {
            current.EndLine = lineNo - 1;
            inGrowth = false;
            if (inCase && !finishCase())
                return missingExpected();
            size_t end = text.size();
            // Strips '=' signs and blanks from the end but never into the leading "===": "=== two
            // ===" names "two", while "======" leaves an empty name.
            while (end > 3 && (text[end - 1] == '=' || IsBlank(text[end - 1])))
                --end;
            const std::string name = Trimmed(text.substr(3, end - 3));
            if (name.empty())
                return fail(lineNo, "a case needs a name after \"===\"");
            // Names are compared byte for byte after trimming, so "A" and "a" are two different
            // cases.
            if (!names.insert(name).second)
                return fail(lineNo, "a second case named \"" + name + "\"");
            inCase = true;
            hasInput = hasExpected = false;
            part = tpNone;
            current = TTestCase();
            current.Name = name;
            current.Line = lineNo;
            inputEscaped.clear();
            expectedEscaped.clear();
            caseSettings = fileSettings;
            continue;
        }
        if (inGrowth)
            continue;
        if (StartsWith(text, "---")) {
            if (!inCase)
                return fail(lineNo, "\"" + Trimmed(text) + "\" before the first case (\"=== NAME\")");
            // Markers are matched regardless of ASCII case and of blanks around the word, so
            // "---Input" and "--- INPUT" both open the input part.
            const std::string name = LowerAscii(Trimmed(text.substr(3)));
            if (name == "input") {
                if (hasInput)
                    return fail(lineNo, "a second \"--- input\" in case \"" + current.Name + "\"");
                hasInput = true;
                part = tpInput;
            } else if (name == "expected") {
                if (hasExpected)
                    return fail(lineNo, "a second \"--- expected\" in case \"" + current.Name + "\"");
                hasExpected = true;
                part = tpExpected;
            } else {
                return fail(lineNo,
                            "unknown part \"" + Trimmed(text) + "\" (use \"--- input\" or \"--- expected\")");
            }
            continue;
        }
        // Once a part is open, every line except a marker is content, including lines that start
        // with "#" or look like settings.
        if (part == tpInput || part == tpExpected) {
            auto &target = part == tpInput ? current.Input : current.Expected;
            auto &escaped = part == tpInput ? inputEscaped : expectedEscaped;
            // Empty lines are kept only once a line follows them: those at the end of a part
            // are dropped anyway, and a file of millions of them must cost nothing.
            if (text.empty()) {
                ++pendingEmpty;
                continue;
            }
            // Pending empty lines are kept, unescaped and charged to the memory count, only now
            // that content follows them.
            for (; pendingEmpty > 0; --pendingEmpty) {
                target.emplace_back();
                escaped.push_back(false);
                used += LineBytes(target.back());
            }
            target.push_back(ContentLine(text));
            escaped.push_back(!text.empty() && text[0] == '\\');
            used += LineBytes(target.back());
            // The limit is checked after every kept line; the message rounds up to whole MB, so a
            // limit of 1.5 MB is reported as 2 MB.
            if (used > memoryLimit)
                return fail(lineNo, "the cases need more memory than the limit of " +
                                        std::to_string((memoryLimit + (1 << 20) - 1) >> 20) + " MB");
            continue;
        }
        // Settings, comments and blank lines: before the first case or before a case's parts.
        if (Trimmed(text).empty() || text[0] == '#')
            continue;
        // Reached only for a non-blank, non-comment line outside any part; "#" counts only in the
        // first column, so an indented "#" line is read as a setting. The setting goes to
        // caseSettings between a case's header and its parts, and to fileSettings otherwise.
        std::string message;
        if (!ApplySetting(text, inCase ? caseSettings : fileSettings, message))
            return fail(lineNo, message);
    }
    if (suite.Cases.empty() && !inCase)
        return fail(lineNo == 0 ? 1 : lineNo, "no case in the file (a case starts with \"=== NAME\")");
    current.EndLine = lineNo;
    if (inCase && !finishCase())
        return missingExpected();
    return true;
}

// With blanks ignored, only trailing spaces and tabs go: "7  " equals "7", but " 7" does not.
bool SameOutputLine(const std::string &expected, const std::string &got, bool blanksMatter) {
    return blanksMatter ? expected == got : TrimmedRight(expected) == TrimmedRight(got);
}

namespace {

// Blanks are spaces and tabs only; runs of them separate words, and leading or trailing runs give
// no empty word.
std::vector<std::string> Words(const std::string &line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Identical words pass even when they are not numbers; otherwise both must parse. With a relative
// tolerance of 0.01, 100 and 100.9 pass, because 0.9 is within 0.01 × 100.9 = 1.009.
bool SameNumberWord(const TComparison &c, const std::string &expected, const std::string &got) {
    if (expected == got)
        return true;
    double a = 0, b = 0;
    if (!ParseNumber(expected, a) || !ParseNumber(got, b))
        return false;
    const double allowed = c.Relative ? c.Tolerance * std::max(std::fabs(a), std::fabs(b)) : c.Tolerance;
    // A hair of slack for the tolerance itself, written in decimal.
    return std::fabs(a - b) <= allowed * (1 + 1e-12);
}

std::string WithoutBlanks(const std::string &line) {
    std::string out;
    for (char ch : line)
        if (!IsBlank(ch))
            out += ch;
    return out;
}

// Lower case for ASCII and the letters of Windows-1250 written in UTF-8 (two bytes, C3..C5).
std::string LowerLetters(const std::string &s) {
    std::string out = s;
    // Each lead byte C3, C4 or C5 takes its following byte with it (i is advanced past that byte),
    // so a continuation byte is never read as a lead byte or as ASCII.
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) // À..Þ except ×
                out[i + 1] = static_cast<char>(d + 0x20);
            ++i;
        } else if ((c == 0xC4 || c == 0xC5) && i + 1 < out.size()) {
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            // Latin Extended-A: capitals at even code points (Ĺ..Ň and Ź..Ž at odd ones).
            const unsigned cp = ((c & 0x1Fu) << 6) | (d & 0x3Fu);
            const bool oddCapitals = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
            if ((oddCapitals ? cp % 2 == 1 : cp % 2 == 0) && cp != 0x138 && cp != 0x149 && cp != 0x17F) {
                // The capital's lower case is one code point above it: 0x100, bytes C4 80, becomes
                // 0x101, bytes C4 81.
                const unsigned lower = cp + 1;
                out[i] = static_cast<char>(0xC0 | (lower >> 6));
                out[i + 1] = static_cast<char>(0x80 | (lower & 0x3F));
            }
            ++i;
        }
    }
    return out;
}

} // namespace

// Blanks at line ends are stripped first unless they matter; cmTokens is compared here like exact
// lines.
bool SameOutputLine(const TTestCase &c, const std::string &expected, const std::string &got) {
    const std::string e = c.BlanksMatter ? expected : TrimmedRight(expected);
    const std::string g = c.BlanksMatter ? got : TrimmedRight(got);
    switch (c.Compare.Mode) {
    case cmExactLines:
    case cmTokens:
        return e == g;
    case cmLetterCase:
        return LowerLetters(e) == LowerLetters(g);
    case cmWhitespace:
        return WithoutBlanks(e) == WithoutBlanks(g);
    case cmNumbers: {
        // Word counts must agree, and blanks between words never matter here: "1  2" and "1 2" are
        // the same line.
        const std::vector<std::string> we = Words(e), wg = Words(g);
        if (we.size() != wg.size())
            return false;
        for (size_t i = 0; i < we.size(); ++i)
            if (!SameNumberWord(c.Compare, we[i], wg[i]))
                return false;
        return true;
    }
    }
    return false;
}

// Line breaks vanish: {"1 2", "3"} gives "1", "2", "3".
std::vector<std::string> OutputWords(const std::vector<std::string> &lines) {
    std::vector<std::string> words;
    for (const std::string &line : lines)
        for (std::string &w : Words(line))
            words.push_back(std::move(w));
    return words;
}

std::string ComparisonText(const TComparison &c) {
    switch (c.Mode) {
    case cmExactLines:
        return "exact lines";
    case cmLetterCase:
        return "letter case ignored";
    case cmWhitespace:
        return "whitespace ignored";
    case cmTokens:
        return "tokens";
    case cmNumbers: {
        char buffer[64];
        if (c.Relative)
            std::snprintf(buffer, sizeof buffer, "numbers within %g%%", c.Tolerance * 100);
        else
            std::snprintf(buffer, sizeof buffer, "numbers within %g", c.Tolerance);
        return buffer;
    }
    }
    return "";
}

// Lower-cases, trims and turns each run of blanks into one space: "Numbers  within\t1 %" becomes
// "numbers within 1 %", whose amount "1 %" is relative with tolerance 0.01.
bool ParseComparison(const std::string &text, TComparison &comparison) {
    std::string t = LowerAscii(Trimmed(text));
    // Blanks inside the name count once.
    std::string name;
    for (char ch : t)
        if (!(IsBlank(ch) && !name.empty() && name.back() == ' '))
            name += IsBlank(ch) ? ' ' : ch;
    static const struct {
        const char *Name;
        TCompareMode Mode;
    } plain[] = {{"exact lines", cmExactLines},
                 {"letter case ignored", cmLetterCase},
                 {"whitespace ignored", cmWhitespace},
                 {"tokens", cmTokens}};
    for (const auto &p : plain)
        if (name == p.Name) {
            comparison = TComparison{p.Mode, 0, false};
            return true;
        }
    const std::string prefix = "numbers within ";
    if (!StartsWith(name, prefix.c_str()))
        return false;
    std::string amount = Trimmed(name.substr(prefix.size()));
    const bool relative = !amount.empty() && amount.back() == '%';
    if (relative)
        amount = Trimmed(amount.substr(0, amount.size() - 1));
    double tolerance = 0;
    // A negative amount is refused; 0 is allowed, and then only numerically equal words pass.
    if (!ParseNumber(amount, tolerance) || tolerance < 0)
        return false;
    comparison = TComparison{cmNumbers, relative ? tolerance / 100 : tolerance, relative};
    return true;
}

double TTestSuite::TotalPoints() const {
    return std::accumulate(Cases.begin(), Cases.end(), 0.0,
                           [](double sum, const TTestCase &c) { return sum + c.Points; });
}

// Splits the decoded text with the same cursor the reader uses, so index i + 1 is the reader's
// line number; each hidden case's lines from its header to its EndLine are dropped. The output is
// UTF-8 with LF breaks, whatever the input used, and `suite` must come from reading the same
// bytes.
std::string WithoutHiddenCases(const std::string &bytes, const TTestSuite &suite) {
    const std::vector<std::string> lines = SplitLines(DecodeText(bytes).Utf8);
    std::vector<bool> dropped(lines.size() + 1, false);
    for (const TTestCase &c : suite.Cases)
        if (c.Hidden)
            for (int l = c.Line; l <= c.EndLine && l <= static_cast<int>(lines.size()); ++l)
                dropped[static_cast<size_t>(l)] = true;
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!dropped[i + 1])
            out += lines[i] + "\n";
    return out;
}
