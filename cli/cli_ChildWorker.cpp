// The worker's loop: receive a run, put its streams in place, arm its processor-time limit,
// run it, close its streams, reply. The limit is a timer on the process's processor clock that
// raises SIGXCPU, which ends the worker as the system's limit ends a process of its own.

#include "cli_ChildWorker.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "vlm_Errors.h"

namespace {

// How much larger the heap may stay after a run before the worker gives way to a fresh one,
// so a run never has noticeably less room under the address-space limit than a fresh process.
constexpr size_t HeapGrowthBound = 16u << 20;

constexpr size_t RequestBytes = 1 << 16;

struct TRequest {
    unsigned CpuSeconds = 0;
    std::vector<std::string> Args;
    int Streams[3] = {-1, -1, -1};
};

// What malloc holds from the system (heap and mapped blocks), freed or not.
size_t HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.arena + info.hblkhd;
}

enum TReceived { rcRequest, rcClosed, rcMalformed };

TReceived Receive(TRequest &request) {
    std::string bytes(RequestBytes, '\0');
    iovec io{bytes.data(), bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))];
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n;
    do
        n = recvmsg(ChildWorkerControl, &message, MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return rcClosed;
    const cmsghdr *header = CMSG_FIRSTHDR(&message);
    if (!header || header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS ||
        header->cmsg_len != CMSG_LEN(3 * sizeof(int)))
        return rcMalformed;
    std::memcpy(request.Streams, CMSG_DATA(header), sizeof request.Streams);
    if (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))
        return rcMalformed;

    bytes.resize(static_cast<size_t>(n));
    std::vector<std::string> fields;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            return rcMalformed;
        fields.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (fields.empty())
        return rcMalformed;
    request.CpuSeconds = static_cast<unsigned>(std::strtoul(fields[0].c_str(), nullptr, 10));
    request.Args.assign(fields.begin() + 1, fields.end());
    return rcRequest;
}

// The run's stdin, stdout and stderr become 0, 1 and 2, and the C and C++ streams forget
// whatever the previous run left in them (read-ahead input, an end of file, an error).
void TakeStreams(TRequest &request) {
    for (int fd = 0; fd < 3; ++fd) {
        dup2(request.Streams[fd], fd);
        close(request.Streams[fd]);
    }
    __fpurge(stdin);
    for (std::FILE *file : {stdin, stdout, stderr})
        clearerr(file);
    std::cin.clear();
}

// The streams go back to /dev/null, so the parent's pipes see their end now.
void ReleaseStreams(int null) {
    std::fflush(stdout);
    std::fflush(stderr);
    for (int fd = 0; fd < 3; ++fd)
        dup2(null, fd);
}

void ArmTimer(timer_t timer, unsigned seconds) {
    itimerspec expiry{};
    expiry.it_value.tv_sec = seconds;
    timer_settime(timer, 0, &expiry, nullptr);
}

} // namespace

std::string WorkerRequest(unsigned cpuSeconds, const std::vector<std::string> &args) {
    std::string bytes = std::to_string(cpuSeconds);
    bytes += '\0';
    for (const std::string &a : args) {
        bytes += a;
        bytes += '\0';
    }
    return bytes;
}

int ServeRuns(const std::function<int(const std::vector<std::string> &args)> &run) {
    int type = 0;
    socklen_t length = sizeof type;
    if (getsockopt(ChildWorkerControl, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET) {
        std::fputs("velmora-cli: --serve-runs is started by grade and test themselves\n", stderr);
        return 2;
    }
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGXCPU;
    timer_t timer;
    if (null < 0 || timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0)
        return 2;
    const size_t heapAtStart = HeapBytes();

    for (;;) {
        TRequest request;
        const TReceived received = Receive(request);
        if (received == rcClosed)
            return 0;
        if (received == rcMalformed)
            return 2;
        TakeStreams(request);
        ResetErrorMessages();
        ArmTimer(timer, request.CpuSeconds);
        const int status = run(request.Args);
        ArmTimer(timer, 0);
        ReleaseStreams(null);

        const bool clean = (status == 0 || status == 1) && HeapBytes() <= heapAtStart + HeapGrowthBound;
        const TWorkerReply reply{status, clean ? wnServesMore : wnExits};
        if (send(ChildWorkerControl, &reply, sizeof reply, MSG_NOSIGNAL) != sizeof reply || !clean)
            return 0;
    }
}
