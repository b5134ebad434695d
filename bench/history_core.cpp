// The run history's costs in the core, without a window: runs one algorithm file in mdRun
// (reads answered with 1, output counted, no other handler), with or without a history, and
// prints the wall time, what the history holds and the process's peak memory.
//
//   velmora-history-core-bench FILE [--history] [--display] [--changes N] [--bytes N]
//
// With --display the run's changes and writes go through a display queue, as in the window,
// to a host thread that takes every batch at once and hands it back, as the window does: the
// worker's own cost of announcing them.
//
// With --history the bounds default to the history's own; --changes and --bytes replace
// them (a large pair measures the cost per change on a run that would reach the bound).
// A measuring tool, not a test; bench/README.md gives the figures it printed.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "vlm_Algorithm.h"
#include "vlm_DisplayQueue.h"
#include "vlm_Encoding.h"
#include "vlm_RunHistory.h"

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [--history] [--display] [--changes N] [--bytes N]\n", argv[0]);
        return 2;
    }
    bool withHistory = false, withDisplay = false;
    size_t changes = TRunHistory::DefaultChangeBound, bytes = TRunHistory::DefaultByteBound;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--history") == 0)
            withHistory = true;
        else if (std::strcmp(argv[i], "--display") == 0)
            withDisplay = true;
        else if (std::strcmp(argv[i], "--changes") == 0 && i + 1 < argc)
            changes = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--bytes") == 0 && i + 1 < argc)
            bytes = std::strtoull(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    const std::string core = DocumentToCore(DecodeText(text.str()).Utf8);

    TRunHistory history(changes, bytes);
    TAlgorithm algorithm;
    size_t start = 0;
    for (;;) {
        const size_t end = core.find("\r\n", start);
        algorithm.Algoritmus.push_back(core.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    if (withHistory)
        algorithm.History = &history;
    size_t written = 0;
    algorithm.OnWrite = [&](TAlgorithm &, const std::string &) { ++written; };
    algorithm.OnReadValue = [](TAlgorithm &, const std::string &, Value &value) { value = Value(1); };

    // The host of the display queue, paced as the window's: a batch at most every 40 ms
    // unless the worker waits for it; each batch is handed back once taken.
    TDisplayQueue queue;
    size_t batches = 0, events = 0;
    std::mutex mutex;
    bool hostQuit = false, wake = false, urgentWake = false;
    std::condition_variable hostChanged;
    std::thread host;
    if (withDisplay) {
        algorithm.DisplayQueue = &queue;
        queue.OnWake = [&](bool urgent) {
            std::lock_guard lock(mutex);
            wake = true;
            urgentWake = urgentWake || urgent;
            hostChanged.notify_all();
        };
        host = std::thread([&] {
            auto lastTake = std::chrono::steady_clock::now();
            std::unique_lock lock(mutex);
            for (;;) {
                hostChanged.wait(lock, [&] { return wake || hostQuit; });
                if (hostQuit)
                    return;
                hostChanged.wait_until(lock, lastTake + std::chrono::milliseconds(40),
                                       [&] { return urgentWake || hostQuit; });
                wake = urgentWake = false;
                lock.unlock();
                std::vector<TDisplayEvent> batch = queue.Take();
                lastTake = std::chrono::steady_clock::now();
                if (!batch.empty()) {
                    ++batches;
                    events += batch.size();
                }
                queue.Applied(std::move(batch));
                lock.lock();
            }
        });
    }

    const auto begun = std::chrono::steady_clock::now();
    algorithm.RunToEnd();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    if (host.joinable()) {
        {
            std::lock_guard lock(mutex);
            hostQuit = true;
        }
        hostChanged.notify_all();
        host.join();
        std::printf("display batches %zu events %zu\n", batches, events);
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("seconds %.3f written %zu steps %llu changes %zu bytes %zu truncated %d peak_kb %ld\n",
                seconds, written, static_cast<unsigned long long>(history.Steps()), history.Count(),
                history.Bytes(), history.Truncated() ? 1 : 0, usage.ru_maxrss);
    if (!algorithm.LastFailure().empty())
        std::printf("failure: %s\n", algorithm.LastFailure().c_str());
    return 0;
}
