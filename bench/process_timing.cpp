// SPDX-License-Identifier: MIT
#include "bench/process_timing.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts a program, waits for it and reports wall time, peak memory and the raw wait status, with
// small helpers for medians and files. A failed spawn or write ends the calling process with
// status 1, so callers have no error to check.
extern char** environ;

namespace gridmint::bench {

using Clock = std::chrono::steady_clock;

Run RunChild(const std::vector<std::string>& command, double limitSeconds) {
    std::vector<char*> argv;
    for (const std::string& part : command) {
        argv.push_back(const_cast<char*>(part.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto started = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage {};
    for (;;) {
        // With no limit this blocks until the child ends. With one it returns 0 while the child
        // runs, and the 2 ms sleep below sets how finely such a run is timed.
        const pid_t done = wait4(pid, &status, limitSeconds > 0 ? WNOHANG : 0, &usage);
        if (done == pid) {
            break;
        }
        if (std::chrono::duration<double>(Clock::now() - started).count() > limitSeconds) {
            ::kill(pid, SIGKILL);
            // Reaps the killed child and fills usage, so a timed-out run still has a peak and a
            // status.
            wait4(pid, &status, 0, &usage);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Linux gives ru_maxrss in KiB: 2048 becomes 2.0.
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.status = status;
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // An even count takes the upper middle value: 1, 2, 3, 4 gives 3.
    return values.empty() ? 0 : values[values.size() / 2];
}

void WriteFileOrExit(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

} // namespace gridmint::bench
