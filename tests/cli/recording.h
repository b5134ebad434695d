#pragma once
// The recording of velmora-cli's behaviour: every case is one algorithm with its options and
// input; its outcome is the exit status, stdout, stderr and the --trace stream. Outcomes are
// kept in tests/recording/*.rec and a later run must give them byte for byte.
//
// A .rec file is a list of records, each a run of fields "NAME LENGTH\n" followed by LENGTH
// bytes and "\n"; the field "case" starts a record. Lengths make any byte safe (a write of
// chr(0) or a line break inside a text).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace recording {

namespace fs = std::filesystem;

struct TCase {
    std::string Name;                 // unique within its .rec file
    std::string Source;               // the algorithm file's bytes
    std::vector<std::string> Options; // before the file name, after "run"
    std::string Input;                // stdin
};

struct TOutcome {
    int Status = -1;
    std::string Out, Err, Trace;
    bool operator==(const TOutcome &) const = default;
};

// FNV-1a, 64 bits: names the program a recorded outcome belongs to.
inline std::string Fingerprint(const TCase &c) {
    uint64_t h = 14695981039346656037ull;
    auto add = [&](const std::string &s) {
        for (unsigned char ch : s)
            h = (h ^ ch) * 1099511628211ull;
        h = (h ^ 0xFF) * 1099511628211ull;
    };
    add(c.Source);
    for (const std::string &o : c.Options)
        add(o);
    add(c.Input);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

inline std::string ReadBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const fs::path &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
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
    o.Trace = ReadBytes(trace);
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

struct TRecord {
    std::string Fingerprint;
    TOutcome Outcome;
};

inline void AddField(std::string &file, const std::string &name, const std::string &bytes) {
    file += name + " " + std::to_string(bytes.size()) + "\n" + bytes + "\n";
}

inline std::string FormatRecords(const std::vector<TCase> &cases, const std::vector<TOutcome> &outcomes) {
    std::string file;
    for (size_t i = 0; i < cases.size(); ++i) {
        AddField(file, "case", cases[i].Name);
        AddField(file, "program", Fingerprint(cases[i]));
        AddField(file, "status", std::to_string(outcomes[i].Status));
        AddField(file, "stdout", outcomes[i].Out);
        AddField(file, "stderr", outcomes[i].Err);
        AddField(file, "trace", outcomes[i].Trace);
    }
    return file;
}

// The records of a .rec file by case name; false when the file is missing or malformed.
inline bool ParseRecords(const std::string &file, std::map<std::string, TRecord> &records) {
    size_t at = 0;
    std::string name;
    while (at < file.size()) {
        const size_t blank = file.find(' ', at), eol = file.find('\n', at);
        if (blank == std::string::npos || eol == std::string::npos || blank > eol)
            return false;
        const std::string field = file.substr(at, blank - at);
        const size_t length = std::stoul(file.substr(blank + 1, eol - blank - 1));
        if (eol + 1 + length + 1 > file.size())
            return false;
        const std::string bytes = file.substr(eol + 1, length);
        at = eol + 1 + length + 1;
        if (field == "case")
            name = bytes;
        TRecord &r = records[name];
        if (field == "program")
            r.Fingerprint = bytes;
        else if (field == "status")
            r.Outcome.Status = std::stoi(bytes);
        else if (field == "stdout")
            r.Outcome.Out = bytes;
        else if (field == "stderr")
            r.Outcome.Err = bytes;
        else if (field == "trace")
            r.Outcome.Trace = bytes;
    }
    return true;
}

// Bytes as one readable line: control characters and non-ASCII bytes escaped.
inline std::string Shown(const std::string &bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        if (c == '\n')
            s += "\\n";
        else if (c == '\t')
            s += "\\t";
        else if (c == '\\')
            s += "\\\\";
        else if (c < 32 || c == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        } else
            s += static_cast<char>(c);
    }
    return s;
}

// Empty when both are equal; else where they first differ, with the bytes around it.
inline std::string FirstDifference(const std::string &stream, const std::string &recorded,
                                   const std::string &now) {
    if (recorded == now)
        return {};
    size_t i = 0;
    while (i < recorded.size() && i < now.size() && recorded[i] == now[i])
        ++i;
    const size_t from = i < 40 ? 0 : i - 40;
    return stream + " differs at byte " + std::to_string(i) + "\n  recorded: ..." +
           Shown(recorded.substr(from, i - from + 40)) + "\n  now:      ..." +
           Shown(now.substr(from, i - from + 40)) + "\n";
}

// Checks the outcomes against the .rec file, or writes it anew under VELMORA_REBASELINE=1.
// Returns one report per differing case (its name, the program and the first differing
// byte of each stream that differs); `limit` reports at most.
inline std::vector<std::string> CheckAgainstRecording(const fs::path &recFile,
                                                      const std::vector<TCase> &cases,
                                                      const std::vector<TOutcome> &outcomes,
                                                      size_t limit = 5) {
    if (const char *rebase = std::getenv("VELMORA_REBASELINE"); rebase && std::string(rebase) == "1") {
        fs::create_directories(recFile.parent_path());
        WriteBytes(recFile, FormatRecords(cases, outcomes));
        return {};
    }
    std::map<std::string, TRecord> records;
    if (!ParseRecords(ReadBytes(recFile), records) || records.empty())
        return {recFile.string() + " is missing or malformed; VELMORA_REBASELINE=1 takes the recording"};
    std::vector<std::string> reports;
    for (size_t i = 0; i < cases.size() && reports.size() < limit; ++i) {
        const TCase &c = cases[i];
        auto it = records.find(c.Name);
        std::string report;
        if (it == records.end()) {
            report = "not recorded\n";
        } else if (it->second.Fingerprint != Fingerprint(c)) {
            report = "the program is not the recorded one (retake the recording on purpose)\n";
        } else {
            const TOutcome &was = it->second.Outcome;
            const TOutcome &now = outcomes[i];
            if (was.Status != now.Status)
                report += "exit status " + std::to_string(was.Status) + " is now " +
                          std::to_string(now.Status) + "\n";
            report += FirstDifference("stdout", was.Out, now.Out);
            report += FirstDifference("stderr", was.Err, now.Err);
            report += FirstDifference("trace", was.Trace, now.Trace);
        }
        if (!report.empty()) {
            std::string options;
            for (const std::string &o : c.Options)
                options += " " + o;
            reports.push_back("case " + c.Name + " (run" + options + ")\n" + report + "--- program\n" +
                              c.Source + "\n--- stdin\n" + c.Input + "\n");
        }
    }
    return reports;
}

} // namespace recording
