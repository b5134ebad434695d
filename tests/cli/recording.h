#pragma once
// Running velmora-cli for the recording: every case is one algorithm with its options and
// input; its outcome is the exit status, stdout, stderr and the --trace stream, kept as the
// fields of a record (record_file.h).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../core/record_file.h"

extern char **environ;

namespace recording {

namespace fs = std::filesystem;

// Whether a case runs with --trace (which attends to every command) or without (the quiet
// run, whose outcome then has no trace).
enum TTracing : unsigned char { trTraced, trUntraced };

struct TCase {
    std::string Name;                 // unique within its .rec file
    std::string Source;               // the algorithm file's bytes
    std::vector<std::string> Options; // before the file name, after "run"
    std::string Input;                // stdin
    TTracing Tracing = trTraced;
};

struct TOutcome {
    int Status = -1;
    std::string Out, Err, Trace;
    bool operator==(const TOutcome &) const = default;
};

inline std::string Fingerprint(const TCase &c) {
    std::vector<std::string> parts{c.Source};
    parts.insert(parts.end(), c.Options.begin(), c.Options.end());
    parts.push_back(c.Input);
    return FingerprintOf(parts);
}

// Replaces every occurrence of `from` by `to`.
inline std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Runs one case in the folder `work` (its own per worker). The file is named by its path in
// messages; that path is written "<file>" in the outcome so the recording does not depend on
// where the test runs. A run longer than a minute is ended and shows as status -1.
inline TOutcome RunCase(const TCase &c, const fs::path &work) {
    const fs::path program = work / "program.vlm", in = work / "in", out = work / "out", err = work / "err",
                   trace = work / "trace";
    WriteBytes(program, c.Source);
    WriteBytes(in, c.Input);
    fs::remove(trace);

    std::vector<std::string> args{VELMORA_CLI, "run"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    if (c.Tracing == trTraced)
        args.push_back("--trace=" + trace.string());
    args.push_back(program.string());
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    TOutcome o;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (;;) {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                if (WIFEXITED(status))
                    o.Status = WEXITSTATUS(status);
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    o.Out = ReadBytes(out);
    o.Err = Replaced(ReadBytes(err), program.string(), "<file>");
    o.Trace = c.Tracing == trTraced ? ReadBytes(trace) : std::string();
    return o;
}

// Runs every case, `workers` at a time; the outcomes come back in the order of the cases.
inline std::vector<TOutcome> RunCases(const std::vector<TCase> &cases, int workers = 2) {
    std::vector<TOutcome> outcomes(cases.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            const fs::path work = fs::temp_directory_path() /
                                  ("velmora-recording-" + std::to_string(getpid()) + "-" + std::to_string(w));
            fs::create_directories(work);
            for (size_t i = next++; i < cases.size(); i = next++)
                outcomes[i] = RunCase(cases[i], work);
            std::error_code ec;
            fs::remove_all(work, ec);
        });
    }
    for (std::thread &t : threads)
        t.join();
    return outcomes;
}

// Checks the outcomes against the .rec file (or retakes it); one report per differing case,
// with the program and its input.
inline std::vector<std::string> CheckAgainstRecording(const fs::path &recFile,
                                                      const std::vector<TCase> &cases,
                                                      const std::vector<TOutcome> &outcomes) {
    std::vector<TRecord> records;
    for (size_t i = 0; i < cases.size(); ++i)
        records.push_back({cases[i].Name,
                           Fingerprint(cases[i]),
                           {{"status", std::to_string(outcomes[i].Status)},
                            {"stdout", outcomes[i].Out},
                            {"stderr", outcomes[i].Err},
                            {"trace", outcomes[i].Trace}}});
    return CheckRecords(recFile, records, [&](size_t i) {
        std::string options;
        for (const std::string &o : cases[i].Options)
            options += " " + o;
        return "--- program (run" + options + ")\n" + cases[i].Source + "\n--- stdin\n" + cases[i].Input +
               "\n";
    });
}

} // namespace recording
