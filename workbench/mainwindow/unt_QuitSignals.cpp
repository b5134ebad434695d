#include "unt_QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's two ends: [0] read by the main loop, [1] written by the handler.
int SignalPipe[2] = {-1, -1};
constexpr int QuitSignals[] = {SIGTERM, SIGHUP};

void OnSignal(int signal) {
    // Only what is safe in a handler: one write, errno kept for the code it interrupted.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
    errno = savedErrno;
}

void SetHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

TQuitSignals::TQuitSignals(QObject *parent) : QObject(parent) {
    if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no pipe: the signals keep their default
    FNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { Read(); });
    for (int signal : QuitSignals)
        SetHandler(signal, OnSignal);
}

TQuitSignals::~TQuitSignals() {
    if (FNotifier)
        for (int signal : QuitSignals)
            SetHandler(signal, SIG_DFL);
}

void TQuitSignals::Read() {
    unsigned char byte = 0;
    while (::read(SignalPipe[0], &byte, 1) == 1)
        emit Received(byte);
}
