/*
 * Turns a checked algorithm into a program for the chosen target. The keywords are loaded as for
 * the check, and the export runs on Windows-1250 core text with the file's stem as title. The
 * result goes back to UTF-8 with the saved placeholders restored. The program is written to stdout
 * or the output file, warnings follow on stderr, and the exit status tells whether the export is
 * faithful.
 */
#include "cli_Export.h"

#include <cstdio>

#include "cli_Language.h"
#include "cli_Runner.h"
#include "vlm_Encoding.h"
#include "vlm_Export.h"

namespace {

void PrintError(const std::string &text) {
    std::fputs((text + "\n").c_str(), stderr);
}

// The program's title: the file's name without its folder and extension.
std::string TitleOf(const std::string &fileName) {
    // With no '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string name = fileName.substr(fileName.find_last_of('/') + 1);
    const size_t dot = name.rfind('.');
    // A leading dot is not taken as an extension: ".vlm" stays whole, and "a.b.vlm" gives "a.b".
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

int ExportProgram(const TCliOptions &options, const std::string &fileName, const std::string &coreText,
                  const std::vector<char32_t> &placeholders) {
    TKeyWords keyWords;
    keyWords.PseudoMode = options.PseudoMode;
    if (!options.LanguageFile.empty() && !LoadLanguageWords(options.LanguageFile, keyWords))
        return ceUsage;
    TExportOptions exportOptions;
    ExportTargetOf(options.ExportTo, exportOptions.Target);
    exportOptions.Seeded = options.Seed.has_value();
    // Seeded tells whether a seed was given; without one, Seed holds 0.
    exportOptions.Seed = options.Seed.value_or(0);
    // Converted to Windows-1250, the encoding the export works in.
    exportOptions.Title = Utf8ToCp1250(TitleOf(fileName));
    const TExportResult result = ExportAlgorithm(coreText, keyWords, exportOptions);
    // Placeholders stand only in comments and literals, which keep their order.
    const std::string program = Cp1250ToUtf8(result.Text, placeholders);

    std::FILE *out = stdout;
    if (!options.OutputFile.empty()) {
        out = std::fopen(options.OutputFile.c_str(), "wb");
        if (!out) {
            PrintError(options.OutputFile + ": cannot write the file");
            return ceUsage;
        }
    }
    std::fwrite(program.data(), 1, program.size(), out);
    if (out != stdout) {
        // The error flag is read before fclose, since the stream cannot be asked after it is
        // closed. A failure in either is reported.
        const bool failed = std::ferror(out) != 0;
        if (std::fclose(out) != 0 || failed) {
            PrintError(options.OutputFile + ": cannot write the file");
            return ceUsage;
        }
    }
    // Printed after the program is written; any warning makes the result unfaithful.
    for (const TExportWarning &w : result.Warnings)
        PrintError(fileName + ":" + std::to_string(w.Line) + ": warning: " + Cp1250ToUtf8(w.Text));
    return result.Faithful() ? ceOk : ceUnfaithful;
}
