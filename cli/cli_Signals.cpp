/*
 * A single detached thread takes SIGINT, SIGTERM or SIGHUP from sigwait, runs the registered flush
 * under FlushMutex, and then raises the same signal again with its default action. The flush
 * function is the only state that thread shares with the callers of SetFlushOnEnding.
 */
#include "cli_Signals.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <thread>

namespace {

sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, s);
    return set;
}

std::mutex FlushMutex;
std::function<void()> Flush;

[[noreturn]] void EndBy(int signal) {
    {
        std::lock_guard lock(FlushMutex);
        if (Flush)
            Flush();
    }
    std::fflush(nullptr);
    // Ended by the signal itself, as if nothing had caught it.
    ::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    // The signal is blocked in this thread as well, so raise would only leave it pending unless it
    // is unblocked first.
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal);
    _exit(128 + signal);
}

} // namespace

void HandleEndingSignals() {
    const sigset_t set = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        // A nonzero return is a failure, and waiting starts again.
        while (sigwait(&set, &signal) != 0) {
        }
        EndBy(signal);
    }).detach();
}

void SetFlushOnEnding(std::function<void()> flush) {
    std::lock_guard lock(FlushMutex);
    Flush = std::move(flush);
}

void PrepareChildOf(int parent) {
    const sigset_t set = EndingSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
}
