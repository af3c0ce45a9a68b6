// SPDX-License-Identifier: MIT
// For a command that must clean up before a termination signal ends it (a
// split removes its temporary folder and stops its children): while a watch
// lives, SIGINT, SIGTERM and SIGHUP only set a flag, which the command checks
// where it can stop; it then unwinds and ends by the same signal.
#pragma once

#include <csignal>

namespace gridmint::cli {

// Raised by Check once a termination signal has arrived.
struct Interrupted {};

class InterruptionWatch {
public:
    InterruptionWatch();
    // Puts the handlers back as they were.
    ~InterruptionWatch();
    InterruptionWatch(const InterruptionWatch&) = delete;
    InterruptionWatch& operator=(const InterruptionWatch&) = delete;

    // Raises Interrupted when a termination signal has arrived.
    static void Check();
    // Ends the program by the signal that interrupted it, as it would have
    // ended without the watch.
    [[noreturn]] static void EndBySignal();

private:
    struct sigaction previous_[3] {};
};

} // namespace gridmint::cli
