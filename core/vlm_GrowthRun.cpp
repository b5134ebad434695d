// Patterned on the case runner: the handlers run on the worker, the calling thread waits for
// the run's end under the time limit and the cancel flag and reads the outcome once it ended.
// No before-command handler is set, so the run goes at full speed; the core counts.

#include "vlm_GrowthRun.h"

#include "vlm_Algorithm.h"
#include "vlm_CaseRunner.h"
#include "vlm_Encoding.h"
#include "vlm_Exceptions.h"

TGrowthPoint RunGrowthPoint(const TGrowthSetup &setup, const TGrowthExperiment &experiment, int n) {
    TGrowthPoint p;
    p.N = n;
    const std::vector<std::string> input = GrowthInput(experiment, n);
    size_t nextInput = 0;
    bool inputEnded = false;
    TStepCounts counts;

    TAlgorithm algorithm;
    algorithm.Algoritmus = setup.Lines;
    algorithm.KeyWords().Assign(setup.KeyWords);
    algorithm.SeedRandom(experiment.Seed);
    algorithm.Counts = &counts;
    algorithm.OnCompileError = [&](TAlgorithm &, const std::string &msg, int code, int line, int column) {
        if (p.ErrorCode >= 0)
            return;
        p.ErrorCode = code;
        p.ErrorLine = line;
        p.ErrorColumn = column;
        p.ErrorMessage = Cp1250ToUtf8(msg);
    };

    algorithm.SetMode(mdControl);
    try {
        algorithm.Execute();
    } catch (const std::exception &e) {
        if (p.ErrorCode < 0)
            p.Reason = e.what();
    }
    if (p.ErrorCode >= 0 || !p.Reason.empty() || !algorithm.LastFailure().empty()) {
        p.End = geCheckFailed;
        if (p.ErrorCode < 0 && p.Reason.empty())
            p.Reason = Cp1250ToUtf8(algorithm.LastFailure());
        return p;
    }

    algorithm.OnReadValue = [&](TAlgorithm &sender, const std::string &, Value &value) {
        if (nextInput < input.size()) {
            value = CaseInputValue(input[nextInput++]);
            return;
        }
        inputEnded = true;
        sender.Stop();
    };
    TRunWait wait;
    try {
        wait = algorithm.RunToEnd(mdRun, {setup.Cancel, experiment.TimeLimit});
    } catch (const std::exception &e) {
        p.End = geEndedEarly;
        p.Reason = e.what();
        return p;
    }
    const bool cancelled = wait == rwCancelled, timedOut = wait == rwTimedOut;
    p.Counts = counts;
    if (cancelled) {
        p.End = geCancelled;
    } else if (p.ErrorCode >= 0) {
        p.End = geRunError;
    } else if (timedOut) {
        p.End = geTimeLimit;
        p.TimeLimit = experiment.TimeLimit;
    } else if (inputEnded) {
        p.End = geWaitsForInput;
        p.InputLines = input.size();
    } else if (!algorithm.LastFailure().empty()) {
        p.End = geEndedEarly;
        p.Reason = Cp1250ToUtf8(algorithm.LastFailure());
    }
    return p;
}
