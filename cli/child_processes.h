// SPDX-License-Identifier: MIT
// Runs this program again as child processes, a few at a time, for work that
// cannot share one process (the engine's workspace is process-wide). Each
// child's standard output, standard error and a third descriptor (3, for a
// result the child writes for its parent) are kept in memory files and
// handed back whole when it ends, so that children running side by side never
// mix their lines. A child ends with SIGTERM when its parent dies.
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace gridmint::cli {

// The descriptor a child writes its result to.
inline constexpr int kChildResultDescriptor = 3;

struct ChildOutcome {
    size_t id = 0;       // as given to Start
    int exitCode = -1;   // -1 when the child did not exit by itself
    int signal = 0;      // the signal that ended it, if one did
    std::string out;     // its standard output
    std::string err;     // its standard error
    std::string result;  // what it wrote to descriptor 3
};

class ChildProcesses {
public:
    ChildProcesses();
    // Waits for every child still running.
    ~ChildProcesses();
    ChildProcesses(const ChildProcesses&) = delete;
    ChildProcesses& operator=(const ChildProcesses&) = delete;

    // Starts this program with `arguments` (after the program's name).
    // Returns false, with `error` set, when no child could be started.
    bool Start(size_t id, const std::vector<std::string>& arguments, std::string& error);

    size_t running() const { return running_.size(); }

    // Sends SIGTERM to every child still running (WaitAny then collects them).
    void TerminateAll();

    // Waits until a child ends or `timeout` has passed; returns the outcome
    // of a child that ended, if one did.
    std::optional<ChildOutcome> WaitAny(std::chrono::milliseconds timeout);

private:
    struct Running {
        pid_t pid;
        size_t id;
        int out;
        int err;
        int result;
    };
    ChildOutcome Collect(const Running& child, int status);

    std::vector<Running> running_;
    sigset_t previousMask_;
};

} // namespace gridmint::cli
