// SPDX-License-Identifier: MIT
// The conversion on maps shaped to be awkward (tests/support/map_generator.h,
// AwkwardShape), at two sizes, in every mode of `gridmint convert` (with the
// summary, --quiet, --report), each as a whole process timed against `cp` of
// the same file in the same run. Prints the time as a ratio to cp and the
// peak memory; a cost that grows faster than the text shows as a ratio that
// grows from the small size to the large one.
//
//   bench_awkward --gridmint PATH [--sizes 1000000,16900000] [--runs N]
//                 [--limit SECONDS] [--work DIR] [--shape NAME]
//   bench_awkward --maps-only --work DIR --sizes B   writes the maps and stops
//                                                    (seeds for the fuzz corpora)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/process_timing.h"
#include "tests/support/map_generator.h"

namespace {

using gridmint::bench::Median;
using gridmint::bench::Run;
using gridmint::bench::RunChild;

std::vector<size_t> ParseSizes(const std::string& text) {
    std::vector<size_t> sizes;
    size_t from = 0;
    while (from < text.size()) {
        const size_t comma = text.find(',', from);
        sizes.push_back(std::stoull(text.substr(from, comma - from)));
        from = comma == std::string::npos ? text.size() : comma + 1;
    }
    return sizes;
}

struct Mode {
    const char* name;
    std::vector<std::string> options;
};

} // namespace

int main(int argc, char** argv) {
    std::string gridmint;
    std::string work = "/tmp/gridmint-awkward";
    std::string only;
    std::vector<size_t> sizes = {1'000'000, 16'900'000};
    int runs = 3;
    double limit = 120;
    bool mapsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--gridmint" && hasValue) {
            gridmint = argv[++i];
        } else if (argument == "--work" && hasValue) {
            work = argv[++i];
        } else if (argument == "--sizes" && hasValue) {
            sizes = ParseSizes(argv[++i]);
        } else if (argument == "--runs" && hasValue) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--limit" && hasValue) {
            limit = std::atof(argv[++i]);
        } else if (argument == "--shape" && hasValue) {
            only = argv[++i];
        } else if (argument == "--maps-only") {
            mapsOnly = true;
        } else {
            std::printf("Usage: bench_awkward --gridmint PATH [--sizes B,B] [--runs N] [--limit S] [--work DIR] "
                        "[--shape NAME]\n");
            return argument == "--help" ? 0 : 2;
        }
    }
    if (gridmint.empty() && !mapsOnly) {
        std::fprintf(stderr, "bench_awkward: --gridmint PATH is needed\n");
        return 2;
    }
    if (std::system(("mkdir -p '" + work + "'").c_str()) != 0) {
        return 1;
    }
    if (mapsOnly) {
        for (const gridmint::support::AwkwardShapeName& shape : gridmint::support::AwkwardShapes()) {
            for (const size_t size : sizes) {
                gridmint::bench::WriteFileOrExit(work + "/awkward-" + shape.name + ".mp",
                                                 gridmint::support::GenerateAwkwardMap(shape.shape, 7, size));
            }
        }
        return 0;
    }
    const Mode modes[] = {{"default", {}}, {"--quiet", {"--quiet"}}, {"--report", {"--report"}}};
    std::printf("%-22s %10s %9s", "shape", "bytes", "cp (s)");
    for (const Mode& mode : modes) {
        std::printf(" %10s %7s %8s", mode.name, "x cp", "peak MB");
    }
    std::printf("\n");
    bool failed = false;
    for (const gridmint::support::AwkwardShapeName& shape : gridmint::support::AwkwardShapes()) {
        if (!only.empty() && only != shape.name) {
            continue;
        }
        for (const size_t size : sizes) {
            const std::string map = work + "/" + shape.name + "-" + std::to_string(size) + ".mp";
            const std::string text = gridmint::support::GenerateAwkwardMap(shape.shape, 20261216, size);
            gridmint::bench::WriteFileOrExit(map, text);
            std::vector<double> copies;
            for (int run = 0; run < runs; ++run) {
                copies.push_back(RunChild({"/bin/cp", map, work + "/copy.tmp"}).seconds);
            }
            const double copy = Median(copies);
            std::printf("%-22s %10zu %9.4f", shape.name, text.size(), copy);
            for (const Mode& mode : modes) {
                std::vector<std::string> command = {gridmint, "convert", map, "-o", work + "/out.mpi"};
                command.insert(command.end(), mode.options.begin(), mode.options.end());
                std::vector<double> times;
                double peak = 0;
                bool timedOut = false;
                for (int run = 0; run < runs && !timedOut; ++run) {
                    const Run result = RunChild(command, limit);
                    timedOut = result.timedOut;
                    failed = failed || (!timedOut && WIFSIGNALED(result.status));
                    times.push_back(result.seconds);
                    peak = std::max(peak, result.peakMegabytes);
                }
                if (timedOut) {
                    std::printf(" %9s> %7s %8s", (std::to_string(static_cast<int>(limit)) + "s").c_str(), "-", "-");
                    failed = true;
                } else {
                    const double median = Median(times);
                    std::printf(" %10.4f %7.1f %8.1f", median, median / copy, peak);
                }
                std::fflush(stdout);
            }
            std::printf("\n");
            std::remove(map.c_str());
        }
    }
    // A shape that runs past the limit, or a conversion that dies of a
    // signal, fails the run.
    return failed ? 1 : 0;
}
