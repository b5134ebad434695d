/*
 * Buffers lines for stdout, stderr and a trace stream in one string, which belongs to the FILE it
 * is filling at the moment (FCurrent). Line writes out what is held before it switches to another
 * FILE, so the order of lines is kept even when two channels share one file. FlushLocked writes
 * the buffer, calls fflush and forgets the target. The constructor sets an ending hook that waits
 * at most a second for the lock, and the destructor clears that hook before its own Flush.
 */
#include "cli_Output.h"

#include <unistd.h>

#include <chrono>

#include "cli_Signals.h"

namespace {

bool IsTerminal(std::FILE *file) {
    return isatty(fileno(file)) != 0;
}

} // namespace

TCliOutput::TCliOutput() : FFiles{stdout, stderr, stderr} {
    FTerminal[chOut] = IsTerminal(stdout);
    FTerminal[chErr] = FTerminal[chTrace] = IsTerminal(stderr);
    FBuffer.reserve(Capacity);
    SetFlushOnEnding([this] {
        // A worker stuck in a write to a stream nobody reads must not keep the program alive.
        std::unique_lock lock(FMutex, std::chrono::seconds(1));
        if (lock.owns_lock())
            FlushLocked();
    });
}

TCliOutput::~TCliOutput() {
    SetFlushOnEnding({});
    Flush();
}

void TCliOutput::SetTrace(std::FILE *file) {
    std::lock_guard lock(FMutex);
    FlushLocked();
    FFiles[chTrace] = file;
    FTerminal[chTrace] = IsTerminal(file);
}

void TCliOutput::Line(TCliChannel channel, std::string_view text) {
    std::lock_guard lock(FMutex);
    std::FILE *file = FFiles[channel];
    // A text that would overflow the buffer flushes first. With 60000 bytes held, a 6000-byte text
    // needs 66001 > 65536, so the held bytes go out and the text starts an empty buffer. A text
    // longer than Capacity still goes in whole, and the string grows.
    if (file != FCurrent || FBuffer.size() + text.size() + 1 > Capacity) {
        FlushLocked();
        FCurrent = file;
    }
    FBuffer.append(text);
    FBuffer += '\n';
    if (FTerminal[channel])
        FlushLocked();
}

void TCliOutput::Flush() {
    std::lock_guard lock(FMutex);
    FlushLocked();
}

void TCliOutput::FlushLocked() {
    if (!FCurrent)
        return;
    if (!FBuffer.empty())
        std::fwrite(FBuffer.data(), 1, FBuffer.size(), FCurrent);
    std::fflush(FCurrent);
    FBuffer.clear();
    // Nothing is pending for any stream now, and a trace file may be closed after this.
    FCurrent = nullptr;
}

std::string ShownFileName(const std::string &name) {
    std::string shown;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes 0x80 and above pass unchanged, so UTF-8 names stay readable. Only C0 controls and
        // DEL are escaped; for example, byte 0x01 becomes \x01 and byte 0x1B becomes \x1b.
        if (u >= 0x20 && u != 0x7F) {
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            static const char Hex[] = "0123456789abcdef";
            shown += "\\x";
            shown += Hex[u >> 4];
            shown += Hex[u & 15];
        }
    }
    return shown;
}
