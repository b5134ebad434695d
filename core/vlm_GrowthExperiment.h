#pragma once
// A growth experiment: the sizes n an algorithm is run for and, for each n, the lines its read
// commands get. It stands in the algorithm's case file (NAME.tests) as a section of its own,
// before, between or after the cases:
//
//     +++ growth reversed          (a section; the name after "growth" is optional, unique)
//     sizes: 10, 20, 50, 100, 200, 500
//     input: n, reversed           (what the reads get for each n, item by item)
//     seed: 7                      (random inputs and the algorithm's random; default 1)
//     time limit: 10               (seconds per size; default 10)
//     --- input 3                  (the lines for n = 3 written out instead)
//     3
//     2
//     1
//
// The items of "input:", separated by commas, each give lines: "n" the size itself; a whole
// number that very line; "sorted" the numbers 1 to n; "reversed" n down to 1; "equal" (or
// "equal K") n lines of 1 (or K); "random" (or "random A..B") n whole numbers drawn from 1 to
// 1000 (or A to B) with the section's seed. A size written out takes its lines from its own
// part; every other size needs "input:". The section ends at the next "===" or "+++" line;
// inside a written part a line that starts with "\" loses it, as in the cases.

#include <string>
#include <vector>

#include "vlm_TestCases.h"

enum TGrowthItemKind : unsigned char { giSize, giNumber, giSorted, giReversed, giEqual, giRandom };

struct TGrowthItem {
    TGrowthItemKind Kind = giSize;
    long long Number = 0;           // giNumber: the line; giEqual: the value
    long long Low = 1, High = 1000; // giRandom
};

struct TGrowthExperiment {
    std::string Name;       // UTF-8; may be empty
    int Line = 0;           // of its "+++" header
    std::vector<int> Sizes; // ascending, each once
    std::vector<TGrowthItem> Items;
    bool HasItems = false;
    std::vector<std::pair<int, std::vector<std::string>>> Written; // n and its lines (UTF-8)
    unsigned Seed = 1;
    double TimeLimit = 10.0;
};

constexpr int MaxGrowthSize = 10000000;

// The experiments of a case file's bytes, in file order (none when it has no "+++" section).
// False with the first fault and its line when a section is wrong.
bool ReadGrowthExperiments(const std::string &bytes, std::vector<TGrowthExperiment> &experiments,
                           TTestFileError &error);

// The lines the reads get for size n (UTF-8); the same every time for the same experiment.
std::vector<std::string> GrowthInput(const TGrowthExperiment &experiment, int n);

// The experiment of that name; the first one for an empty name; null when there is none.
const TGrowthExperiment *FindGrowthExperiment(const std::vector<TGrowthExperiment> &experiments,
                                              const std::string &name);
