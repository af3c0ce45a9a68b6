// SPDX-License-Identifier: MIT
// Times the phases of one conversion inside one process: load, name and
// bounds scan, build (grid walk, encoding, linking), save. Best of N runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("Usage: bench_phases MAP.mp OUT.mpi [runs] [plain]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const bool plain = argc > 4 && std::string(argv[4]) == "plain";
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    for (int run = 0; run < runs; ++run) {
        gridmint::ConversionOptions options;
        if (plain) {
            options.search = gridmint::ObjectSearch::kPlain;
        }
        Clock::time_point start;
        options.afterLoad = [&] {
            best[0] = std::min(best[0], Since(start));
            start = Clock::now();
        };
        options.beforeBuild = [&](const gridmint::ScannedMap&) {
            best[1] = std::min(best[1], Since(start));
            start = Clock::now();
            return true;
        };
        // Every run loads as a fresh program; the fresh start is not timed.
        gridmint::StartAfresh();
        start = Clock::now();
        gridmint::Convert(argv[1], options);
        best[2] = std::min(best[2], Since(start));
        start = Clock::now();
        gridmint::SaveIndexedMap(argv[2]);
        best[3] = std::min(best[3], Since(start));
    }
    std::printf("load %.4f  scan %.4f  build %.4f  save %.4f  total %.4f s\n", best[0], best[1],
                best[2], best[3], best[0] + best[1] + best[2] + best[3]);
    return 0;
}
