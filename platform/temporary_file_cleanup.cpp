// SPDX-License-Identifier: MIT
#include "platform/temporary_file_cleanup.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace gridmint {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the signal handler: a fixed buffer and a flag, nothing that
// allocates or locks.
char temporaryPath[PATH_MAX];
volatile sig_atomic_t temporaryRegistered = 0;

sigset_t TerminationSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kTerminationSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

extern "C" void RemoveTemporaryAndDie(int signal) {
    const int savedErrno = errno;
    if (temporaryRegistered) {
        ::unlink(temporaryPath);
    }
    // SA_RESETHAND has put back the default action; the signal stays blocked
    // until this handler returns, and then ends the program.
    ::raise(signal);
    errno = savedErrno;
}

} // namespace

TerminationSignalsBlocked::TerminationSignalsBlocked() {
    const sigset_t set = TerminationSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

TerminationSignalsBlocked::~TerminationSignalsBlocked() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void RegisterTemporaryFile(const std::string& path) {
    if (path.size() >= sizeof temporaryPath) {
        temporaryRegistered = 0;
        return;
    }
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    temporaryRegistered = 1;
}

void ForgetTemporaryFile() {
    temporaryRegistered = 0;
}

void InstallTemporaryFileCleanup() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndDie;
    action.sa_mask = TerminationSignalSet();
    action.sa_flags = SA_RESETHAND;
    for (const int signal : kTerminationSignals) {
        struct sigaction previous {};
        // A signal the caller's parent set to be ignored (nohup, a shell's
        // background job) stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace gridmint
