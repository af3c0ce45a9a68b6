// SPDX-License-Identifier: MIT
// Runs this program again as child processes, a few at a time, for work that
// cannot share one process (the engine's workspace is process-wide). Each
// child's standard output, standard error and a third descriptor (3, for a
// result the child writes for its parent) are kept in memory files and
// handed back whole when it ends, so that children running side by side never
// mix their lines. A child ends with SIGTERM when its parent dies.
// RunChildren is the one loop that keeps a few of them running.
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gridmint::cli {

// The descriptor a child writes its result to.
inline constexpr int kChildResultDescriptor = 3;

// What a child is given besides this program's own surroundings.
struct ChildTask {
    std::vector<std::string> arguments;  // after the program's name
    // NAME=VALUE in place of this program's own NAME, if it has one; a NAME
    // alone keeps this program's NAME from the child. A variable of the
    // user's never stands in for one the child is to get, or not get, here.
    std::vector<std::string> environment;
    // A descriptor the child gets as its standard input (it reads a file
    // given so through /dev/fd/0, which opens it anew from its start); -1
    // leaves it this program's.
    int input = -1;
};

struct ChildOutcome {
    size_t id = 0;       // as given to Start
    int exitCode = -1;   // -1 when the child did not exit by itself
    int signal = 0;      // the signal that ended it, if one did
    std::string out;     // its standard output
    std::string err;     // its standard error
    std::string result;  // what it wrote to descriptor 3
    std::string startError; // why it could not be started; nothing else is set then
};

class ChildProcesses {
public:
    ChildProcesses();
    // Waits for every child still running.
    ~ChildProcesses();
    ChildProcesses(const ChildProcesses&) = delete;
    ChildProcesses& operator=(const ChildProcesses&) = delete;

    // Starts this program for `task`. Returns false, with `error` set, when
    // no child could be started.
    bool Start(size_t id, const ChildTask& task, std::string& error);

    size_t running() const { return running_.size(); }

    // Sends SIGTERM to every child still running, stopped ones too (WaitAny
    // then collects them).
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

// Runs tasks 0 to count-1 in that order, at most `jobs` at once.
struct ChildBatch {
    size_t count = 0;
    int jobs = 1;
    // Made just before the task's child starts.
    std::function<ChildTask(size_t id)> task;
    // Told of every task as its child ends, or at once when it could not
    // start (startError set); returns false to start no further task.
    std::function<bool(ChildOutcome outcome)> ended;
    // Called at least every 200 ms while children run: for a progress line,
    // and to raise what should stop the batch (an interruption). Whatever
    // any of these raises ends the children still running (SIGTERM), and
    // is raised again once they were collected.
    std::function<void()> tick;
};

// Returns how many tasks were started or found unable to start; the rest
// were held back by `ended`.
size_t RunChildren(const ChildBatch& batch);

} // namespace gridmint::cli
