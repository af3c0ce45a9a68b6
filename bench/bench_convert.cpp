// SPDX-License-Identifier: MIT
// End-to-end conversion benchmark. Generates realistic maps of 1 MB and of
// 17,000,000 bytes, then for each prints the median time of `gridmint convert`
// run as a whole process (load, scan, build, save), its throughput and peak
// memory, and as the floor the median time of copying the same file, both as
// a whole `cp` process and inside this process (one read, one write). On the
// 1 MB map it compares the plain object search with the fast one, as whole
// conversions and as the build alone (grid walk, search, encoding), measured
// in this process. On the 17,000,000-byte map it times the modes of convert
// (the summary, --quiet, --report) side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/process_timing.h"
#include "tests/support/map_generator.h"
#include "engine/engine.h"

namespace {

using Clock = std::chrono::steady_clock;
using gridmint::bench::Median;
using gridmint::bench::Run;
using gridmint::bench::RunChild;

// The modes of `convert` side by side on one map, in turn run after run, so
// that a busy spell of the machine falls on all of them: the summary (the
// default), --quiet and --report, each against --quiet.
void CompareModes(const std::string& gridmint, const std::string& map, const std::string& output, int runs) {
    struct Mode {
        const char* name;
        std::vector<std::string> options;
        std::vector<double> times;
        double peak = 0;
    };
    Mode modes[] = {{"default", {}, {}, 0}, {"--quiet", {"--quiet"}, {}, 0}, {"--report", {"--report"}, {}, 0}};
    for (int run = 0; run < runs; ++run) {
        for (Mode& mode : modes) {
            std::vector<std::string> command = {gridmint, "convert", map, "-o", output};
            command.insert(command.end(), mode.options.begin(), mode.options.end());
            const Run result = RunChild(command);
            mode.times.push_back(result.seconds);
            mode.peak = std::max(mode.peak, result.peakMegabytes);
        }
    }
    const double quiet = Median(modes[1].times);
    for (const Mode& mode : modes) {
        const double median = Median(mode.times);
        std::printf("  17 MB %-9s %8.4f s (%+5.1f %% against --quiet)  peak %6.1f MB (%+5.1f MB)\n", mode.name,
                    median, (median / quiet - 1) * 100, mode.peak, mode.peak - modes[1].peak);
    }
    std::fflush(stdout);
}

double CopyOnce(const std::string& from, const std::string& to, std::vector<char>& buffer) {
    const auto started = Clock::now();
    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* out = std::fopen(to.c_str(), "wb");
    if (in == nullptr || out == nullptr) {
        std::fprintf(stderr, "cannot copy %s\n", from.c_str());
        std::exit(1);
    }
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
    std::fwrite(buffer.data(), 1, got, out);
    std::fclose(in);
    std::fclose(out);
    return std::chrono::duration<double>(Clock::now() - started).count();
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

void Usage() {
    std::printf("Usage: bench_convert --gridmint PATH [--work DIR] [--runs N] [--no-plain] [--no-modes]\n");
}

} // namespace

int main(int argc, char** argv) {
    std::string gridmint;
    std::string work = "/tmp/gridmint-bench";
    int runs = 9;
    bool plain = true;
    bool modes = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--gridmint" && i + 1 < argc) {
            gridmint = argv[++i];
        } else if (argument == "--work" && i + 1 < argc) {
            work = argv[++i];
        } else if (argument == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--no-plain") {
            plain = false;
        } else if (argument == "--no-modes") {
            modes = false;
        } else {
            Usage();
            return argument == "--help" ? 0 : 2;
        }
    }
    if (gridmint.empty()) {
        Usage();
        return 2;
    }
    std::string mkdir = "mkdir -p '" + work + "'";
    if (std::system(mkdir.c_str()) != 0) {
        return 1;
    }

    struct Size {
        const char* label;
        size_t bytes;
    };
    const Size sizes[] = {{"1 MB", 1'000'000}, {"17 MB", 17'000'000}};
    std::vector<char> buffer(17'000'001);
    double fastOneMegabyte = 0;
    std::string oneMegabyteMap;

    std::printf("%-6s %10s %12s %8s %10s %9s %12s %8s\n", "map", "bytes", "convert (s)", "MB/s",
                "peak (MB)", "cp (s)", "read+write (s)", "x cp");
    for (const Size& size : sizes) {
        const std::string map = work + "/generated-" + std::to_string(size.bytes) + ".mp";
        const std::string text = gridmint::support::GenerateRealisticMap(20261216, size.bytes);
        std::ofstream(map, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        const std::string output = map + "i";
        std::vector<double> times;
        std::vector<double> copies;
        std::vector<double> copyProcesses;
        double peak = 0;
        for (int run = 0; run < runs; ++run) {
            copies.push_back(CopyOnce(map, work + "/copy.tmp", buffer));
            copyProcesses.push_back(RunChild({"/bin/cp", map, work + "/copy.tmp"}).seconds);
            Run result = RunChild({gridmint, "convert", map, "-o", output, "--quiet"});
            if (result.status != 0) {
                std::fprintf(stderr, "conversion of %s failed\n", map.c_str());
                return 1;
            }
            times.push_back(result.seconds);
            peak = std::max(peak, result.peakMegabytes);
        }
        const double median = Median(times);
        const double copy = Median(copies);
        const double copyProcess = Median(copyProcesses);
        std::printf("%-6s %10zu %12.4f %8.1f %10.1f %9.4f %12.4f %8.1f\n", size.label, size.bytes, median,
                    static_cast<double>(size.bytes) / 1e6 / median, peak, copyProcess, copy,
                    median / copyProcess);
        std::fflush(stdout);
        if (size.bytes == 1'000'000) {
            fastOneMegabyte = median;
            oneMegabyteMap = map;
        }
        if (size.bytes == 17'000'000 && modes) {
            CompareModes(gridmint, map, output, runs);
        }
    }
    if (plain) {
        const std::string output = oneMegabyteMap + "i.plain";
        Run result = RunChild({gridmint, "convert", oneMegabyteMap, "-o", output, "--quiet",
                               "--plain-search"});
        const bool same = SameBytes(output, oneMegabyteMap + "i");
        std::printf("plain search on the 1 MB map: %.3f s, %.0f times the fast search; outputs %s\n",
                    result.seconds, result.seconds / fastOneMegabyte, same ? "identical" : "DIFFER");
        if (!same) {
            return 1;
        }
        // The build alone, in this process: what the object search changes.
        double builds[2] = {0, 0};
        for (int search = 0; search < 2; ++search) {
            std::vector<double> samples;
            for (int run = 0; run < (search == 0 ? 1 : runs); ++run) {
                gridmint::ConversionOptions options;
                options.search = search == 0 ? gridmint::ObjectSearch::kPlain : gridmint::ObjectSearch::kFast;
                options.asFreshProgram = true;
                Clock::time_point started;
                options.beforeBuild = [&started](const gridmint::ScannedMap&) {
                    started = Clock::now();
                    return true;
                };
                gridmint::Convert(oneMegabyteMap, options);
                samples.push_back(std::chrono::duration<double>(Clock::now() - started).count());
            }
            builds[search] = Median(samples);
        }
        std::printf("build alone on the 1 MB map: plain %.3f s, fast %.5f s, %.0f times\n", builds[0],
                    builds[1], builds[0] / builds[1]);
    }
    return 0;
}
