// The reader walks the file line by line with a small state: before the first case (settings
// for every case), in a case's settings, or inside one of its two parts. Every fault stops
// the reading with the line it was found on; nothing is guessed.

#include "vlm_TestCases.h"

#include <charconv>
#include <set>

#include "vlm_Encoding.h"

namespace {

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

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
};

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
        unsigned seed = 0;
        const char *end = value.data() + value.size();
        auto [ptr, ec] = std::from_chars(value.data(), end, seed);
        if (ec != std::errc() || ptr != end || value.empty()) {
            message = "seed must be a non-negative whole number, not \"" + value + "\"";
            return false;
        }
        settings.Seed = seed;
    } else {
        message = "unknown setting \"" + Trimmed(line.substr(0, colon)) +
                  "\" (known: time limit, blanks at line ends, seed)";
        return false;
    }
    return true;
}

// A content line as the case means it: one leading backslash removed.
std::string ContentLine(const std::string &line) {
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

bool ReadTestCases(const std::string &bytes, TTestSuite &suite, TTestFileError &error) {
    suite = TTestSuite();
    const std::vector<std::string> lines = SplitLines(DecodeText(bytes).Utf8);

    TSettings fileSettings, caseSettings;
    bool inCase = false, hasInput = false, hasExpected = false;
    bool inGrowth = false; // inside a growth experiment (vlm_GrowthExperiment.h), read elsewhere
    TPart part = tpNone;
    TTestCase current;
    std::vector<bool> inputEscaped, expectedEscaped;
    std::set<std::string> names;

    auto fail = [&](int line, const std::string &message) {
        error.Line = line;
        error.Message = message;
        suite = TTestSuite();
        return false;
    };
    auto finishCase = [&]() {
        if (!hasExpected)
            return false;
        DropTrailingEmptyLines(current.Input, inputEscaped);
        DropTrailingEmptyLines(current.Expected, expectedEscaped);
        current.TimeLimit = caseSettings.TimeLimit;
        current.BlanksMatter = caseSettings.BlanksMatter;
        current.Seed = caseSettings.Seed;
        suite.Cases.push_back(current);
        return true;
    };
    auto missingExpected = [&]() {
        return fail(current.Line, "case \"" + current.Name + "\" has no \"--- expected\" part");
    };

    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        const std::string &text = lines[i];

        if (StartsWith(text, "+++")) {
            if (inCase && !finishCase())
                return missingExpected();
            inCase = false;
            inGrowth = true;
            part = tpNone;
            continue;
        }
        if (StartsWith(text, "===")) {
            inGrowth = false;
            if (inCase && !finishCase())
                return missingExpected();
            size_t end = text.size();
            while (end > 3 && (text[end - 1] == '=' || IsBlank(text[end - 1])))
                --end;
            const std::string name = Trimmed(text.substr(3, end - 3));
            if (name.empty())
                return fail(lineNo, "a case needs a name after \"===\"");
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
        if (part == tpInput || part == tpExpected) {
            auto &target = part == tpInput ? current.Input : current.Expected;
            auto &escaped = part == tpInput ? inputEscaped : expectedEscaped;
            target.push_back(ContentLine(text));
            escaped.push_back(!text.empty() && text[0] == '\\');
            continue;
        }
        // Settings, comments and blank lines: before the first case or before a case's parts.
        if (Trimmed(text).empty() || text[0] == '#')
            continue;
        std::string message;
        if (!ApplySetting(text, inCase ? caseSettings : fileSettings, message))
            return fail(lineNo, message);
    }
    if (suite.Cases.empty() && !inCase)
        return fail(lines.empty() ? 1 : static_cast<int>(lines.size()),
                    "no case in the file (a case starts with \"=== NAME\")");
    if (inCase && !finishCase())
        return missingExpected();
    return true;
}

bool SameOutputLine(const std::string &expected, const std::string &got, bool blanksMatter) {
    return blanksMatter ? expected == got : TrimmedRight(expected) == TrimmedRight(got);
}
