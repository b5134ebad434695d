// Runs fn(0) ... fn(count - 1) on `jobs` threads, the calling one among them; each index once,
// taken in order by whichever thread is free. Returns when every call has returned.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

inline void ParallelFor(size_t count, unsigned jobs, const std::function<void(size_t)> &fn) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < count;)
            fn(i);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < jobs && t < count; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();
}
