/*
 * Runs a growth experiment from the command line. It finds the case file (the one given, or one
 * named after the algorithm), reads and parses it, and picks the requested experiment. It then
 * runs the algorithm once for each size in order, printing one row of step counts per size, and
 * stops at the first size that does not finish. After the table it prints, for each measure,
 * either "constant" or its best-fitting curve with the relative error. Finally it writes the CSV
 * and SVG reports when their file names were given. Diagnostics go to stderr, and the returned
 * status tells usage errors, run errors and early ends apart.
 */
#include "cli_Growth.h"

#include <cstdio>
#include <filesystem>

#include "cli_GrowthSvg.h"
#include "cli_Language.h"
#include "cli_Runner.h"
#include "vlm_BoundedRead.h"
#include "vlm_Errors.h"
#include "vlm_GrowthExperiment.h"
#include "vlm_GrowthTable.h"

namespace {

// Why a size's run did not give counts, as the command line words it.
std::string EndText(const TGrowthPoint &p) {
    // A non-negative error code means a language error with a position was reported; it is checked
    // before End, so such a point is always worded by its error.
    if (p.ErrorCode >= 0)
        return "line " + std::to_string(p.ErrorLine) + ", column " + std::to_string(p.ErrorColumn) +
               ": error " + std::to_string(p.ErrorCode) + ": " + p.ErrorMessage;
    if (p.End == geTimeLimit) {
        char seconds[32];
        // %g drops trailing zeros, so a limit of 2.0 prints as "time limit (2 s)" and 0.5 as "time
        // limit (0.5 s)".
        std::snprintf(seconds, sizeof seconds, "%g", p.TimeLimit);
        return std::string("time limit (") + seconds + " s)";
    }
    if (p.End == geWaitsForInput)
        return "waits for input: the " + std::to_string(p.InputLines) +
               " lines for n = " + std::to_string(p.N) + " were not enough";
    // Any other kind of end falls back to the point's own reason text.
    return p.Reason;
}

void Print(std::FILE *out, const std::string &utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), out);
    std::fputc('\n', out);
    // Each line is flushed at once, so table rows appear as each size finishes and interleave in
    // order with messages on stderr.
    std::fflush(out);
}

