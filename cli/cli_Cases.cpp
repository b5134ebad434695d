#include "cli_Cases.h"

#include <cstdio>

#include "cli_Files.h"
#include "cli_Output.h"
#include "cli_Runner.h"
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

int WriteStudentCopy(const TCliOptions &options) {
    const std::string &in = options.Operands[0], &out = options.OutputFile;
    TTestSuite suite;
    if (!ReadCaseFile(in, suite))
        return ceUsage;
    if (!CheckOutputs({out}, {in}))
        return ceUsage;
    size_t visible = 0;
    for (const TTestCase &c : suite.Cases)
        visible += c.Hidden ? 0 : 1;
    if (visible == 0) {
        PrintError(in + ": every case is hidden; a student copy would hold none");
        return ceUsage;
    }
    std::string bytes;
    ReadBoundedFile(in, bytes);
    if (!WriteFileAtomically(out, WithoutHiddenCases(bytes, suite)))
        return ceUsage;
    std::printf("%zu of %zu cases written, %zu hidden left out\n", visible, suite.Cases.size(),
                suite.Cases.size() - visible);
    return ceOk;
}
