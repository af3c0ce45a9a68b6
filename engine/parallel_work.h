// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>

namespace gridmint {

namespace worker {

// Runs job(context) on the engine's worker thread, started on first use and
// kept for the rest of the process: a conversion shares four phases between
// two threads, and a thread started for each costs far more than waking one
// that waits. False (and nothing runs) when the worker is busy, as for work
// shared from inside a job or from two threads at once, or cannot be
// started.
bool Start(void (*job)(void*), void* context);
// Returns once the job this thread started last has ended.
void Wait();

} // namespace worker

// Runs `first` on this thread and `second` on another, and returns when both
// are done. A failure of either is raised here, after both have ended; where
// no thread can be had, the two run one after the other.
template <typename First, typename Second>
void RunBoth(First first, Second second) {
    std::exception_ptr secondFailure;
    auto guardedSecond = [&second, &secondFailure] {
        try {
            second();
        } catch (...) {
            secondFailure = std::current_exception();
        }
    };
    using Guarded = decltype(guardedSecond);
    const bool onWorker = worker::Start([](void* context) { (*static_cast<Guarded*>(context))(); }, &guardedSecond);
    std::thread other;
    if (!onWorker) {
        try {
            other = std::thread(guardedSecond);
        } catch (const std::system_error&) {
            first();
            second();
            return;
        }
    }
    std::exception_ptr firstFailure;
    try {
        first();
    } catch (...) {
        firstFailure = std::current_exception();
    }
    if (onWorker) {
        worker::Wait();
    } else {
        other.join();
    }
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
    if (secondFailure) {
        std::rethrow_exception(secondFailure);
    }
}

} // namespace gridmint
