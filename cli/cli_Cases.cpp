#include "cli_Cases.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "vlm_Errors.h"

namespace {

void PrintError(const std::string &utf8) {
    std::fprintf(stderr, "%s\n", utf8.c_str());
}

} // namespace

bool ReadCaseFile(const std::string &fileName, TTestSuite &suite) {
    std::error_code ec;
    std::ifstream in(fileName, std::ios::binary);
    if (std::filesystem::is_directory(fileName, ec) || !in) {
        PrintError(fileName + ": cannot read the case file");
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    TTestFileError error;
    if (!ReadTestCases(bytes.str(), suite, error)) {
        PrintError(fileName + ":" + std::to_string(error.Line) + ": " + error.Message);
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
