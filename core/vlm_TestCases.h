#pragma once
// The test cases a teacher writes beside an algorithm (NAME.tests beside NAME.vlm), and their
// one reader. The format, written by hand in any editor (UTF-8 or Windows-1250, any line
// breaks):
//
//     # A line that starts with "#" outside input and expected output is a comment.
//     time limit: 2            (seconds; settings before the first case apply to every case)
//     === two numbers          (a case and its name; "=" signs after the name are dropped)
//     blanks at line ends: matter
//     --- input                (one line per read command)
//     4
//     3
//     --- expected             (one line per written line)
//     7
//
// Settings: "time limit: SECONDS" (a positive number, "s" may follow), "blanks at line ends:
// matter" or "ignored" (the default), "seed: N" (fixed numbers from random), "points: N" (a
// number of at least 0, default 1), "hidden: yes" or "no" (a hidden case is left out of the
// student copy, and students see only its name and whether it passed), and "compare: MODE"
// (how output lines are compared, see TCompareMode). Inside input and
// expected output every line is taken as it stands, except that empty lines at the end of a
// part are dropped (so cases can be set apart by blank lines) and a line that starts with "\"
// loses that one backslash: "\--- input" is the line "--- input", a lone "\" an empty line
// that is kept. A line that starts with "+++" opens a growth experiment
// (vlm_GrowthExperiment.h), which this reader skips up to the next "===" line.

#include <optional>
#include <string>
#include <vector>

#include "vlm_MemoryBound.h"
// How a case's output is compared with what it expects. Every mode ignores blanks at line
// ends and empty lines at the end of the output, unless "blanks at line ends: matter".
enum TCompareMode {
    cmExactLines, // "exact lines": line by line, as written
    cmNumbers,    // "numbers within 0.001" or "numbers within 1%": numbers in a line may
                  // differ by that much, every other word must be the same
    cmLetterCase, // "letter case ignored"
    cmWhitespace, // "whitespace ignored": blanks and tabs inside lines do not count
    cmTokens      // "tokens": the words of the whole output, wherever its lines break
};

struct TComparison {
    TCompareMode Mode = cmExactLines;
    double Tolerance = 0;  // cmNumbers: the largest difference allowed
    bool Relative = false; // cmNumbers: Tolerance is a share of the larger number
};

// The mode as the case file writes it ("numbers within 1%"), and back; false for an unknown one.
std::string ComparisonText(const TComparison &comparison);
bool ParseComparison(const std::string &text, TComparison &comparison);

struct TTestCase {
    std::string Name;                  // UTF-8, unique within its file
    std::vector<std::string> Input;    // UTF-8, one line per read
    std::vector<std::string> Expected; // UTF-8, one line per written line
    double TimeLimit = 5.0;            // seconds of wall-clock time
    bool BlanksMatter = false;         // false: blanks and tabs at line ends are not compared
    std::optional<unsigned> Seed;      // for random
    double Points = 1;                 // what passing it is worth
    bool Hidden = false;               // left out of the student copy
    TComparison Compare;
    int Line = 0;    // the line of the case's "===" header
    int EndLine = 0; // its last line (before the next case's header)
};

struct TTestSuite {
    std::vector<TTestCase> Cases;
    double TotalPoints() const;
};

// Why a file is not a valid case file, and where.
struct TTestFileError {
    int Line = 0;        // counted from 1
    std::string Message; // English, UTF-8
};

constexpr double MaxTimeLimit = 3600.0;

// Reads a case file's bytes. On success fills `suite` and returns true; on a broken file
// returns false with the first fault in `error`, and so on cases whose lines would take more
// than `memoryLimit` (the bound of a run, vlm_MemoryBound.h), at the line where they would.
bool ReadTestCases(const std::string &bytes, TTestSuite &suite, TTestFileError &error,
                   size_t memoryLimit = DefaultMemoryLimit);

// True when `got` is `expected` under the case's blank rule (and exact lines).
bool SameOutputLine(const std::string &expected, const std::string &got, bool blanksMatter);
// True when `got` is `expected` under the case's blank rule and comparison (not cmTokens, which
// compares the whole output).
bool SameOutputLine(const TTestCase &c, const std::string &expected, const std::string &got);

// The words (runs of other characters than blanks and tabs) of every line, in order.
std::vector<std::string> OutputWords(const std::vector<std::string> &lines);

// The case file's text again without its hidden cases: everything else, comments and
// settings included, is kept as written. The student copy of a case file.
std::string WithoutHiddenCases(const std::string &bytes, const TTestSuite &suite);
