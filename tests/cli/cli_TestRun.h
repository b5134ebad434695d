#pragma once
// Runs the built velmora-cli as a child process with a given stdin, and collects its stdout,
// stderr and exit status; plus a scratch folder for the files the tests hand it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace clitest {

namespace fs = std::filesystem;

struct TCliResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

inline std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const fs::path &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A folder of its own per test process, removed at the end.
class TScratch {
public:
    TScratch() : FDir(fs::temp_directory_path() / ("velmora-cli-test-" + std::to_string(getpid()))) {
        fs::create_directories(FDir);
    }
    ~TScratch() {
        std::error_code ec;
        fs::remove_all(FDir, ec);
    }
    fs::path File(const std::string &name, const std::string &bytes) const {
        WriteFile(FDir / name, bytes);
        return FDir / name;
    }
    const fs::path &Dir() const { return FDir; }

private:
    fs::path FDir;
};

// Where the child's stderr goes: a file of its own, or into stdout as under 2>&1.
enum TStderrTarget { stOwnFile, stStdout };

// Runs any program (found on PATH when `argv[0]` has no "/"). stdin, stdout and stderr go
// through files, so no pipe can fill up and block either side.
inline TCliResult RunProgram(std::vector<std::string> argv, const std::string &input = "",
                             TStderrTarget stderrTarget = stOwnFile) {
    static std::atomic<int> counter{0};
    const fs::path base = fs::temp_directory_path() /
                          ("velmora-cli-io-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    const fs::path in = base.string() + ".in", out = base.string() + ".out", err = base.string() + ".err";
    WriteFile(in, input);

    std::vector<char *> cargv;
    for (std::string &a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    TCliResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fin = open(in.c_str(), O_RDONLY);
        const int fout = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int ferr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fin < 0 || fout < 0 || ferr < 0)
            _exit(127);
        dup2(fin, 0);
        dup2(fout, 1);
        dup2(stderrTarget == stStdout ? fout : ferr, 2);
        execvp(cargv[0], cargv.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.Status = WEXITSTATUS(status);
    result.Out = ReadFile(out);
    result.Err = ReadFile(err);
    std::error_code ec;
    fs::remove(in, ec);
    fs::remove(out, ec);
    fs::remove(err, ec);
    return result;
}

inline TCliResult RunCli(const std::vector<std::string> &args, const std::string &input = "",
                         TStderrTarget stderrTarget = stOwnFile) {
    std::vector<std::string> argv{VELMORA_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, input, stderrTarget);
}

// Starts velmora-cli with pipes on stdin and stdout, writes nothing to its stdin, and collects
// its stdout until `expected` has arrived, the output ends, or 10 s pass; then ends the child.
// What it returns is what a person at the other end of the pipes sees while the program
// waits for input or sleeps.
inline std::string OutputWhileWaiting(const std::vector<std::string> &args, const std::string &expected) {
    std::vector<std::string> argv{VELMORA_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> cargv;
    for (std::string &a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return "<no pipe>";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(in[1]);
        close(out[0]);
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.find(expected) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(n));
    }
    kill(pid, SIGKILL);
    close(in[1]);
    close(out[0]);
    waitpid(pid, nullptr, 0);
    return seen;
}

// What read_reports.py finds in the three reports, one fact a line (empty without python3).
inline std::string ReadReports(const std::string &csv, const std::string &html, const std::string &xml) {
    const std::string dump =
        (fs::temp_directory_path() / ("velmora-reports-" + std::to_string(getpid()))).string();
    const std::string command = "/usr/bin/python3 " + std::string(VELMORA_TEST_DATA) +
                                "/cli/read_reports.py '" + csv + "' '" + html + "' '" + xml + "' > " + dump +
                                " 2>&1";
    const int status = std::system(command.c_str());
    std::string facts = ReadFile(dump);
    fs::remove(dump);
    return status == 0 ? facts : "read_reports.py failed:\n" + facts;
}

} // namespace clitest
