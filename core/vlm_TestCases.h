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
// matter" or "ignored" (the default), "seed: N" (fixed numbers from random). Inside input and
// expected output every line is taken as it stands, except that empty lines at the end of a
// part are dropped (so cases can be set apart by blank lines) and a line that starts with "\"
// loses that one backslash: "\--- input" is the line "--- input", a lone "\" an empty line
// that is kept.

#include <optional>
#include <string>
#include <vector>

#include "vlm_MemoryBound.h"

struct TTestCase {
    std::string Name;                  // UTF-8, unique within its file
    std::vector<std::string> Input;    // UTF-8, one line per read
    std::vector<std::string> Expected; // UTF-8, one line per written line
    double TimeLimit = 5.0;            // seconds of wall-clock time
    bool BlanksMatter = false;         // false: blanks and tabs at line ends are not compared
    std::optional<unsigned> Seed;      // for random
    int Line = 0;                      // the line of the case's "===" header
};

struct TTestSuite {
    std::vector<TTestCase> Cases;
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

// True when `got` is `expected` under the case's blank rule.
bool SameOutputLine(const std::string &expected, const std::string &got, bool blanksMatter);
