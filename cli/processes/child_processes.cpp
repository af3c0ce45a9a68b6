// SPDX-License-Identifier: MIT
#include "cli/processes/child_processes.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

extern char** environ;

namespace gridmint::cli {

namespace {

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

// What a child needs to become the program, all made before it starts: the
// child shares this process's memory until it execs, and must not allocate.
struct ChildStart {
    int out;
    int err;
    int result;
    int input;
    pid_t parent;
    const sigset_t* mask; // its signal mask in the program
    char** argv;
    char** environment;
    // Why the child could not become the program (an errno), which its
    // parent reads once it has ended; 0 when it did.
    int failure;
};

// The child's side, up to the exec. It runs on a stack of its own in this
// process's memory, while the thread that started it waits, so only system
// calls from here to the exec: nothing that writes what the parent reads,
// but why it failed, if it did.
// Not instrumented by the address checker: its marks for this stack would
// outlive the stack, which is unmapped once the child execs.
__attribute__((no_sanitize_address)) int BecomeChild(void* argument) {
    ChildStart& start = *static_cast<ChildStart*>(argument);
    // A handler of this program would run on the shared memory: until the
    // exec (which resets them anyway) a signal does what it does by default.
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_DFL &&
            action.sa_handler != SIG_IGN) {
            action = {};
            action.sa_handler = SIG_DFL;
            ::sigaction(signal, &action, nullptr);
        }
    }
    // The memory files and the input move above the descriptors they become
    // first, so that none of them is overwritten (or kept close-on-exec) by
    // the moves: a program started with its standard streams closed holds
    // its own files on the low numbers, a tile's map on 3 perhaps.
    const int high[] = {::fcntl(start.out, F_DUPFD_CLOEXEC, 10), ::fcntl(start.err, F_DUPFD_CLOEXEC, 10),
                        ::fcntl(start.result, F_DUPFD_CLOEXEC, 10),
                        start.input >= 0 ? ::fcntl(start.input, F_DUPFD_CLOEXEC, 10) : 0};
    if (high[0] < 0 || high[1] < 0 || high[2] < 0 || high[3] < 0 || ::dup2(high[0], 1) < 0 ||
        ::dup2(high[1], 2) < 0 || ::dup2(high[2], kChildResultDescriptor) < 0 ||
        (start.input >= 0 && ::dup2(high[3], STDIN_FILENO) < 0)) {
        start.failure = errno;
        ::_exit(126);
    }
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != start.parent) {
        ::_exit(126); // the parent is already gone
    }
    ::pthread_sigmask(SIG_SETMASK, start.mask, nullptr);
    ::execve("/proc/self/exe", start.argv, start.environment);
    start.failure = errno;
    ::_exit(127);
}

// Starts a child without copying this process's page tables, which a fork
// of a parent holding a large map would spend most of a child's start on:
// the child borrows the memory until it execs (as vfork does) and this
// thread waits until then. Returns its process ID, or -1 with errno set,
// as for a child that could not become the program (it has been reaped).
pid_t StartChild(ChildStart& start) {
    constexpr size_t kStack = size_t{128} << 10;
    void* stack = ::mmap(nullptr, kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) {
        return -1;
    }
    // No handler of this program may run in the child before it has set
    // them aside; it sets its own mask before the exec.
    sigset_t all;
    sigset_t before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    start.failure = 0;
    pid_t pid = ::clone(BecomeChild, static_cast<char*>(stack) + kStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    int error = errno;
    if (pid > 0 && start.failure != 0) {
        ::waitpid(pid, nullptr, 0);
        pid = -1;
        error = start.failure;
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::munmap(stack, kStack);
    errno = error;
    return pid;
}

} // namespace

ChildProcesses::ChildProcesses() {
    // Kept pending while blocked, so that WaitAny can wait for it without a
    // handler and without missing a child that ends in between.
    const sigset_t set = ChildSignal();
    ::pthread_sigmask(SIG_BLOCK, &set, &previousMask_);
}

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
    ChildStart start{out, err, result, task.input, ::getpid(), &previousMask_, pointers.data(),
                     environment.data(), 0};
    const pid_t pid = StartChild(start);
    if (pid < 0) {
        error = std::string("cannot start a child process: ") + std::strerror(errno);
        ::close(out);
        ::close(err);
        ::close(result);
        return false;
    }
    running_.push_back({pid, id, out, err, result});
    return true;
}

void ChildProcesses::TerminateAll() {
    for (const Running& child : running_) {
        ::kill(child.pid, SIGTERM);
        // A stopped child holds the signal pending until it is continued,
        // and this process would wait for it for ever.
        ::kill(child.pid, SIGCONT);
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
                const Running finished = *child;
                running_.erase(child);
                return Collect(finished, status);
            }
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero()) {
            return std::nullopt;
        }
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
        const sigset_t set = ChildSignal();
        ::sigtimedwait(&set, nullptr, &wait);
    }
}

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
                more = batch.ended(std::move(*outcome)) && more;
            }
        }
    } catch (...) {
        children.TerminateAll();
        throw;
    }
}

} // namespace gridmint::cli
