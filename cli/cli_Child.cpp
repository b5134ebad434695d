// Between fork and exec only async-signal-safe calls are made (dup2, setrlimit, prctl, execv,
// _exit), because the grader forks from several threads at once. Every descriptor is opened
// with close-on-exec, so a child inherits only its own three streams. A run at its time limit
// first gets SIGTERM, on which it writes out what it has buffered, and SIGKILL only when it
// has not ended a moment later; so the output up to the limit reaches the report.

#include "cli_Child.h"

#include "cli_Signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

namespace {

// A sanitizer build reserves terabytes of address space for its shadow memory at start-up and
// may write files of its own, so there only the time limits fence a run in.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SanitizerBuild = true;
#else
constexpr bool SanitizerBuild = false;
#endif

// How long a run at its time limit has to write out its output after SIGTERM.
constexpr std::chrono::milliseconds TermGrace{500};

void CloseFd(int &fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

void Limit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

// A file in memory holding the input, so no pipe can fill while the child does not read.
int InputFile(const std::string &input) {
    const int fd = memfd_create("velmora-input", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    for (size_t done = 0; done < input.size();) {
        const ssize_t n = write(fd, input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

} // namespace

namespace {

std::string &ChildProgram() {
    static std::string path = [] {
        char buffer[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string("velmora-cli");
    }();
    return path;
}

} // namespace

const std::string &SelfPath() {
    return ChildProgram();
}

void SetChildProgram(const std::string &path) {
    ChildProgram() = path;
}

TChildResult RunChild(const std::vector<std::string> &args, const std::string &input,
                      const TChildLimits &limits) {
    TChildResult result;
    std::vector<std::string> argv{SelfPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> cargv;
    for (std::string &a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    int in = InputFile(input);
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (in < 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        CloseFd(in);
        for (int *fd : {&out[0], &out[1], &err[0], &err[1]})
            CloseFd(*fd);
        return result;
    }
    const rlim_t memory = static_cast<rlim_t>(limits.MemoryMegabytes) * 1024 * 1024;
    // Processor time is a second fence behind the wall clock, for a parent that is stopped.
    const rlim_t cpu = static_cast<rlim_t>(std::ceil(limits.Seconds)) + 1;

    const auto start = std::chrono::steady_clock::now();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        PrepareChildOf(parent);
        dup2(in, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (!SanitizerBuild) {
            Limit(RLIMIT_AS, memory);
            Limit(RLIMIT_FSIZE, 0); // a run writes no files
        }
        Limit(RLIMIT_CPU, cpu);
        Limit(RLIMIT_CORE, 0);
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    CloseFd(in);
    CloseFd(out[1]);
    CloseFd(err[1]);
    if (pid < 0) {
        CloseFd(out[0]);
        CloseFd(err[0]);
        return result;
    }
    result.Started = true;

    auto deadline = start + std::chrono::duration<double>(limits.Seconds);
    bool killed = false;
    auto kill9 = [&] {
        if (!killed)
            kill(pid, SIGKILL);
        killed = true;
    };
    int status = 0;
    bool reaped = false;
    while (!reaped) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline && !killed) {
            if (!result.TimedOut) {
                result.TimedOut = true;
                kill(pid, SIGTERM);
                deadline = now + TermGrace;
            } else {
                kill9();
            }
        }
        const int wait =
            killed ? 50
                   : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
        if (out[0] >= 0 || err[0] >= 0) {
            pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
            const int n = poll(fds, 2, std::max(wait, 1));
            if (n < 0 && errno != EINTR)
                kill9();
            for (int i = 0; i < 2 && n > 0; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                int &fd = i == 0 ? out[0] : err[0];
                std::string &into = i == 0 ? result.Out : result.Err;
                char buffer[65536];
                const ssize_t got = read(fd, buffer, sizeof buffer);
                if (got > 0) {
                    const size_t room = limits.OutputBytes - std::min(limits.OutputBytes, into.size());
                    into.append(buffer, std::min(room, static_cast<size_t>(got)));
                    if (static_cast<size_t>(got) > room) {
                        result.OutputCut = true;
                        kill9();
                    }
                } else if (got == 0 || errno != EINTR) {
                    CloseFd(fd);
                }
            }
        } else {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid)
                reaped = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    CloseFd(out[0]);
    CloseFd(err[0]);
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status)) {
        result.Status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.Signal = WTERMSIG(status);
        if (result.Signal == SIGXCPU)
            result.TimedOut = true;
    }
    return result;
}
