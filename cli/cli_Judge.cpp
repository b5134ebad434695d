// The checks come first, all of them, so the cases run only for the algorithms that compile;
// then every (algorithm, case) pair is one job for the pool of threads, so a class of thirty
// keeps every core busy to the end. Each thread runs its jobs through a child runner of its
// own, whose worker process serves one job after another.

#include "cli_Judge.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <signal.h>
#include <thread>

#include "cli_Child.h"
#include "vlm_Encoding.h"
#include "vlm_Errors.h"
#include "vlm_ParallelFor.h"

namespace {

constexpr double CheckSeconds = 10.0;

// The child names the file by the path it was given; reports name it by its file name.
std::string Shortened(std::string text, const TSubmission &s) {
    const std::string from = s.Path + ":";
    const std::string to = s.Name + ":";
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string FirstLine(const std::string &text) {
    return text.substr(0, text.find('\n'));
}

std::vector<std::string> OutputLines(const std::string &out) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(out.substr(start));
            break;
        }
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string SecondsText(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g s", seconds);
    return buffer;
}

std::string MegabytesText(uint64_t bytes) {
    return std::to_string((bytes + (1u << 19)) >> 20) + " MB";
}

// The address space of a run: room for the values its bound lets it keep, their copies while
// an expression is worked out, and the program, its libraries and its threads' stacks; so a
// small bound never stops a run before it starts.
unsigned AddressSpaceMegabytes(uint64_t memoryBytes) {
    return static_cast<unsigned>(std::min<uint64_t>(2 * (memoryBytes >> 20) + 128, 1u << 30));
}

// Keeps the first lines up to KeptOutputBytes.
void KeepOutput(TCaseOutcome &o) {
    o.OutputLines = o.Output.size();
    size_t bytes = 0, keep = 0;
    for (const std::string &line : o.Output) {
        bytes += line.size() + 1;
        if (bytes <= KeptOutputBytes)
            ++keep;
    }
    o.OutputBytes = bytes;
    o.Output.resize(keep);
    o.Output.shrink_to_fit();
    if (o.Errors.size() > KeptErrorBytes)
        o.Errors = o.Errors.substr(0, KeptErrorBytes) + "\n... (" + std::to_string(o.Errors.size()) +
                   " bytes in all)";
}

TCaseOutcome RunCase(TChildRunner &runner, const TJudgeOptions &options, const TSubmission &s,
                     const TTestCase &c) {
    std::vector<std::string> args{"run"};
    args.insert(args.end(), options.RunOptions.begin(), options.RunOptions.end());
    // The run's own bound, so a submission that eats memory ends with that reason instead of
    // an allocation failure.
    args.insert(args.end(), {"--memory", std::to_string(options.MemoryBytes >> 10) + "K"});
    if (c.Seed)
        args.insert(args.end(), {"--seed", std::to_string(*c.Seed)});
    args.insert(args.end(), {"--", s.Path});
    std::string input;
    for (const std::string &line : c.Input)
        input += line + "\n";
    const TChildResult r = runner.Run(args, input, {c.TimeLimit, AddressSpaceMegabytes(options.MemoryBytes)});

    TCaseOutcome o;
    o.Output = OutputLines(r.Out);
    o.Errors = Shortened(r.Err, s);
    o.Seconds = r.Seconds;
    // The end of input is told in the failure text of the loaded language.
    const std::string inputEnded = Cp1250ToUtf8(FormatFailureMessage(fkInputEnded, {}));
    const std::string runEnded = s.Name + ": run ended: ";
    const size_t reasonAt = o.Errors.find(runEnded);
    const std::string reason = reasonAt == std::string::npos
                                   ? FirstLine(o.Errors)
                                   : FirstLine(o.Errors.substr(reasonAt + runEnded.size()));
    if (!r.Started) {
        o.Verdict = cvCrashed;
        o.Reason = "could not start a run";
    } else if (r.TimedOut) {
        o.Verdict = cvTimeLimit;
        o.Reason = SecondsText(c.TimeLimit);
    } else if (r.OutputCut) {
        o.Verdict = cvOutputLimit;
        o.Reason = "more than 4 MB";
    } else if (r.Signal != 0) {
        o.Verdict = cvCrashed;
        // sigabbrev_np, unlike strsignal, is safe on several threads at once.
        const char *name = sigabbrev_np(r.Signal);
        o.Reason = "signal " + std::to_string(r.Signal) + (name ? std::string(", SIG") + name : "") +
                   "; or out of memory (" + MegabytesText(options.MemoryBytes) + ")";
    } else if (r.Status != 0 && o.Errors.empty()) {
        // A run that cannot even allocate its message ends without one.
        o.Verdict = cvCrashed;
        o.Reason = "stopped without a message, most likely out of memory (" +
                   MegabytesText(options.MemoryBytes) + ")";
    } else if (r.Status == 3 && o.Errors.find(inputEnded) != std::string::npos) {
        o.Verdict = cvWaitsForInput;
        o.Reason = reason;
    } else if (r.Status == 1) {
        o.Verdict = cvRunError;
        o.Reason = FirstLine(o.Errors);
    } else if (r.Status == 3) {
        o.Verdict = cvEndedEarly;
        o.Reason = reason;
    } else if (r.Status != 0) {
        o.Verdict = cvCrashed;
        o.Reason = "ended with status " + std::to_string(r.Status) + ": " + FirstLine(o.Errors);
    } else {
        o.Reason = DifferenceText(FirstOutputDifference(c, o.Output));
        o.Verdict = o.Reason.empty() ? cvPassed : cvWrongOutput;
    }
    KeepOutput(o);
    return o;
}

void CheckSubmission(TChildRunner &runner, const TJudgeOptions &options, TSubmission &s) {
    std::vector<std::string> args{"check"};
    args.insert(args.end(), options.RunOptions.begin(), options.RunOptions.end());
    args.insert(args.end(), {"--", s.Path});
    const TChildResult r = runner.Run(args, "", {CheckSeconds, AddressSpaceMegabytes(options.MemoryBytes)});
    if (r.Started && r.Status == 0 && !r.TimedOut)
        return;
    if (r.Started && r.Status == 2) {
        // Status 2 is also a usage error (a language file that cannot be read): the child's own
        // first line says which, and why.
        s.Unreadable = true;
        s.CheckError = FirstLine(Shortened(r.Err, s));
        if (s.CheckError.empty())
            s.CheckError = s.Name + ": cannot read the file";
    } else if (r.TimedOut) {
        s.CheckError = s.Name + ": the check took longer than " + SecondsText(CheckSeconds);
    } else if (r.Signal != 0) {
        s.CheckError = s.Name + ": the check crashed (signal " + std::to_string(r.Signal) + ")";
    } else {
        s.CheckError = Shortened(r.Err, s);
        if (s.CheckError.empty())
            s.CheckError = s.Name + ": the check failed";
    }
}

// fn(runner, i) for every i below `count` on `jobs` threads, each index once; a runner
// belongs to one thread, which keeps it for all the indexes it takes.
void ParallelRuns(size_t count, unsigned jobs, const std::function<void(TChildRunner &, size_t)> &fn) {
    std::atomic<size_t> next{0};
    const unsigned lanes = static_cast<unsigned>(std::min<size_t>(jobs, count));
    ParallelFor(lanes, lanes, [&](size_t) {
        TChildRunner runner;
        for (size_t i; (i = next++) < count;)
            fn(runner, i);
    });
}

} // namespace

