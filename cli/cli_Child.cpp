// Between fork and exec only async-signal-safe calls are made (dup2, setrlimit, prctl, execv,
// _exit), because the grader forks from several threads at once. Every descriptor is opened
// with close-on-exec, so a worker inherits only its socket; a run's three streams reach it
// through the socket. A run at its time limit first gets SIGTERM, on which it writes out what
// it has buffered, and SIGKILL only when it has not ended a moment later; so the output up to
// the limit reaches the report. The parent waits in poll on the run's stdout, stderr and the
// worker's socket: it wakes for output, the reply, the worker's end or the deadline, and
// never sleeps to look again.

#include "cli_Child.h"

#include "cli_ChildWorker.h"
#include "cli_Signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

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

// A descriptor above the three streams and the worker's socket, so the child's dup2 calls
// never land on it, even in a parent started with a stream closed.
int AboveWorkerFds(int fd) {
    if (fd < 0 || fd > ChildWorkerControl)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, ChildWorkerControl + 1);
    close(fd);
    return moved;
}

bool SendRun(int control, const std::string &request, int in, int out, int err) {
    iovec io{const_cast<char *>(request.data()), request.size()};
    alignas(cmsghdr) char buffer[CMSG_SPACE(3 * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = buffer;
    message.msg_controllen = sizeof buffer;
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(3 * sizeof(int));
    const int fds[3] = {in, out, err};
    std::memcpy(CMSG_DATA(header), fds, sizeof fds);
    ssize_t n;
    do
        n = sendmsg(control, &message, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(request.size());
}

void Reap(int pid, int &status) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Where a run stands, seen from the parent.
enum TRunEnd { reRunning, reReplied, reWorkerEnded };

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

TChildRunner::~TChildRunner() {
    EndWorker();
}

bool TChildRunner::StartWorker(unsigned memoryMegabytes) {
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0)
        return false;
    sockets[1] = AboveWorkerFds(sockets[1]);
    const int null = AboveWorkerFds(open("/dev/null", O_RDWR | O_CLOEXEC));
    if (sockets[1] < 0 || null < 0) {
        for (int fd : {sockets[0], sockets[1], null})
            if (fd >= 0)
                close(fd);
        return false;
    }
    std::string program = SelfPath();
    std::string argument = ChildWorkerArgument;
    char *const argv[] = {program.data(), argument.data(), nullptr};
    const rlim_t memory = static_cast<rlim_t>(memoryMegabytes) * 1024 * 1024;

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        PrepareChildOf(parent);
        for (int fd = 0; fd < 3; ++fd)
            dup2(null, fd);
        dup2(sockets[1], ChildWorkerControl);
        if (!SanitizerBuild) {
            Limit(RLIMIT_AS, memory);
            Limit(RLIMIT_FSIZE, 0); // a run writes no files
        }
        Limit(RLIMIT_CORE, 0);
        execv(argv[0], argv);
        _exit(127);
    }
    close(sockets[1]);
    close(null);
    if (pid < 0) {
        close(sockets[0]);
        return false;
    }
    FPid = pid;
    FControl = sockets[0];
    FMemoryMegabytes = memoryMegabytes;
    return true;
}

void TChildRunner::EndWorker() {
    if (FPid > 0) {
        kill(FPid, SIGKILL);
        int status = 0;
        Reap(FPid, status);
    }
    FPid = -1;
    CloseFd(FControl);
}

TChildResult TChildRunner::Run(const std::vector<std::string> &args, const std::string &input,
                               const TChildLimits &limits) {
    TChildResult result;
    if (FPid > 0 && FMemoryMegabytes != limits.MemoryMegabytes)
        EndWorker();
    int in = InputFile(input);
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (in < 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        CloseFd(in);
        for (int *fd : {&out[0], &out[1], &err[0], &err[1]})
            CloseFd(*fd);
        return result;
    }
    // Processor time is a second fence behind the wall clock, for a parent that is stopped.
    const unsigned cpu = static_cast<unsigned>(std::ceil(limits.Seconds)) + 1;
    const std::string request = WorkerRequest(cpu, args);

    const auto start = std::chrono::steady_clock::now();
    // A worker that ended between runs (killed from outside) gives way to a new one, once.
    bool sent = false;
    for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
        if (FPid < 0 && !StartWorker(limits.MemoryMegabytes))
            break;
        sent = SendRun(FControl, request, in, out[1], err[1]);
        if (!sent)
            EndWorker();
    }
    CloseFd(in);
    CloseFd(out[1]);
    CloseFd(err[1]);
    if (!sent) {
        CloseFd(out[0]);
        CloseFd(err[0]);
        return result;
    }
    result.Started = true;

    auto deadline = start + std::chrono::duration<double>(limits.Seconds);
    bool signalled = false; // the worker got SIGTERM or SIGKILL during this run
    bool killed = false;
    auto kill9 = [&] {
        if (!killed && FPid > 0)
            kill(FPid, SIGKILL);
        killed = signalled = true;
    };
    TRunEnd end = reRunning;
    TWorkerReply reply;
    int status = 0;
    while (end == reRunning || out[0] >= 0 || err[0] >= 0) {
        const auto now = std::chrono::steady_clock::now();
        if (end == reRunning && now >= deadline && !killed) {
            if (!result.TimedOut) {
                result.TimedOut = signalled = true;
                kill(FPid, SIGTERM);
                deadline = now + TermGrace;
            } else {
                kill9();
            }
        }
        const int wait =
            killed || end != reRunning
                ? 50
                : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
        pollfd fds[3] = {
            {out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {end == reRunning ? FControl : -1, POLLIN, 0}};
        const int n = poll(fds, 3, std::max(wait, 1));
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
        if (n > 0 && end == reRunning && fds[2].revents) {
            const ssize_t got = recv(FControl, &reply, sizeof reply, 0);
            if (got == sizeof reply) {
                end = reReplied;
            } else if (got >= 0 || errno != EINTR) {
                // The socket closed: the worker ended during the run, and its end is the run's.
                Reap(FPid, status);
                FPid = -1;
                CloseFd(FControl);
                end = reWorkerEnded;
            }
        }
    }
    CloseFd(out[0]);
    CloseFd(err[0]);
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (end == reReplied) {
        result.Status = reply.Status;
        // A worker that was sent a signal may be dying; it serves no further run.
        if (reply.Next == wnExits || signalled)
            EndWorker();
    } else if (WIFEXITED(status)) {
        result.Status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.Signal = WTERMSIG(status);
        if (result.Signal == SIGXCPU)
            result.TimedOut = true;
    }
    return result;
}
