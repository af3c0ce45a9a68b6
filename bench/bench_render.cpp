// SPDX-License-Identifier: MIT
// Drawing benchmark. Generates the realistic map of 17,000,000 bytes that
// bench_convert uses, converts it once, then in alternation times
// `gridmint convert` of the map and `gridmint render` of its .mpi at 1600
// and 4000 pixels (PNG, and SVG at 1600, labels on as by default), each as a
// whole process, and prints the median time, the peak memory and the time as
// a ratio to the conversion measured in the same run. Then one polyline of a
// million pairs scattered over its map, the tangle that once took minutes,
// in PNG and SVG, and an area of the same pairs. Ends with the start-up of `gridmint --version`, which must
// not pay for the drawing library.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "bench/process_timing.h"
#include "tests/support/map_generator.h"

namespace {

using Clock = std::chrono::steady_clock;
using gridmint::bench::Median;
using gridmint::bench::Run;
using gridmint::bench::RunChild;

bool Succeeded(const Run& run) { return !run.timedOut && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0; }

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
    const std::string text = gridmint::support::GenerateRealisticMap(20261216, 17'000'000);
    std::ofstream(map, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!Succeeded(RunChild({gridmint, "convert", map, "-o", indexed, "--quiet"}))) {
        std::fprintf(stderr, "conversion of %s failed\n", map.c_str());
        return 1;
    }

    // One line of a million pairs, each anywhere in half a degree square.
    const std::string tangle = work + "/scattered-line.mp";
    {
        std::string line = "[IMG ID]\r\nName=Tangle\r\n[END-IMG ID]\r\n[POLYLINE]\r\nType=0x01\r\nData0=";
        std::mt19937 random(18);
        std::uniform_int_distribution<int> thousandths(0, 499);
        char pair[40];
        for (int i = 0; i < 1'000'000; ++i) {
            std::snprintf(pair, sizeof pair, "%s(47.%03d,8.%03d)", i == 0 ? "" : ",", thousandths(random),
                          thousandths(random));
            line += pair;
        }
        line += "\r\n[END]\r\n";
        std::ofstream(tangle, std::ios::binary).write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    const std::string tangleIndexed = tangle + "i";
    // The same pairs as one forest, with two points that span the grid, which
    // covers the points of interest and lines only.
    const std::string area = work + "/scattered-area.mp";
    {
        std::string text((std::istreambuf_iterator<char>(std::ifstream(tangle, std::ios::binary).rdbuf())),
                         std::istreambuf_iterator<char>());
        const std::string line = "[POLYLINE]\r\nType=0x01";
        text.replace(text.find(line), line.size(), "[POLYGON]\r\nType=0x50");
        text += "[POI]\r\nType=0x2f06\r\nData0=(47.000,8.000)\r\n[END]\r\n"
                "[POI]\r\nType=0x2f06\r\nData0=(47.499,8.499)\r\n[END]\r\n";
        std::ofstream(area, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const std::string areaIndexed = area + "i";
    for (const auto& [from, to] : {std::pair{tangle, tangleIndexed}, std::pair{area, areaIndexed}}) {
        if (!Succeeded(RunChild({gridmint, "convert", from, "-o", to, "--quiet"}))) {
            std::fprintf(stderr, "conversion of %s failed\n", from.c_str());
            return 1;
        }
    }

    std::vector<Task> tasks = {
        {"convert .mp", {gridmint, "convert", map, "-o", work + "/again.mpi", "--quiet"}, {}, 0},
        {"render 1600 png", {gridmint, "render", indexed, "-o", work + "/map-1600.png"}, {}, 0},
        {"render 4000 png", {gridmint, "render", indexed, "-o", work + "/map-4000.png", "--width", "4000"}, {}, 0},
        {"render 1600 svg", {gridmint, "render", indexed, "-o", work + "/map-1600.svg"}, {}, 0},
        {"render 1600 png --grid", {gridmint, "render", indexed, "-o", work + "/grid-1600.png", "--grid"}, {}, 0},
        {"render 1600 no labels", {gridmint, "render", indexed, "-o", work + "/plain-1600.png", "--no-labels"}, {}, 0},
        {"1M-pair line png", {gridmint, "render", tangleIndexed, "-o", work + "/tangle.png"}, {}, 0},
        {"1M-pair line svg", {gridmint, "render", tangleIndexed, "-o", work + "/tangle.svg"}, {}, 0},
        {"1M-pair area png", {gridmint, "render", areaIndexed, "-o", work + "/area.png"}, {}, 0},
    };
    // Alternating the tasks spreads a busy spell of the machine over all.
    for (int run = 0; run < runs; ++run) {
        for (Task& task : tasks) {
            const Run result = RunChild(task.command);
            if (!Succeeded(result)) {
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
        starts.push_back(RunChild({gridmint, "--version"}).seconds);
    }
    std::printf("gridmint --version: median %.3f ms over %d starts\n", Median(starts) * 1000, kStarts);
    return 0;
}
