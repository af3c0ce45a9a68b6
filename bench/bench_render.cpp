// SPDX-License-Identifier: MIT
// Drawing benchmark. Generates the realistic map of 17,000,000 bytes that
// bench_convert uses, converts it once, then in alternation times
// `gridmint convert` of the map and `gridmint render` of its .mpi at 1600
// and 4000 pixels (PNG, and SVG at 1600), each as a whole process, and prints
// the median time, the peak memory and the time as a ratio to the
// conversion measured in the same run. Ends with the start-up of
// `gridmint --version`, which must not pay for the drawing library.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include "bench/map_generator.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double seconds = 0;
    double peakMegabytes = 0;
    bool succeeded = false;
};

Run RunChild(const std::vector<std::string>& command, bool quiet) {
    std::vector<char*> argv;
    for (const std::string& part : command) {
        argv.push_back(const_cast<char*>(part.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    Run run;
    const auto started = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Task {
    std::string label;
    std::vector<std::string> command;
    std::vector<double> times;
    double peak = 0;
};

} // namespace

int main(int argc, char** argv) {
    std::string gridmint;
    std::string work = "/tmp/gridmint-bench";
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--gridmint" && i + 1 < argc) {
            gridmint = argv[++i];
        } else if (argument == "--work" && i + 1 < argc) {
            work = argv[++i];
        } else if (argument == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::printf("Usage: bench_render --gridmint PATH [--work DIR] [--runs N]\n");
            return argument == "--help" ? 0 : 2;
        }
    }
    if (gridmint.empty()) {
        std::printf("Usage: bench_render --gridmint PATH [--work DIR] [--runs N]\n");
        return 2;
    }
    const std::string mkdir = "mkdir -p '" + work + "'";
    if (std::system(mkdir.c_str()) != 0) {
        return 1;
    }
    const std::string map = work + "/generated-17000000.mp";
    const std::string indexed = map + "i";
    const std::string text = gridmint::bench::GenerateRealisticMap(20261216, 17'000'000);
    std::ofstream(map, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!RunChild({gridmint, "convert", map, "-o", indexed, "--quiet"}, true).succeeded) {
        std::fprintf(stderr, "conversion of %s failed\n", map.c_str());
        return 1;
    }

    std::vector<Task> tasks = {
        {"convert .mp", {gridmint, "convert", map, "-o", work + "/again.mpi", "--quiet"}, {}, 0},
        {"render 1600 png", {gridmint, "render", indexed, "-o", work + "/map-1600.png"}, {}, 0},
        {"render 4000 png", {gridmint, "render", indexed, "-o", work + "/map-4000.png", "--width", "4000"}, {}, 0},
        {"render 1600 svg", {gridmint, "render", indexed, "-o", work + "/map-1600.svg"}, {}, 0},
        {"render 1600 png --grid", {gridmint, "render", indexed, "-o", work + "/grid-1600.png", "--grid"}, {}, 0},
    };
    // Alternating the tasks spreads a busy spell of the machine over all.
    for (int run = 0; run < runs; ++run) {
        for (Task& task : tasks) {
            const Run result = RunChild(task.command, true);
            if (!result.succeeded) {
                std::fprintf(stderr, "%s failed\n", task.label.c_str());
                return 1;
            }
            task.times.push_back(result.seconds);
            task.peak = std::max(task.peak, result.peakMegabytes);
        }
    }
    const double convert = Median(tasks[0].times);
    std::printf("%-24s %10s %10s %12s\n", "17,000,000-byte map", "median (s)", "peak (MB)", "x convert");
    for (const Task& task : tasks) {
        const double median = Median(task.times);
        std::printf("%-24s %10.4f %10.1f %12.2f\n", task.label.c_str(), median, task.peak, median / convert);
    }

    constexpr int kStarts = 200;
    std::vector<double> starts;
    for (int i = 0; i < kStarts; ++i) {
        starts.push_back(RunChild({gridmint, "--version"}, true).seconds);
    }
    std::printf("gridmint --version: median %.3f ms over %d starts\n", Median(starts) * 1000, kStarts);
    return 0;
}
