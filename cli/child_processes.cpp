// SPDX-License-Identifier: MIT
#include "cli/child_processes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

// Runs copies of the current program as child processes, a limited number at a time, and hands
// back how each ended with everything it wrote. Start gives a child three memory files, forks and
// executes /proc/self/exe; WaitAny reaps one ended child and Collect reads its files back.
// RunChildren drives this for a batch and makes its callbacks in the calling thread. SIGCHLD stays
// blocked in that thread for the life of the object, because WaitAny sleeps on it.
extern char** environ;

namespace gridmint::cli {

namespace {

// Takes over fd and closes it. The child wrote through the same open file, so the shared offset
// stands where its writing stopped and must be rewound first. A read error ends the text early.
std::string ReadBack(int fd) {
    std::string bytes;
    char buffer[65536];
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

sigset_t ChildSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    return set;
}

} // namespace

ChildProcesses::ChildProcesses() {
    // Kept pending while blocked, so that WaitAny can wait for it without a
    // handler and without missing a child that ends in between.
    const sigset_t set = ChildSignal();
    ::pthread_sigmask(SIG_BLOCK, &set, &previousMask_);
}

// Waits for children still running without signalling them, and drops their outcomes. The old mask
// comes back only after the last wait, which needs SIGCHLD blocked.
ChildProcesses::~ChildProcesses() {
    while (!running_.empty()) {
        WaitAny(std::chrono::milliseconds(1000));
    }
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

bool ChildProcesses::Start(size_t id, const ChildTask& task, std::string& error) {
    const int out = ::memfd_create("gridmint-stdout", MFD_CLOEXEC);
    const int err = ::memfd_create("gridmint-stderr", MFD_CLOEXEC);
    const int result = ::memfd_create("gridmint-result", MFD_CLOEXEC);
    if (out < 0 || err < 0 || result < 0) {
        error = std::string("cannot start a child process: ") + std::strerror(errno);
        for (const int fd : {out, err, result}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        return false;
    }
    // The argument and environment arrays are finished before the fork, since allocating in the
    // child would not be async-signal-safe. They hold pointers into these strings, so the vectors
    // must not change afterwards.
    std::vector<std::string> argv = {"gridmint"};
    argv.insert(argv.end(), task.arguments.begin(), task.arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    std::vector<std::string> added;
    std::vector<std::string> replaced; // "NAME="
    for (const std::string& variable : task.environment) {
        const size_t equals = variable.find('=');
        // An entry without '=' only removes a variable: "LANG" gives the prefix "LANG=" and adds
        // nothing, while "LANG=C" gives the same prefix and is added. The '=' keeps "LANG=" from
        // also matching "LANGUAGE=en".
        replaced.push_back(variable.substr(0, equals) + "=");
        if (equals != std::string::npos) {
            added.push_back(variable);
        }
    }
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        if (std::none_of(replaced.begin(), replaced.end(),
                         [&](const std::string& name) { return text.starts_with(name); })) {
            environment.push_back(*variable);
        }
    }
    for (std::string& variable : added) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    const int input = task.input;

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec. The memory files
        // and the input move above the descriptors they become first, so
        // that none of them is overwritten (or kept close-on-exec) by the
        // moves: a program started with its standard streams closed holds
        // its own files on the low numbers, a tile's map on 3 perhaps.
        const int high[] = {::fcntl(out, F_DUPFD_CLOEXEC, 10), ::fcntl(err, F_DUPFD_CLOEXEC, 10),
                            ::fcntl(result, F_DUPFD_CLOEXEC, 10), input >= 0 ? ::fcntl(input, F_DUPFD_CLOEXEC, 10) : 0};
        // dup2 leaves its copies without close-on-exec, so they survive the exec while the memory
        // files' other descriptors close. Without an input, high[3] is 0, which passes the check
        // and leaves standard input as inherited.
        if (high[0] < 0 || high[1] < 0 || high[2] < 0 || high[3] < 0 || ::dup2(high[0], 1) < 0 ||
            ::dup2(high[1], 2) < 0 || ::dup2(high[2], kChildResultDescriptor) < 0 ||
            (input >= 0 && ::dup2(high[3], STDIN_FILENO) < 0)) {
            ::_exit(126);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that ends after prctl; this catches one that ended
        // between the fork and that call.
        if (::getppid() != parent) {
            ::_exit(126); // the parent is already gone
        }
        ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        ::execve("/proc/self/exe", pointers.data(), environment.data());
        ::_exit(127);
    }
    if (pid < 0) {
        error = std::string("cannot start a child process: ") + std::strerror(errno);
        ::close(out);
        ::close(err);
        ::close(result);
        return false;
    }
    // A child that fails before or at the exec still counts as started; its 126 or 127 arrives
    // later as an exit code. The three descriptors now belong to this entry until Collect closes
    // them.
    running_.push_back({pid, id, out, err, result});
    return true;
}

// Only signals: the entries stay in running_, so WaitAny or the destructor must still reap them.
void ChildProcesses::TerminateAll() {
    for (const Running& child : running_) {
        ::kill(child.pid, SIGTERM);
    }
}

ChildOutcome ChildProcesses::Collect(const Running& child, int status) {
    ChildOutcome outcome;
    outcome.id = child.id;
    if (WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    outcome.out = ReadBack(child.out);
    outcome.err = ReadBack(child.err);
    outcome.result = ReadBack(child.result);
    return outcome;
}

std::optional<ChildOutcome> ChildProcesses::WaitAny(std::chrono::milliseconds timeout) {
    if (running_.empty()) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (auto child = running_.begin(); child != running_.end(); ++child) {
            int status = 0;
            const pid_t ended = ::waitpid(child->pid, &status, WNOHANG);
            if (ended == child->pid) {
                // Copied first, because erase invalidates the iterator.
                const Running finished = *child;
                running_.erase(child);
                return Collect(finished, status);
            }
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero()) {
            return std::nullopt;
        }
        // Split into whole seconds and the rest: 1500 ms becomes 1 s and 500,000,000 ns.
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
        // Pending SIGCHLDs merge into one, so a single wake-up may stand for several ended
        // children; that is why the loop asks after each pid before it sleeps again. The fixed
        // deadline keeps early wake-ups from stretching the timeout.
        const sigset_t set = ChildSignal();
        ::sigtimedwait(&set, nullptr, &wait);
    }
}

// Returns how many tasks were taken up, failed starts included; it is below batch.count when ended
// returned false in time to stop the rest. Children already running are then still waited for and
// reported.
size_t RunChildren(const ChildBatch& batch) {
    ChildProcesses children;
    size_t next = 0;
    bool more = true;
    try {
        for (;;) {
            batch.tick();
            while (more && next < batch.count && children.running() < static_cast<size_t>(batch.jobs)) {
                std::string error;
                if (!children.Start(next, batch.task(next), error)) {
                    ChildOutcome failed;
                    failed.id = next;
                    failed.startError = error;
                    more = batch.ended(std::move(failed));
                }
                ++next;
            }
            if (children.running() == 0) {
                return next;
            }
            if (std::optional<ChildOutcome> outcome = children.WaitAny(std::chrono::milliseconds(200))) {
                // The callback stands first so that it sees each outcome even after a stop, and
                // "&& more" keeps a later true from undoing that stop.
                more = batch.ended(std::move(*outcome)) && more;
            }
        }
    } catch (...) {
        // Signalled before unwinding, since the destructor of children waits until they have all
        // ended.
        children.TerminateAll();
        throw;
    }
}

} // namespace gridmint::cli
