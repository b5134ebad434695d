#pragma once
// One run of velmora-cli itself as a child process, fenced in: its stdin is the given text,
// its stdout and stderr are collected up to a limit, its address space and processor time are
// limited by the system, and a wall-clock limit ends it with SIGKILL. Whatever the child does
// (loop, crash, eat memory, wait for input), the caller gets an outcome back.

#include <string>
#include <vector>

struct TChildLimits {
    double Seconds = 5.0;                 // wall-clock time
    unsigned MemoryMegabytes = 512;       // address space
    size_t OutputBytes = 4 * 1024 * 1024; // stdout and stderr each
};

struct TChildResult {
    bool Started = false;   // false: the process could not be created at all
    int Status = -1;        // the exit status when it exited
    int Signal = 0;         // the signal that ended it, else 0
    bool TimedOut = false;  // ended by the wall-clock or processor-time limit
    bool OutputCut = false; // ended for writing more than the limit
    std::string Out, Err;
    double Seconds = 0; // wall-clock time it took
};

// The path of the program every child runs: the running program itself, unless another was
// set (the workbench runs velmora-cli beside it).
const std::string &SelfPath();
// Sets the program the children run; call it before the first child starts.
void SetChildProgram(const std::string &path);

// Runs SelfPath() with `args` (without the program name).
TChildResult RunChild(const std::vector<std::string> &args, const std::string &input,
                      const TChildLimits &limits);
