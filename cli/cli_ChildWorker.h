#pragma once
// A child process that runs one velmora-cli command after another for the grader, so a class
// of a thousand runs costs a few process starts instead of a thousand. Starting a process
// (exec, the dynamic linker, the libraries' set-up, the exit) took about three quarters of
// the processor time of a class whose runs are short; the runs themselves are the rest.
//
// The parent (TChildRunner in cli_Child) and the worker talk over a sequenced-packet socket
// on the worker's descriptor 3, one message each way per run:
//   request: the run's processor-time limit in seconds and its arguments, each ended by a NUL
//            byte; beside them the run's stdin, stdout and stderr as descriptors.
//   reply:   TWorkerReply, after the run's streams were closed.
// Each run starts from what a fresh process has: the three streams are the run's own, the
// stdio state is cleared and the message tables are the built-in ones. A run that ends any
// other way than cleanly (ended early, out of its memory bound, a usage error) or that left
// the worker's heap larger than it was is the worker's last: it says so in the reply and
// exits, and the parent starts a new one for the next run. Time-outs, crashes and an output
// over its limit end the worker itself; the parent sees the socket close and reaps it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The single argument that makes velmora-cli a worker (not for people; the help omits it).
constexpr const char *ChildWorkerArgument = "--serve-runs";
// The worker's end of the socket.
constexpr int ChildWorkerControl = 3;

enum TWorkerNext : int32_t { wnServesMore = 0, wnExits = 1 };

struct TWorkerReply {
    int32_t Status = 0; // the run's exit status, as the process would have ended with it
    TWorkerNext Next = wnServesMore;
};

// The request's bytes: the limit, then the arguments.
std::string WorkerRequest(unsigned cpuSeconds, const std::vector<std::string> &args);

// Serves runs on ChildWorkerControl until the parent closes it; `run` is what velmora-cli
// does with a command line (without the program name) and returns its exit status.
int ServeRuns(const std::function<int(const std::vector<std::string> &args)> &run);
