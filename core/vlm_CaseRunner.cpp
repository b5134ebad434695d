// The calling thread waits for the run's end under the case's time limit and the cancel flag;
// every handler runs on the worker (no Synchronize hook), and the calling thread reads what
// they gathered only after the pass has ended.

#include "vlm_CaseRunner.h"

#include "vlm_Algorithm.h"
#include "vlm_Encoding.h"
#include "vlm_Exceptions.h"

namespace {

// The place of a written line: the write that wrote it.
struct TWritePlace {
    uint64_t Announced;
    int Line, Column;
};

} // namespace

Value CaseInputValue(const std::string &utf8Line) {
    // The component recognises numbers as it stores the value, as for input from a file.
    return Value(Utf8ToCp1250(utf8Line));
}

TCaseRun RunCaseInProcess(const TCaseRunSetup &setup, const TTestCase &testCase) {
    TCaseRun r;
    r.Seed = testCase.Seed ? *testCase.Seed : setup.Seed;
    // Everything the handlers touch lives longer than the component and its worker.
    uint64_t announced = 0;
    int lastLine = 0, lastColumn = 0;
    std::vector<TWritePlace> writePlaces;
    size_t outputBytes = 0;
    bool outputCut = false, inputEnded = false;
    size_t nextInput = 0;
    int readLine = 0, readColumn = 0;
    uint64_t readAnnounced = 0;

    TAlgorithm algorithm;
    algorithm.Algoritmus = setup.Lines;
    algorithm.KeyWords().Assign(setup.KeyWords);
    algorithm.SeedRandom(r.Seed);
    algorithm.OnCompileError = [&](TAlgorithm &, const std::string &msg, int code, int line, int column) {
        if (r.ErrorCode >= 0)
            return;
        r.ErrorCode = code;
        r.ErrorLine = line;
        r.ErrorColumn = column;
        r.ErrorMessage = Cp1250ToUtf8(msg);
    };

    algorithm.SetMode(mdControl);
    try {
        algorithm.Execute();
    } catch (const ECatalogueError &) {
        // Error 0 (no text at all) leaves Execute after its event.
    } catch (const std::exception &e) {
        if (r.ErrorCode < 0)
            r.Failure = e.what();
    }
    if (r.ErrorCode >= 0 || !r.Failure.empty() || !algorithm.LastFailure().empty()) {
        if (r.Failure.empty())
            r.Failure = Cp1250ToUtf8(algorithm.LastFailure());
        r.CheckFailed = true;
        r.Verdict = r.ErrorCode >= 0 ? cvRunError : cvEndedEarly;
        return r;
    }

    algorithm.OnBeforeDoCommand = [&](TAlgorithm &, int line, int column) {
        ++announced;
        lastLine = line;
        lastColumn = column;
    };
    algorithm.OnWrite = [&](TAlgorithm &sender, const std::string &text) {
        // A written text holding line feeds is several lines, as a file of output would show.
        const std::string utf8 = Cp1250ToUtf8(text);
        size_t start = 0;
        for (;;) {
            const size_t end = utf8.find('\n', start);
            r.Output.push_back(
                utf8.substr(start, end == std::string::npos ? std::string::npos : end - start));
            writePlaces.push_back({announced, lastLine, lastColumn});
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        outputBytes += utf8.size() + 1;
        if (outputBytes > setup.OutputLimit && !outputCut) {
            outputCut = true;
            sender.Stop();
        }
    };
    algorithm.OnReadValue = [&](TAlgorithm &sender, const std::string &, Value &value) {
        if (nextInput < testCase.Input.size()) {
            value = CaseInputValue(testCase.Input[nextInput++]);
            return;
        }
        inputEnded = true;
        readAnnounced = announced;
        readLine = lastLine;
        readColumn = lastColumn;
        sender.Stop();
    };
    TRunWait wait;
    try {
        wait = algorithm.RunToEnd(mdRun, {setup.Cancel, testCase.TimeLimit});
    } catch (const std::exception &e) {
        // The pass did not start.
        r.Verdict = cvEndedEarly;
        r.Failure = e.what();
        return r;
    }
    r.Cancelled = wait == rwCancelled;
    const bool timedOut = wait == rwTimedOut;
    r.InputUsed = static_cast<int>(nextInput);

    auto pauseAtLast = [&] {
        r.PauseAt = announced;
        r.PauseLine = lastLine;
        r.PauseColumn = lastColumn;
    };
    if (r.Cancelled)
        return r;
    if (r.ErrorCode >= 0) {
        r.Verdict = cvRunError;
        pauseAtLast();
    } else if (timedOut) {
        r.Verdict = cvTimeLimit;
        pauseAtLast();
    } else if (outputCut) {
        r.Verdict = cvOutputLimit;
        pauseAtLast();
    } else if (inputEnded) {
        r.Verdict = cvWaitsForInput;
        r.PauseAt = readAnnounced;
        r.PauseLine = readLine;
        r.PauseColumn = readColumn;
    } else if (!algorithm.LastFailure().empty()) {
        r.Verdict = cvEndedEarly;
        r.Failure = Cp1250ToUtf8(algorithm.LastFailure());
        pauseAtLast();
    } else {
        r.Difference = FirstOutputDifference(testCase, r.Output);
        r.Verdict = r.Difference.Differs ? cvWrongOutput : cvPassed;
        if (r.Difference.Differs && r.Difference.HasGot) {
            const TWritePlace &place = writePlaces[r.Difference.Line];
            r.PauseAt = place.Announced;
            r.PauseLine = place.Line;
            r.PauseColumn = place.Column;
        }
    }
    return r;
}
