// The checks come first, all of them, so the cases run only for the algorithms that compile;
// then every (algorithm, case) pair is one job for the pool of threads, so a class of thirty
// keeps every core busy to the end.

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

namespace {

constexpr double CheckSeconds = 10.0;

// Runs fn(0) ... fn(count - 1) on `jobs` threads.
void ParallelFor(size_t count, unsigned jobs, const std::function<void(size_t)> &fn) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < count;)
            fn(i);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < jobs && t < count; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();
}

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

TCaseOutcome RunCase(const TJudgeOptions &options, const TSubmission &s, const TTestCase &c) {
    std::vector<std::string> args{"run"};
    args.insert(args.end(), options.RunOptions.begin(), options.RunOptions.end());
    // The run's own bound well inside the address space, so a submission that eats memory
    // ends with that reason instead of an allocation failure (the rest is code and stacks).
    args.insert(args.end(),
                {"--memory-limit", std::to_string(std::max(1u, options.MemoryMegabytes / 2)) + "M"});
    if (c.Seed)
        args.insert(args.end(), {"--seed", std::to_string(*c.Seed)});
    args.insert(args.end(), {"--", s.Path});
    std::string input;
    for (const std::string &line : c.Input)
        input += line + "\n";
    const TChildResult r = RunChild(args, input, {c.TimeLimit, options.MemoryMegabytes});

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
        o.Reason = "time limit (" + SecondsText(c.TimeLimit) + ")";
    } else if (r.OutputCut) {
        o.Verdict = cvOutputLimit;
        o.Reason = "too much output (more than 4 MB)";
    } else if (r.Signal != 0) {
        o.Verdict = cvCrashed;
        // sigabbrev_np, unlike strsignal, is safe on several threads at once.
        const char *name = sigabbrev_np(r.Signal);
        o.Reason = "crashed (signal " + std::to_string(r.Signal) + (name ? std::string(", SIG") + name : "") +
                   "), or ran out of memory (" + std::to_string(options.MemoryMegabytes) + " MB)";
    } else if (r.Status != 0 && o.Errors.empty()) {
        // A run that cannot even allocate its message ends without one.
        o.Verdict = cvCrashed;
        o.Reason = "stopped without a message, most likely out of memory (" +
                   std::to_string(options.MemoryMegabytes) + " MB)";
    } else if (r.Status == 3 && o.Errors.find(inputEnded) != std::string::npos) {
        o.Verdict = cvWaitsForInput;
        o.Reason = "waits for input: " + reason;
    } else if (r.Status == 1) {
        o.Verdict = cvRunError;
        o.Reason = FirstLine(o.Errors);
    } else if (r.Status == 3) {
        o.Verdict = cvEndedEarly;
        o.Reason = "run ended: " + reason;
    } else if (r.Status != 0) {
        o.Verdict = cvCrashed;
        o.Reason = "ended with status " + std::to_string(r.Status) + ": " + FirstLine(o.Errors);
    } else {
        o.Reason = DifferenceText(FirstOutputDifference(c, o.Output));
        o.Verdict = o.Reason.empty() ? cvPassed : cvWrongOutput;
    }
    return o;
}

void CheckSubmission(const TJudgeOptions &options, TSubmission &s) {
    std::vector<std::string> args{"check"};
    args.insert(args.end(), options.RunOptions.begin(), options.RunOptions.end());
    args.insert(args.end(), {"--", s.Path});
    const TChildResult r = RunChild(args, "", {CheckSeconds, options.MemoryMegabytes});
    if (r.Started && r.Status == 0 && !r.TimedOut)
        return;
    if (r.Started && r.Status == 2) {
        s.Unreadable = true;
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

} // namespace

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

    ParallelFor(submissions.size(), jobs, [&](size_t i) {
        CheckSubmission(options, submissions[i]);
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
    ParallelFor(runs.size(), jobs, [&](size_t r) {
        const auto [i, c] = runs[r];
        submissions[i].Cases[c] = RunCase(options, submissions[i], suite.Cases[c]);
        finished(0);
    });
}
