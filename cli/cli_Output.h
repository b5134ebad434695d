#pragma once
// The lines velmora-cli writes to stdout, stderr and the trace, kept in the order they were
// written. One buffer collects the lines of one stream at a time; it goes out when a line for
// another stream comes, when it is full, and at every Flush. So two streams that end in one
// file (2>&1, or a trace file that is also stdout) interleave exactly as the events came,
// while a long run of trace lines costs one system call per buffer instead of one per line.
// A stream that is a terminal is flushed after every line, for the person watching.
// One lock guards the buffer: the component's worker writes, and the signal thread writes out
// what is left when SIGINT or SIGTERM ends the program (cli_Signals), so nothing written before
// the end is lost, also when a grader ends a looping run at its time limit.

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

enum TCliChannel { chOut, chErr, chTrace };

// A file name as messages show it: a control character (a line feed, a tab) is written as
// an escape ("\\n", "\\x01"), so "FILE:LINE:COL: ..." stays one line that tools can split.
std::string ShownFileName(const std::string &name);

class TCliOutput {
public:
    TCliOutput();
    ~TCliOutput();
    TCliOutput(const TCliOutput &) = delete;
    TCliOutput &operator=(const TCliOutput &) = delete;

    // Where trace lines go: stderr or an opened file (flushed before it changes).
    void SetTrace(std::FILE *file);
    // Writes the text and a line feed (by length: a text may hold NUL bytes).
    void Line(TCliChannel channel, std::string_view text);
    // Writes out what the buffer holds; before a read, a sleep, an error and the exit.
    void Flush();

private:
    static constexpr size_t Capacity = 64 * 1024;
    void FlushLocked();
    std::timed_mutex FMutex;
    std::FILE *FFiles[3];
    bool FTerminal[3];
    std::FILE *FCurrent = nullptr;
    std::string FBuffer;
};