double TSubmission::Score(const TTestSuite &suite) const {
    double score = 0;
    for (size_t c = 0; c < Cases.size() && c < suite.Cases.size(); ++c)
        if (Cases[c].Verdict == cvPassed)
            score += suite.Cases[c].Points;
    return score;
}

std::string PointsText(double points) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", std::round(points * 100) / 100);
    return buffer;
}

std::string ScoreText(double score, double total) {
    const double percent = total > 0 ? score * 100 / total : 100;
    return PointsText(score) + " of " + PointsText(total) + " points (" +
           std::to_string(std::lround(std::floor(percent))) + " %)";
}

std::string OutcomeText(const TCaseOutcome &o) {
    if (o.Verdict == cvPassed)
        return VerdictText(cvPassed);
    // A difference and a language error name themselves; the rest say what kind of end it was.
    if (o.Verdict == cvWrongOutput || o.Verdict == cvRunError)
        return o.Reason;
    return std::string(VerdictText(o.Verdict)) + ": " + o.Reason;
}

int TSubmission::Passed() const {
    return static_cast<int>(std::count_if(Cases.begin(), Cases.end(),
                                          [](const TCaseOutcome &o) { return o.Verdict == cvPassed; }));
}

int TSubmission::FirstFailing() const {
    for (size_t i = 0; i < Cases.size(); ++i)
        if (Cases[i].Verdict != cvPassed)
            return static_cast<int>(i);
    return -1;
}

void JudgeSubmissions(const TJudgeOptions &options, const TTestSuite &suite,
                      std::vector<TSubmission> &submissions) {
    const unsigned jobs = options.Jobs ? options.Jobs : std::max(1u, std::thread::hardware_concurrency());
    std::mutex progressMutex;
    size_t done = 0, total = submissions.size() + submissions.size() * suite.Cases.size();
    auto finished = [&](size_t skipped) {
        std::lock_guard lock(progressMutex);
        done += 1;
        total -= skipped;
        if (options.Progress)
            options.Progress(done, total);
    };

    ParallelRuns(submissions.size(), jobs, [&](TChildRunner &runner, size_t i) {
        CheckSubmission(runner, options, submissions[i]);
        // A submission that does not compile runs no case, so the total shrinks.
        finished(submissions[i].Compiled() ? 0 : suite.Cases.size());
    });

    std::vector<std::pair<size_t, size_t>> runs; // (submission, case)
    for (size_t i = 0; i < submissions.size(); ++i)
        if (submissions[i].Compiled()) {
            submissions[i].Cases.resize(suite.Cases.size());
            for (size_t c = 0; c < suite.Cases.size(); ++c)
                runs.emplace_back(i, c);
        }
    ParallelRuns(runs.size(), jobs, [&](TChildRunner &runner, size_t r) {
        const auto [i, c] = runs[r];
        submissions[i].Cases[c] = RunCase(runner, options, submissions[i], suite.Cases[c]);
        finished(0);
    });
}
