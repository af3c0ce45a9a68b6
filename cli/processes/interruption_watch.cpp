// SPDX-License-Identifier: MIT
#include "cli/processes/interruption_watch.h"

#include <cstdlib>
#include <iterator>

namespace gridmint::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t interruptingSignal = 0;

// Watches alive, the outer ones included.
int watches = 0;

void NoteSignal(int signal) { interruptingSignal = signal; }

} // namespace

InterruptionWatch::InterruptionWatch() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        // A signal the caller ignores (nohup) stays ignored, as it does for
        // every other command.
        ::sigaction(kSignals[i], nullptr, &previous_[i]);
        if (previous_[i].sa_handler != SIG_IGN) {
            ::sigaction(kSignals[i], &action, nullptr);
        }
    }
    ++watches;
}

InterruptionWatch::~InterruptionWatch() {
    --watches;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
}

void InterruptionWatch::Check() {
    if (interruptingSignal != 0) {
        throw Interrupted{};
    }
}

void InterruptionWatch::EndBySignal() {
    if (watches > 1) {
        throw Interrupted{};
    }
    const int signal = interruptingSignal;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

} // namespace gridmint::cli
