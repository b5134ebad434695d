// The check always comes first; a run starts only when it reported nothing. The run's events
// arrive on the worker thread (the CLI installs no Synchronize hook), so every handler here
// writes straight to the streams, and the main thread only waits for the run's end.

#include "cli_Runner.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>

#include <unistd.h>

#include "cli_Files.h"
#include "cli_Language.h"
#include "cli_Output.h"
#include "cli_Trace.h"
#include "vlm_Algorithm.h"
#include "vlm_CheckedCommands.h"
#include "vlm_Encoding.h"
#include "vlm_Errors.h"
#include "vlm_Exceptions.h"
#include "vlm_Utils.h"

namespace {

void PrintLine(std::FILE *out, const std::string &utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

struct TTraceFile {
    std::FILE *File = nullptr;
    ~TTraceFile() {
        if (File && File != stderr)
            std::fclose(File);
    }
};

// Line and column of every command that starts with the keyword of `kind`, as the
// before-command event names them.
std::set<std::pair<int, int>> CommandPlaces(const TKeyWords &keyWords, const TArrayOfString &lines,
                                            TWordKind kind) {
    // Most algorithms hold no such word at all: they need no joined copy of their text.
    const std::string key = LowerCase1250(keyWords.KeyWord(kind));
    if (key.empty() || std::none_of(lines.begin(), lines.end(), [&](const std::string &line) {
            return LowerCase1250(line).find(key) != std::string::npos;
        }))
        return {};
    size_t length = 0;
    for (const std::string &line : lines)
        length += line.size() + 2;
    std::string text;
    text.reserve(length);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    TKeyWords scanner; // without the component's error hook
    scanner.Assign(keyWords);
    std::set<std::pair<int, int>> places;
    // The line and the 1-based position of its first character, moved on as the words come
    // up to `scanned`, the 0-based index of the next character to look at.
    int line = 1, lineStart = 1;
    size_t scanned = 0;
    try {
        for (int pos = 1;;) {
            const std::string word = scanner.ReadWord(text, pos, false);
            if (word.empty())
                break;
            if (scanner.WordKind(word) != kind)
                continue;
            const int start = pos - static_cast<int>(word.size());
            for (; scanned + 2 < static_cast<size_t>(start); ++scanned)
                if (text[scanned] == '\r' && text[scanned + 1] == '\n') {
                    ++line;
                    lineStart = static_cast<int>(scanned) + 3;
                }
            places.emplace(line, start - lineStart + 1);
        }
    } catch (const EPlainError &) {
        // An unclosed literal: the check reports it, and nothing runs.
    }
    return places;
}

// `traceOut` is null without --trace.
int CheckOrRun(const TCliOptions &options, const std::string &fileName, TArrayOfString lines, TCliOutput &out,
               std::FILE *traceOut) {
    // Everything the handlers touch is declared before the component, so it outlives the
    // worker, which the component's destructor ends.
    std::unique_ptr<TCliTrace> trace;
    if (traceOut) {
        out.SetTrace(traceOut);
        trace = std::make_unique<TCliTrace>(out);
    }
    int errors = 0;
    bool inputEnded = false;
    std::set<std::pair<int, int>> sleeps;
    int readLine = 0; // the line of the read command that found no input

    TAlgorithm algorithm;
    algorithm.Algoritmus = std::move(lines);
    TKeyWords &keyWords = algorithm.KeyWords();
    keyWords.PseudoMode = options.PseudoMode;
    if (!options.LanguageFile.empty()) {
        if (!LoadLanguageWords(options.LanguageFile, keyWords))
            return ceUsage;
        algorithm.LoadErrorTexts(options.LanguageFile);
    }
    if (options.Seed)
        algorithm.SeedRandom(*options.Seed);
    if (options.Literal)
        algorithm.Engine = enLiteral;
    algorithm.MemoryLimit = static_cast<size_t>(MemoryLimitOf(options));

    algorithm.OnCompileError = [&](TAlgorithm &, const std::string &msg, int code, int line, int column) {
        ++errors;
        if (trace)
            trace->WriteWaiting();
        out.Line(chErr, fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error " +
                            std::to_string(code) + ": " + Cp1250ToUtf8(msg));
        if (trace)
            trace->Error(code, line, column, msg);
        out.Flush();
    };

    auto endedEarly = [&](const std::string &reason) {
        out.Line(chErr, fileName + ": run ended: " + reason);
        out.Flush();
        return ceEndedEarly;
    };

    algorithm.SetMode(mdControl);
    try {
        algorithm.Execute();
    } catch (const ECatalogueError &) {
        // Error 0 (no text at all) leaves Execute after its event was printed.
    } catch (const std::exception &e) {
        if (errors == 0)
            return endedEarly(e.what());
    }
    if (errors > 0)
        return ceError;
    if (!algorithm.LastFailure().empty())
        return endedEarly(Cp1250ToUtf8(algorithm.LastFailure()));
    if (options.Command == ccmCheck)
        return ceOk;

    algorithm.OnWrite = [&](TAlgorithm &, const std::string &s) {
        if (trace)
            trace->WriteWaiting();
        out.Line(chOut, Cp1250ToUtf8(s));
        if (trace)
            trace->Write(s);
    };
    algorithm.OnReadValue = [&](TAlgorithm &sender, const std::string &name, Value &value) {
        if (trace)
            trace->Read(name);
        out.Flush();
        // A person at a terminal sees which variable is asked for; pipes and files get no prompt.
        if (isatty(STDIN_FILENO)) {
            const std::string prompt = Cp1250ToUtf8(name) + " = ";
            std::fputs(prompt.c_str(), stderr);
            std::fflush(stderr);
        }
        std::string line;
        if (!std::getline(std::cin, line)) {
            // End of input is the Cancel of the workbench's prompt: the run stops.
            inputEnded = true;
            readLine = sender.ReadCommandLine();
            sender.Stop();
            return;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The component recognises numbers as it stores the value, and ends the run with a
        // reason naming the line when a number-looking text does not convert.
        value = Value(Utf8ToCp1250(line));
    };
    // Output is flushed before a sleep, so what came before a pause is seen during it. Only
    // a trace or a sleep listens to every command: a listener turns off the direct forms.
    sleeps = CommandPlaces(keyWords, algorithm.Algoritmus, wkSleep);
    if (trace || !sleeps.empty()) {
        algorithm.OnBeforeDoCommand = [&](TAlgorithm &, int line, int column) {
            if (trace)
                trace->Before(line, column);
            if (sleeps.count({line, column}))
                out.Flush();
        };
    }
    if (trace) {
        if (const auto commands = algorithm.CheckedCommands())
            trace->SetLoops(*commands);
        algorithm.OnVarValueChange = [&](TAlgorithm &, const std::string &name, const Value &value) {
            trace->Var(name, value);
        };
        algorithm.OnVarArrayChange = [&](TAlgorithm &, const std::string &name, const TArrayOfInteger &coords,
                                         const Value &value) { trace->Elem(name, coords, value); };
    }

    try {
        algorithm.RunToEnd();
    } catch (const ECatalogueError &) {
        return ceError;
    }
    if (trace)
        trace->WriteWaiting();

    if (errors > 0)
        return ceError;
    if (inputEnded)
        return endedEarly(Cp1250ToUtf8(FormatFailureMessage(
            fkAtLine, {std::to_string(readLine), FormatFailureMessage(fkInputEnded, {})})));
    if (!algorithm.LastFailure().empty())
        return endedEarly(Cp1250ToUtf8(algorithm.LastFailure()));
    return ceOk;
}

} // namespace

TArrayOfString SplitCoreLines(const std::string &text) {
    size_t count = 1;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++count;
    TArrayOfString lines;
    lines.reserve(count); // as AlgorithmFootprint counts them
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

int CheckOrRunText(const TCliOptions &options, const std::string &fileName, std::string text) {
    const uint64_t limit = MemoryLimitOf(options);
    if (AlgorithmFootprint(text) > limit) {
        ResetErrorMessages();
        if (!options.LanguageFile.empty())
            LoadErrorMessages(options.LanguageFile, "algAlgorithm");
        const std::string reason =
            FormatFailureMessage(fkMemoryLimit, {std::to_string((limit + (1 << 20) - 1) >> 20)});
        PrintLine(stderr, fileName + ": run ended: " + Cp1250ToUtf8(reason));
        return ceEndedEarly;
    }
    TArrayOfString lines = SplitCoreLines(text);
    std::string().swap(text); // the lines are the text from here on
    return CheckOrRunAlgorithm(options, fileName, std::move(lines));
}

int CheckOrRunAlgorithm(const TCliOptions &options, const std::string &fileName, TArrayOfString lines) {
    TTraceFile traceFile;
    if (options.Trace && !options.TraceFile.empty() && SamePath(options.TraceFile, fileName)) {
        PrintLine(stderr,
                  options.TraceFile + ": the trace would overwrite the algorithm; choose another file");
        return ceUsage;
    }
    if (options.Trace) {
        traceFile.File = options.TraceFile.empty() ? stderr : std::fopen(options.TraceFile.c_str(), "wb");
        if (!traceFile.File) {
            PrintLine(stderr, options.TraceFile + ": cannot write the trace file");
            return ceUsage;
        }
    }
    TCliOutput out;
    int status = CheckOrRun(options, fileName, std::move(lines), out, traceFile.File);
    out.Flush();
    // A trace that could not be written in full (a full disk) must not pass for a good one.
    if (traceFile.File && traceFile.File != stderr) {
        const bool writeFailed = std::ferror(traceFile.File) != 0;
        const bool closeFailed = std::fclose(traceFile.File) != 0;
        traceFile.File = nullptr;
        if (writeFailed || closeFailed) {
            PrintLine(stderr, options.TraceFile + ": cannot write the trace file");
            if (status == ceOk)
                status = ceUsage;
        }
    }
    return status;
}
