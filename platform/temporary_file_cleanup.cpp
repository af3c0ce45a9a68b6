// SPDX-License-Identifier: MIT
#include "platform/temporary_file_cleanup.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace gridmint {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the signal handler: a fixed buffer and a flag, nothing that
// allocates or locks.
char temporaryPath[PATH_MAX];
volatile sig_atomic_t temporaryRegistered = 0;
// Set while a thread, its termination signals blocked, creates a temporary
// and registers it. A signal goes to any thread that does not block it, and
// libraries start threads of their own (Pango does, while a picture is
// drawn): a handler run in one of them then waits for the registration
// rather than find nothing registered and leave the new file behind.
volatile sig_atomic_t temporaryComing = 0;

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
    // Creating and registering a file takes microseconds; a second is ample
    // even on a machine under load.
    for (int waited = 0; temporaryComing && waited < 1000; ++waited) {
        const timespec millisecond{0, 1'000'000};
        ::nanosleep(&millisecond, nullptr);
    }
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

void AnnounceTemporaryFile() { temporaryComing = 1; }

void RegisterTemporaryFile(const std::string& path) {
    if (path.size() >= sizeof temporaryPath) {
        temporaryRegistered = 0;
        temporaryComing = 0;
        return;
    }
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    temporaryRegistered = 1;
    temporaryComing = 0;
}

void ForgetTemporaryFile() {
    temporaryRegistered = 0;
    temporaryComing = 0;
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
