// The reader walks the whole case file, skipping everything outside "+++" sections (the cases
// are ReadTestCases' business), and stops at the first fault with its line.

#include "vlm_GrowthExperiment.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <set>

#include "vlm_Encoding.h"

namespace {

// Breaks at CR LF, a lone CR or a lone LF, each counting once, and keeps empty lines in between; a
// last line without a break is kept unless empty, so "a", CR LF, LF, "b", LF gives "a", "" and
// "b".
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

std::string Trimmed(const std::string &s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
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

// True only when from_chars reads the whole text: a leading '-' is allowed, while a '+', blanks, a
// trailing letter or a value beyond long long fail, and so does empty text.
bool WholeNumber(const std::string &text, long long &value) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool Size(const std::string &text, int &n) {
    long long v = 0;
    if (!WholeNumber(text, v) || v < 1 || v > MaxGrowthSize)
        return false;
    n = static_cast<int>(v);
    return true;
}

// "A..B" with A <= B.
bool Range(const std::string &text, long long &low, long long &high) {
    // Splits at the first "..", trimming both sides, so "5 .. 9" and "-3..-1" pass while "1..2..3"
    // fails on its right side.
    const size_t dots = text.find("..");
    return dots != std::string::npos && WholeNumber(Trimmed(text.substr(0, dots)), low) &&
           WholeNumber(Trimmed(text.substr(dots + 2)), high) && low <= high;
}

// The keyword is matched in lower case, while its argument is read from the original text.
bool ParseItem(const std::string &raw, TGrowthItem &item, std::string &message) {
    const std::string text = Trimmed(raw);
    const std::string lower = LowerAscii(text);
    const size_t blank = lower.find_first_of(" \t");
    const std::string word = lower.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : Trimmed(text.substr(blank));
    // The reset restores the defaults, so a bare "random" draws from 1 to 1000.
    item = TGrowthItem();
    // "n" is tested before numbers; an empty item, as from "n,,5" or a trailing comma, matches
    // nothing and reaches the error branch.
    if (word == "n" && rest.empty()) {
        item.Kind = giSize;
    } else if (WholeNumber(text, item.Number)) {
        item.Kind = giNumber;
    } else if ((word == "sorted" || word == "reversed") && rest.empty()) {
        item.Kind = word == "sorted" ? giSorted : giReversed;
    } else if (word == "equal" && (rest.empty() || WholeNumber(rest, item.Number))) {
        item.Kind = giEqual;
        if (rest.empty())
            item.Number = 1;
    } else if (word == "random" && (rest.empty() || Range(rest, item.Low, item.High))) {
        item.Kind = giRandom;
    } else {
        message = "unknown input item \"" + text +
                  "\" (use n, a whole number, sorted, reversed, equal [K] or random [A..B])";
        return false;
    }
    return true;
}

} // namespace

// One pass over the lines: "+++" opens an experiment, settings fill it, and "--- input N" starts a
// written part that takes lines verbatim. The next "===", "+++" or the file's end hands the
// section to finish for its checks.
bool ReadGrowthExperiments(const std::string &bytes, std::vector<TGrowthExperiment> &experiments,
                           TTestFileError &error) {
    experiments.clear();
    // Bytes are decoded to UTF-8 first; a fault's line number is the index plus one.
    const std::vector<std::string> lines = SplitLines(DecodeText(bytes).Utf8);
    bool inSection = false;
    // Points into the current experiment's last written part; finish resets it, and each new part
    // takes it again right after its emplace_back.
    std::vector<std::string> *written = nullptr; // the written part being read
    // The line of this section's "sizes:" setting, 0 while there is none; it flags a second one
    // and places the missing-input fault.
    int sizesLine = 0;
    std::set<std::string> names;
    std::set<int> sizes;

    // Clears the experiments so a caller never sees a partial list, and returns false so callers
    // can return it directly.
    auto fail = [&](int line, const std::string &message) {
        error.Line = line;
        error.Message = message;
        experiments.clear();
        return false;
    };
    // Completes the last experiment; false with the fault set.
    auto finish = [&]() {
        if (!inSection)
            return true;
        inSection = false;
        written = nullptr;
        TGrowthExperiment &e = experiments.back();
        // Trailing empty lines of a written part are dropped, so the blank line before the next
        // header is not input; each written size joins the sizes.
        for (auto &[n, part] : e.Written) {
            while (!part.empty() && part.back().empty())
                part.pop_back();
            sizes.insert(n);
        }
        if (sizes.empty())
            return fail(e.Line,
                        "the experiment has no sizes (add a line such as \"sizes: 10, 20, 50, 100\")");
        // With "sizes: 10, 20" and only "--- input 10", size 20 fails here unless "input:" was
        // given.
        for (int n : sizes) {
            const bool isWritten =
                std::any_of(e.Written.begin(), e.Written.end(), [n](const auto &w) { return w.first == n; });
            if (!isWritten && !e.HasItems)
                return fail(sizesLine ? sizesLine : e.Line,
                            "size " + std::to_string(n) +
                                " has no input (add \"input: ...\" or \"--- input " + std::to_string(n) +
                                "\")");
        }
        e.Sizes.assign(sizes.begin(), sizes.end());
        return true;
    };

    for (size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        const std::string &text = lines[i];
        // Tested before anything else, so a "+++" line closes a section even from inside a written
        // part.
        if (StartsWith(text, "+++")) {
            if (!finish())
                return false;
            const std::string header = Trimmed(text.substr(3));
            const std::string lower = LowerAscii(header);
            // The word must stand alone or be followed by a blank or tab, so "+++ growthx" is
            // refused.
            if (lower != "growth" && !StartsWith(lower, "growth ") && !StartsWith(lower, "growth\t"))
                return fail(lineNo, "unknown section \"" + Trimmed(text) + "\" (use \"+++ growth NAME\")");
            // LowerAscii keeps the length, so dropping six characters from the original header
            // removes exactly "growth". Names are compared in ASCII lower case, and two unnamed
            // sections collide too.
            const std::string name = Trimmed(header.substr(6));
            if (!names.insert(LowerAscii(name)).second)
                return fail(lineNo, name.empty() ? "a second experiment without a name"
                                                 : "a second experiment named \"" + name + "\"");
            experiments.emplace_back();
            experiments.back().Name = name;
            experiments.back().Line = lineNo;
            inSection = true;
            sizesLine = 0;
            sizes.clear();
            continue;
        }
        // Outside a section the case lines are passed over unchecked.
        if (!inSection)
            continue;
        if (StartsWith(text, "===")) {
            if (!finish())
                return false;
            continue;
        }
        TGrowthExperiment &e = experiments.back();
        if (StartsWith(text, "---")) {
            const std::string part = Trimmed(text.substr(3));
            int n = 0;
            // "input" is matched in any case, and the size may follow with or without a blank, so
            // "--- INPUT 3" and "--- input3" both give 3.
            if (LowerAscii(part.substr(0, 5)) != "input" || !Size(Trimmed(part.substr(5)), n))
                return fail(lineNo, "expected \"--- input N\" with a size N from 1 to " +
                                        std::to_string(MaxGrowthSize) + ", not \"" + Trimmed(text) + "\"");
            for (const auto &w : e.Written)
                if (w.first == n)
                    return fail(lineNo, "a second \"--- input " + std::to_string(n) + "\"");
            e.Written.emplace_back(n, std::vector<std::string>());
            written = &e.Written.back().second;
            continue;
        }
        // Inside a written part every line is kept as is, including blank, '#' or colon lines; a
        // leading backslash is dropped, so a line "\---" gives "---".
        if (written) {
            written->push_back(!text.empty() && text[0] == '\\' ? text.substr(1) : text);
            continue;
        }
        // Blank lines, and lines whose very first character is '#', are skipped only among the
        // settings.
        if (Trimmed(text).empty() || text[0] == '#')
            continue;
        // The key ends at the first colon, so the value may hold further colons.
        const size_t colon = text.find(':');
        if (colon == std::string::npos)
            return fail(lineNo,
                        "expected a setting (sizes, input, seed, time limit) or \"--- input N\", not \"" +
                            Trimmed(text) + "\"");
        const std::string key = LowerAscii(Trimmed(text.substr(0, colon)));
        const std::string value = Trimmed(text.substr(colon + 1));
        if (key == "sizes") {
            if (sizesLine)
                return fail(lineNo, "a second \"sizes:\" line");
            sizesLine = lineNo;
            std::string list = value;
            // Commas become blanks, so "10,20 50" and "10, 20, 50" both give three sizes.
            std::replace(list.begin(), list.end(), ',', ' ');
            size_t p = 0;
            while ((p = list.find_first_not_of(" \t", p)) != std::string::npos) {
                const size_t q = std::min(list.find_first_of(" \t", p), list.size());
                const std::string word = list.substr(p, q - p);
                int n = 0;
                if (!Size(word, n))
                    return fail(lineNo, "a size must be a whole number from 1 to " +
                                            std::to_string(MaxGrowthSize) + ", not \"" + word + "\"");
                if (!sizes.insert(n).second)
                    return fail(lineNo, "size " + word + " is named twice");
                p = q;
            }
            if (sizes.empty())
                return fail(lineNo, "\"sizes:\" names no size");
        } else if (key == "input") {
            if (e.HasItems)
                return fail(lineNo, "a second \"input:\" line");
            size_t p = 0;
            for (;;) {
                // Every comma ends an item, so no item can contain one.
                const size_t q = value.find(',', p);
                TGrowthItem item;
                std::string message;
                if (!ParseItem(value.substr(p, q == std::string::npos ? std::string::npos : q - p), item,
                               message))
                    return fail(lineNo, message);
                e.Items.push_back(item);
                if (q == std::string::npos)
                    break;
                p = q + 1;
            }
            // Set only after every item parsed; on a failed line fail discards the whole list
            // anyway.
            e.HasItems = true;
        } else if (key == "seed") {
            long long seed = 0;
            // Keeps the value within 32 bits before the cast to unsigned.
            if (!WholeNumber(value, seed) || seed < 0 || seed > 0xFFFFFFFFll)
                return fail(lineNo, "seed must be a non-negative whole number, not \"" + value + "\"");
            e.Seed = static_cast<unsigned>(seed);
        } else if (key == "time limit") {
            std::string v = value;
            // The trailing s is optional, with or without a blank, so "2.5s", "2.5 s" and "10" are
            // all accepted.
            if (!v.empty() && (v.back() == 's' || v.back() == 'S'))
                v = Trimmed(v.substr(0, v.size() - 1));
            double seconds = 0;
            const char *end = v.data() + v.size();
            auto [ptr, ec] = std::from_chars(v.data(), end, seconds);
            // The negated comparison also refuses "nan", which from_chars can read, while "inf"
            // fails the upper bound.
            if (v.empty() || ec != std::errc() || ptr != end || !(seconds > 0) || seconds > MaxTimeLimit)
                return fail(lineNo,
                            "time limit must be a number of seconds above 0 and at most 3600, not \"" +
                                value + "\"");
            e.TimeLimit = seconds;
        } else {
            return fail(lineNo, "unknown setting \"" + Trimmed(text.substr(0, colon)) +
                                    "\" (known: sizes, input, seed, time limit)");
        }
    }
    // Closes the last section at the file's end; a file without "+++" gives true and no
    // experiments.
    return finish();
}

// A size with a written part gets those lines verbatim; otherwise the items expand in order, each
// appending its lines.
std::vector<std::string> GrowthInput(const TGrowthExperiment &experiment, int n) {
    for (const auto &[size, lines] : experiment.Written)
        if (size == n)
            return lines;
    std::vector<std::string> lines;
    // A fixed generator and our own mapping onto the range: the same numbers on every machine.
    std::mt19937_64 random(experiment.Seed);
    for (const TGrowthItem &item : experiment.Items) {
        switch (item.Kind) {
        case giSize:
            lines.push_back(std::to_string(n));
            break;
        case giNumber:
            lines.push_back(std::to_string(item.Number));
            break;
        case giSorted:
            for (int i = 1; i <= n; ++i)
                lines.push_back(std::to_string(i));
            break;
        case giReversed:
            for (int i = n; i >= 1; --i)
                lines.push_back(std::to_string(i));
            break;
        case giEqual:
            // n copies of the item's value: "equal 7" with n = 3 gives 7, 7, 7.
            lines.insert(lines.end(), static_cast<size_t>(n), std::to_string(item.Number));
            break;
        case giRandom: {
            const unsigned long long span = static_cast<unsigned long long>(item.High - item.Low) + 1;
            for (int i = 0; i < n; ++i) {
                const unsigned long long r = span == 0 ? random() : random() % span;
                lines.push_back(
                    std::to_string(static_cast<long long>(static_cast<unsigned long long>(item.Low) + r)));
            }
            break;
        }
        }
    }
    return lines;
}

// Names match in ASCII lower case; the pointer stays valid only while the vector is left
// unchanged.
const TGrowthExperiment *FindGrowthExperiment(const std::vector<TGrowthExperiment> &experiments,
                                              const std::string &name) {
    if (name.empty())
        return experiments.empty() ? nullptr : &experiments.front();
    for (const TGrowthExperiment &e : experiments)
        if (LowerAscii(e.Name) == LowerAscii(name))
            return &e;
    return nullptr;
}
