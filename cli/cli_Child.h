#pragma once
// Runs of velmora-cli itself in a child process, fenced in: a run's stdin is the given text,
// its stdout and stderr are collected up to a limit, its address space is limited by the
// system and its processor time by a timer of its own, and a wall-clock limit ends it with
// SIGTERM and then SIGKILL.
// Whatever a run does (loop, crash, eat memory, wait for input), the caller gets an outcome
// back. The child is a worker (cli_ChildWorker) that a TChildRunner keeps for the runs that
// follow while they end cleanly; a run that ended it is told as if it had been a process of
// its own, and the next run gets a fresh worker.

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

// One thread's runs, one at a time. Not shared between threads: the worker is asked to die
// with the thread that started it.
class TChildRunner {
public:
    TChildRunner() = default;
    ~TChildRunner();
    TChildRunner(const TChildRunner &) = delete;
    TChildRunner &operator=(const TChildRunner &) = delete;

    // Runs SelfPath() with `args` (without the program name), as a process of its own would.
    TChildResult Run(const std::vector<std::string> &args, const std::string &input,
                     const TChildLimits &limits);

private:
    bool StartWorker(unsigned memoryMegabytes);
    void EndWorker();
    int FPid = -1;
    int FControl = -1;
    unsigned FMemoryMegabytes = 0; // the address space the worker was started with
};
