// SPDX-License-Identifier: MIT
// For a command that must clean up before a termination signal ends it (a
// split removes its temporary folder and stops its children): while a watch
// lives, SIGINT, SIGTERM and SIGHUP only set a flag, which the command checks
// where it can stop; it then unwinds and ends by the same signal. A signal
// that was ignored when the watch began (nohup) stays ignored.
//
// Watches nest: a command that runs another (import runs the split) keeps its
// own watch over both, and an inner command that ends by a signal only
// unwinds to it, so that the outer one cleans up too before the end.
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
    // ended without the watch; inside an outer watch, raises Interrupted
    // again for the outer command to clean up and end.
    [[noreturn]] static void EndBySignal();

private:
    struct sigaction previous_[3] {};
};

} // namespace gridmint::cli