// Right-aligns text in a column of `width`; longer text is returned whole, so a wide number pushes
// the row out rather than being cut. Padded("42", 8) gives six spaces, then "42".
std::string Padded(const std::string &text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Row(const TGrowthPoint &p) {
    char ms[32];
    // CPU time is shown in milliseconds with two decimals: 0.0123 s becomes "12.30".
    std::snprintf(ms, sizeof ms, "%.2f", p.Counts.CpuSeconds * 1000);
    const TStepCounts &c = p.Counts;
    // The widths 8, 12, 13, 10, 8, 8 and 10 must match the header printed in GrowthOfAlgorithm, or
    // the columns drift apart.
    return Padded(std::to_string(p.N), 8) + Padded(std::to_string(c.Commands), 12) +
           Padded(std::to_string(c.Comparisons), 13) + Padded(std::to_string(c.ElementAssignments), 10) +
           Padded(std::to_string(c.Reads), 8) + Padded(std::to_string(c.Writes), 8) + Padded(ms, 10);
}

bool WriteReport(const std::string &fileName, const std::string &text) {
    std::FILE *f = std::fopen(fileName.c_str(), "wb");
    if (!f) {
        Print(stderr, fileName + ": cannot write the file");
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose is checked as well as fwrite, since buffered bytes can still fail on close; either
    // failure gives the same message and false.
    if (std::fclose(f) != 0 || !written) {
        Print(stderr, fileName + ": cannot write the file");
        return false;
    }
    return true;
}

} // namespace

int GrowthOfAlgorithm(const TCliOptions &options, const std::string &fileName, const TArrayOfString &lines) {
    namespace fs = std::filesystem;
    // Without a tests option the case file is the algorithm's path with its extension replaced:
    // "sort.vlm" becomes "sort.tests".
    const std::string casesFile = options.TestsFile.empty()
                                      ? fs::path(fileName).replace_extension(".tests").string()
                                      : options.TestsFile;
    std::string bytes;
    const TReadOutcome outcome = ReadBoundedFile(casesFile, bytes);
    if (outcome != roRead) {
        std::string message = casesFile + ": cannot read the case file";
        // Only a file that is not regular or is too large gets the outcome's wording added; other
        // failures get the bare message.
        if (outcome == roNotRegular || outcome == roTooLarge)
            message += ": " + ReadOutcomeText(outcome);
        Print(stderr, message);
        return ceUsage;
    }
    std::vector<TGrowthExperiment> experiments;
    TTestFileError error;
    if (!ReadGrowthExperiments(bytes, experiments, error)) {
        Print(stderr, casesFile + ":" + std::to_string(error.Line) + ": " + error.Message);
        return ceUsage;
    }
    const TGrowthExperiment *experiment = FindGrowthExperiment(experiments, options.Experiment);
    if (!experiment) {
        Print(stderr, casesFile + (options.Experiment.empty()
                                       ? ": no growth experiment (a section \"+++ growth\")"
                                       : ": no growth experiment named \"" + options.Experiment + "\""));
        return ceUsage;
    }

    TGrowthSetup setup;
    setup.Lines = lines;
    setup.KeyWords.PseudoMode = options.PseudoMode;
    // The messages are reset on every call and are loaded from the language file only when one is
    // given, under the section "algAlgorithm".
    ResetErrorMessages();
    if (!options.LanguageFile.empty()) {
        if (!LoadLanguageWords(options.LanguageFile, setup.KeyWords))
            return ceUsage;
        LoadErrorMessages(options.LanguageFile, "algAlgorithm");
    }

    const std::string title = fs::path(fileName).filename().string() +
                              (experiment->Name.empty() ? std::string() : " (" + experiment->Name + ")");
    Print(stdout, "growth of " + title + ", " + casesFile + ":" + std::to_string(experiment->Line));
    Print(stdout, Padded("n", 8) + Padded("commands", 12) + Padded("comparisons", 13) +
                      Padded("elements", 10) + Padded("reads", 8) + Padded("writes", 8) +
                      Padded("CPU ms", 10));
    std::vector<TGrowthPoint> points;
    int status = ceOk;
    for (int n : experiment->Sizes) {
        TGrowthPoint p = RunGrowthPoint(setup, *experiment, n);
        if (p.End != geDone) {
            Print(stderr, fileName + ": n = " + std::to_string(n) + ": " + EndText(p));
            // A run error or a failed check gives ceError; any other early end (time limit,
            // waiting for input, other reasons) gives ceEndedEarly. The sizes that finished before
            // it are kept.
            status = p.End == geRunError || p.End == geCheckFailed ? ceError : ceEndedEarly;
            break;
        }
        Print(stdout, Row(p));
        points.push_back(p);
    }
    // The fit summary appears only when at least one size finished; a fit that is not Valid is
    // reported as needing three sizes.
    if (!points.empty()) {
        Print(stdout, "best fit (least relative error; log to base 2):");
        for (TGrowthMeasure m : GrowthMeasures) {
            std::string line = "  " + std::string(MeasureName(m));
            // Pads the name to column 24, or adds one space if it is already that long. "
            // commands" has 10 characters and gets 14 spaces.
            line += std::string(line.size() < 24 ? 24 - line.size() : 1, ' ');
            if (MeasureIsConstant(points, m)) {
                line += "constant";
            } else {
                const TGrowthFit fit = FitMeasure(points, m);
                char err[32];
                // The relative error is shown as a percentage with one decimal: 0.034 becomes
                // "3.4".
                std::snprintf(err, sizeof err, "%.1f", fit.Error * 100);
                line += fit.Valid ? FitText(fit) + "   (error " + err + " %)" : "no fit (needs three sizes)";
            }
            Print(stdout, line);
        }
    }
    // The reports are written even after an early stop, from the sizes that finished. A failed
    // write returns ceUsage in place of the run's status.
    if (!options.CsvFile.empty() && !WriteReport(options.CsvFile, GrowthCsv(points)))
        return ceUsage;
    if (!options.SvgFile.empty() &&
        !WriteReport(options.SvgFile, GrowthSvg(points, title, options.LogScale ? gsLogarithmic : gsLinear)))
        return ceUsage;
    return status;
}
