#include "cli_Cases.h"

#include <cstdio>

#include "cli_Output.h"
#include "vlm_BoundedRead.h"
#include "vlm_Errors.h"

namespace {

void PrintError(const std::string &utf8) {
    std::fprintf(stderr, "%s\n", utf8.c_str());
}

} // namespace

bool ReadCaseFile(const std::string &fileName, TTestSuite &suite) {
    std::string bytes;
    const TReadOutcome outcome = ReadBoundedFile(fileName, bytes);
    if (outcome != roRead) {
        PrintError(ShownFileName(fileName) + ": cannot read the case file: " + ReadOutcomeText(outcome));
        return false;
    }
    TTestFileError error;
    if (!ReadTestCases(bytes, suite, error)) {
        PrintError(ShownFileName(fileName) + ":" + std::to_string(error.Line) + ": " + error.Message);
        return false;
    }
    return true;
}

std::vector<std::string> ChildRunOptions(const TCliOptions &options) {
    std::vector<std::string> args;
    if (options.VocabularyGiven)
        args.push_back(options.PseudoMode ? "--pseudo" : "--code");
    ResetErrorMessages();
    if (!options.LanguageFile.empty()) {
        args.insert(args.end(), {"--language", options.LanguageFile});
        LoadErrorMessages(options.LanguageFile, "algAlgorithm");
    }
    return args;
}
