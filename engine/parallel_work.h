// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>

namespace gridmint {


// Runs `first` on this thread and `second` on another, and returns when both
// are done. A failure of either is raised here, after both have ended; where
// no thread can be started, the two run one after the other.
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
    std::thread other;
    try {
        other = std::thread(guardedSecond);
    } catch (const std::system_error&) {
        first();
        second();
        return;
    }
    std::exception_ptr firstFailure;
    try {
        first();
    } catch (...) {
        firstFailure = std::current_exception();
    }
    other.join();
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
    if (secondFailure) {
        std::rethrow_exception(secondFailure);
    }
}

} // namespace gridmint
