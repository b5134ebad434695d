// velmora-cli: the entry, reading the algorithm file, and the commands that need no run
// (format, translate, ini). Checking and running live in cli_Runner.

#include <cstdio>
#include <iostream>

#include "cli_Cases.h"
#include "cli_ChildWorker.h"
#include "cli_Draw.h"
#include "cli_Export.h"
#include "cli_Grade.h"
#include "cli_Growth.h"
#include "cli_Language.h"
#include "cli_Options.h"
#include "cli_Output.h"
#include "cli_Runner.h"
#include "cli_Signals.h"
#include "cli_Similar.h"
#include "cli_Test.h"
#include "vlm_BoundedRead.h"
#include "vlm_Encoding.h"
#include "vlm_Errors.h"
#include "vlm_Ini.h"
#include "vlm_KeyWords.h"
#include "vlm_Translate.h"
#include "vlm_Utils.h"
#include "vlm_Vocabulary.h"

namespace {

void PrintLine(std::FILE *out, const std::string &utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), out);
    std::fputc('\n', out);
}

// The file's bytes; false after telling why on stderr. A file that cannot end (a device, a
// FIFO) or is larger than the bound is refused before it is read.
bool ReadFileBytes(const std::string &fileName, std::string &bytes) {
    const TReadOutcome outcome = ReadBoundedFile(fileName, bytes);
    if (outcome == roRead)
        return true;
    PrintLine(stderr, ShownFileName(fileName) + ": cannot read the file: " + ReadOutcomeText(outcome));
    return false;
}

// A document in core text: what the component and the transformations work on. The
// placeholders stand for characters Windows-1250 cannot hold, in order of appearance.
struct TCoreDocument {
    std::string Text;
    std::vector<char32_t> Placeholders;
};

bool ReadDocument(const std::string &fileName, TCoreDocument &document) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes))
        return false;
    // Read whole as Windows-1250, a UTF-8 file with one foreign byte garbles every letter
    // and its check fails far from the cause: the cause is named first.
    int line = 0, byte = 0;
    if (FindMixedEncoding(bytes, line, byte))
        PrintLine(stderr,
                  ShownFileName(fileName) + ":" + std::to_string(line) + ":" + std::to_string(byte) +
                      ": warning: the file mixes UTF-8 with another encoding (this byte is not UTF-8); "
                      "it is read as Windows-1250");
    document.Text = DocumentToCore(DecodeText(bytes).Utf8, &document.Placeholders);
    return true;
}

// The scanner's error hook for the transformations: an unclosed string literal must stop
// them, with the position to report.
struct EScanError {
    int Code;
    TArrayOfString Args;
    int Position;
};

// Line and column of a 1-based position in core text, whose line breaks are all CR LF.
void PositionToLineColumn(const std::string &text, int position, int &line, int &column) {
    line = 1;
    int lineStart = 0;
    for (int i = 1; i <= position && i <= static_cast<int>(text.size()); ++i) {
        if (text[i - 1] == '\r')
            ++line;
        else if (text[i - 1] == '\n')
            lineStart = i;
    }
    column = position - lineStart;
}

// The vocabulary the user chose, or else the one the algorithm's first word tells.
bool PseudoModeFor(const TCliOptions &options, const std::string &coreText) {
    return options.VocabularyGiven ? options.PseudoMode : !IsCodeVocabulary(coreText);
}

int Transform(const TCliOptions &options, const std::string &path) {
    TCoreDocument document;
    if (!ReadDocument(path, document))
        return ceUsage;
    const std::string fileName = ShownFileName(path);
    ResetErrorMessages();
    TKeyWords keyWords;
    keyWords.PseudoMode = PseudoModeFor(options, document.Text);
    if (!options.LanguageFile.empty()) {
        if (!LoadLanguageWords(options.LanguageFile, keyWords))
            return ceUsage;
        LoadErrorMessages(options.LanguageFile, "algAlgorithm");
    }
    keyWords.OnError = [](int code, const TArrayOfString &args, int position) {
        throw EScanError{code, args, position};
    };

    const size_t limit = static_cast<size_t>(MemoryLimitOf(options));
    std::string result;
    try {
        result = options.Command == ccmFormat ? FormatCode(keyWords, document.Text, limit)
                                              : TranslateVocabulary(keyWords, document.Text, limit);
    } catch (const EMemoryBound &) {
        PrintLine(stderr, fileName + ": " +
                              Cp1250ToUtf8(FormatFailureMessage(
                                  fkMemoryLimit, {std::to_string((limit + (1 << 20) - 1) >> 20)})));
        return ceError;
    } catch (const EScanError &e) {
        int line = 0, column = 0;
        PositionToLineColumn(document.Text, e.Position, line, column);
        PrintLine(stderr, fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error " +
                              std::to_string(e.Code) + ": " +
                              Cp1250ToUtf8(FormatErrorMessage(e.Code, e.Args)));
        return ceError;
    }
    // Lines joined by LF; a text that ended with a line break still ends with exactly one.
    std::string output = CoreToText(result, document.Placeholders, "\n");
    std::string().swap(result); // assigning an empty text would keep the block
    if (output.empty() || output.back() != '\n')
        output += '\n';
    std::fwrite(output.data(), 1, output.size(), stdout);
    return ceOk;
}

