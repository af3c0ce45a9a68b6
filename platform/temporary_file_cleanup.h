// SPDX-License-Identifier: MIT
// Keeps the path of the temporary file a save is writing, so that a
// termination signal (SIGINT, SIGTERM, SIGHUP) removes it before the program
// ends: an interrupted save leaves neither a half-written output nor a stray
// temporary behind. The saving code registers the path with the signals
// blocked; the program that wants the clean-up installs the handlers once.
#pragma once

#include <csignal>
#include <string>

namespace gridmint {

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread while it lives, so
// that a file and its registration come and go together.
class TerminationSignalsBlocked {
public:
    TerminationSignalsBlocked();
    ~TerminationSignalsBlocked();
    TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
    TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

// One temporary at a time; a path longer than the registry holds is not
// registered (and so only not removed on a signal). Call all three with the
// termination signals blocked: AnnounceTemporaryFile before the file is
// created, so that a handler run meanwhile in another thread waits for
// RegisterTemporaryFile (or ForgetTemporaryFile, if the creation failed).
void AnnounceTemporaryFile();
void RegisterTemporaryFile(const std::string& path);
void ForgetTemporaryFile();

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove the registered
// temporary, then end the program by the same signal with its default action
// (so the parent sees the signal, as it would without the handlers).
void InstallTemporaryFileCleanup();

} // namespace gridmint
