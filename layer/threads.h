// Work spread over threads, the calling thread one of them: a batch's rings, each thread
// taking the next ring when it is free.
#ifndef RINGMECH_LAYER_THREADS_H
#define RINGMECH_LAYER_THREADS_H

#include <stddef.h>

#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace layer {

// Runs `work` on up to `threads` threads, the calling thread one of them, and at most one per
// ring; threads that cannot be started leave their share to the others. Returns the threads
// that ran.
template <class Work>
int onThreads(size_t count, int threads, const Work &work)
{
    const size_t wanted = threads < 1 ? 1 : static_cast<size_t>(threads) < count ? static_cast<size_t>(threads) : count;
    std::vector<std::thread> others;
    others.reserve(wanted > 1 ? wanted - 1 : 0);  // before any thread starts: no throw after it
    for (size_t t = 1; t < wanted; ++t) {
        try {
            others.emplace_back(work);
        } catch (const std::system_error &) {
            break;
        }
    }
    work();
    for (std::thread &t : others) t.join();
    return static_cast<int>(others.size()) + 1;
}

// `work` on threads (onThreads), memory running out on any of them thrown here once all have
// stopped: each thread stops taking rings then.
template <class Work>
int onThreadsOrThrow(size_t count, int threads, const Work &work)
{
    std::atomic<bool> outOfMemory(false);
    const int ran = onThreads(count, threads, [&] {
        try {
            work(outOfMemory);
        } catch (const std::bad_alloc &) {
            outOfMemory = true;
        }
    });
    if (outOfMemory) throw std::bad_alloc();
    return ran;
}

}  // namespace layer

#endif