int ShowIni(const TCliOptions &options) {
    const std::string &fileName = options.Operands[0];
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes))
        return ceUsage;
    TIniFile ini(fileName);
    if (options.Operands.size() == 3) {
        std::string value;
        const bool present = ReadLngString(ini, options.Operands[1], options.Operands[2], value);
        PrintLine(stdout, value);
        return present ? ceOk : ceError;
    }
    for (const std::string &key : ini.ReadSection(options.Operands[1]))
        PrintLine(stdout, key);
    return ceOk;
}

int RunCommand(const TCliOptions &options) {
    try {
        switch (options.Command) {
        case ccmHelp:
            std::fputs(CliUsage, stdout);
            return ceOk;
        case ccmVersion:
            PrintLine(stdout, std::string("velmora-cli ") + VELMORA_VERSION);
            return ceOk;
        case ccmIni:
            return ShowIni(options);
        case ccmFormat:
        case ccmTranslate:
            return Transform(options, options.Operands[0]);
        case ccmCheck:
        case ccmRun: {
            TCoreDocument document;
            if (!ReadDocument(options.Operands[0], document))
                return ceUsage;
            TCliOptions own = options;
            own.PseudoMode = PseudoModeFor(options, document.Text);
            return CheckOrRunText(own, ShownFileName(options.Operands[0]), std::move(document.Text));
        }
        case ccmGrowth: {
            TCoreDocument document;
            if (!ReadDocument(options.Operands[0], document))
                return ceUsage;
            TCliOptions own = options;
            own.PseudoMode = PseudoModeFor(options, document.Text);
            return GrowthOfAlgorithm(own, options.Operands[0], SplitCoreLines(document.Text));
        }
        case ccmDraw: {
            TCoreDocument document;
            if (!ReadDocument(options.Operands[0], document))
                return ceUsage;
            TCliOptions own = options;
            own.PseudoMode = PseudoModeFor(options, document.Text);
            return DrawAlgorithm(own, options.Operands[0], SplitCoreLines(document.Text));
        }
        case ccmTest:
            return TestAlgorithm(options);
        case ccmGrade:
            return GradeSubmissions(options);
        case ccmSimilar:
            return ShowSimilarSubmissions(options);
        case ccmCases:
            return WriteStudentCopy(options);
        case ccmExport: {
            // Only a correct algorithm is exported: the check reports its first error as run does.
            TCoreDocument document;
            if (!ReadDocument(options.Operands[0], document))
                return ceUsage;
            TCliOptions own = options;
            own.PseudoMode = PseudoModeFor(options, document.Text);
            own.Command = ccmCheck;
            const int status = CheckOrRunAlgorithm(own, options.Operands[0], SplitCoreLines(document.Text));
            if (status != ceOk)
                return status;
            return ExportProgram(own, options.Operands[0], document.Text, document.Placeholders);
        }
        }
    } catch (const std::exception &e) {
        PrintLine(stderr, std::string("velmora-cli: ") + e.what());
        return ceEndedEarly;
    }
    return ceUsage;
}

// What velmora-cli does with a command line, in this process or in a grader's worker.
int RunArguments(const std::vector<std::string> &args) {
    TCliOptions options;
    std::string error;
    if (!ParseCliArguments(args, options, error)) {
        PrintLine(stderr, "velmora-cli: " + error);
        PrintLine(stderr, "Try 'velmora-cli --help'.");
        return ceUsage;
    }
    int status = RunCommand(options);
    // Output lost on the way (a full disk, a closed stream) must not pass for success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintLine(stderr, "velmora-cli: cannot write the output");
        if (status == ceOk)
            status = ceUsage;
    }
    return status;
}

} // namespace

int main(int argc, char **argv) {
    HandleEndingSignals();
    if (argc == 2 && std::string(argv[1]) == ChildWorkerArgument)
        return ServeRuns(RunArguments);
    return RunArguments(std::vector<std::string>(argv + 1, argv + argc));
}
