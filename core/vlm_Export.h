#pragma once
// Export of a checked algorithm to Python, Pascal or C: the same steps, the same output. The
// writers keep the language's meaning where the targets differ (real and integer division,
// the signs of div and mod, texts that become numbers when stored, 15 significant digits,
// texts indexed from 1, sparse arrays, for-loop bounds evaluated once, reads that recognise
// numbers, random, sleep); a small helper stands in the program only where a construct has
// no direct equivalent, each one named in a comment. Where an algorithm uses something a
// target cannot give faithfully, the result carries a warning, at the top of the file and at
// the place, and the export is not to be taken as equivalent (the CLI exits with 4).

#include <string>
#include <vector>

#include "vlm_KeyWords.h"

enum TExportTarget { etPython, etPascal, etC };

struct TExportOptions {
    TExportTarget Target = etPython;
    // With a seed, `random` gives the numbers of `velmora-cli run --seed Seed`; without, the
    // program seeds its generator from the clock, as a run does.
    bool Seeded = false;
    unsigned Seed = 0;
    // The name of the program (Pascal's program line, the comment at the top); Windows-1250.
    std::string Title = "algorithm";
};

struct TExportWarning {
    int Line = 0;     // of the algorithm; 0 for the whole algorithm
    std::string Text; // English, Windows-1250
};

struct TExportResult {
    std::string Text; // the program, Windows-1250 like every core text, lines ending in LF
    std::vector<TExportWarning> Warnings;
    bool Faithful() const { return Warnings.empty(); }
};

// The target of a name ("python", "pascal", "c"); false for any other.
bool ExportTargetOf(const std::string &name, TExportTarget &target);
// The extension of the target's source files, with its dot.
std::string ExportExtension(TExportTarget target);

// `text` must have passed a check with `keyWords` (in the same mode).
TExportResult ExportAlgorithm(const std::string &text, const TKeyWords &keyWords,
                              const TExportOptions &options);
