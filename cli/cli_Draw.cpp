// The picture is made of what the check read: an algorithm that fails its check is reported
// as `check` reports it, and no picture is written. The file is written beside its final
// name and renamed into place, so a failed write never leaves half a picture in place of an
// older one.

#include "cli_Draw.h"

#include <cstdio>

#include "cli_Language.h"
#include "cli_Runner.h"
#include "vlm_Algorithm.h"
#include "vlm_CheckedCommands.h"
#include "vlm_DrawingSvg.h"
#include "vlm_Encoding.h"
#include "vlm_Errors.h"
#include "vlm_Exceptions.h"

namespace {

void PrintLine(std::FILE *out, const std::string &utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), out);
    std::fputc('\n', out);
}

bool WriteFile(const std::string &fileName, const std::string &bytes) {
    const std::string temporary = fileName + ".part";
    std::FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (written && closed && std::rename(temporary.c_str(), fileName.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

} // namespace

int DrawAlgorithm(const TCliOptions &options, const std::string &fileName, const TArrayOfString &lines) {
    TAlgorithm algorithm;
    algorithm.Algoritmus = lines;
    algorithm.KeyWords().PseudoMode = options.PseudoMode;
    if (!options.LanguageFile.empty()) {
        if (!LoadLanguageWords(options.LanguageFile, algorithm.KeyWords()))
            return ceUsage;
        algorithm.LoadErrorTexts(options.LanguageFile);
    }
    int errors = 0;
    algorithm.OnCompileError = [&](TAlgorithm &, const std::string &msg, int code, int line, int column) {
        ++errors;
        PrintLine(stderr, fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error " +
                              std::to_string(code) + ": " + Cp1250ToUtf8(msg));
    };
    algorithm.SetMode(mdControl);
    try {
        algorithm.Execute();
    } catch (const ECatalogueError &) {
        // Error 0 (no text at all): its event was printed.
    } catch (const std::exception &e) {
        if (errors == 0) {
            PrintLine(stderr, fileName + ": check ended: " + e.what());
            return ceEndedEarly;
        }
    }
    if (errors > 0)
        return ceError;
    const auto checked = algorithm.CheckedCommands();
    if (!checked) {
        PrintLine(stderr, fileName + ": check ended: " + Cp1250ToUtf8(algorithm.LastFailure()));
        return ceEndedEarly;
    }
    if (checked->Extent == teTooLarge) {
        PrintLine(stderr, fileName + ": the algorithm is too long to draw");
        return ceEndedEarly;
    }
    const std::string svg = DrawingToSvg(LayOutDrawing(*checked, options.Drawing));
    if (options.OutputFile.empty()) {
        std::fwrite(svg.data(), 1, svg.size(), stdout);
        return ceOk;
    }
    if (!WriteFile(options.OutputFile, svg)) {
        PrintLine(stderr, options.OutputFile + ": cannot write the file");
        return ceUsage;
    }
    return ceOk;
}
