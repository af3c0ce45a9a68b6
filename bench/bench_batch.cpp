// SPDX-License-Identifier: MIT
// Many maps at once: generates 100 realistic maps of 170 KB each, then times
// converting all of them with a plain shell loop (one `gridmint convert` per
// map), with `gridmint convert MAP... -j 1` and with `-j 2`, all in one run,
// and prints each time and its ratio to the loop. The three sets of outputs
// must be the same, byte for byte.
//
//   bench_batch --gridmint PATH [--maps N] [--size BYTES] [--work DIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/map_generator.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command with its output thrown away; returns its time in seconds.
double Time(const std::string& command) {
    const auto started = std::chrono::steady_clock::now();
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (status != 0) {
        std::fprintf(stderr, "bench_batch: failed: %s\n", command.c_str());
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    std::string gridmint;
    int maps = 100;
    size_t size = 170'000;
    fs::path work;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--gridmint") {
            gridmint = argv[i + 1];
        } else if (option == "--maps") {
            maps = std::atoi(argv[i + 1]);
        } else if (option == "--size") {
            size = static_cast<size_t>(std::atol(argv[i + 1]));
        } else if (option == "--work") {
            work = argv[i + 1];
        }
    }
    if (gridmint.empty() || maps < 1) {
        std::fprintf(stderr, "Usage: bench_batch --gridmint PATH [--maps N] [--size BYTES] [--work DIR]\n");
        return 2;
    }
    const bool ownWork = work.empty();
    if (ownWork) {
        std::string pattern = (fs::temp_directory_path() / "gridmint-batch-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            return 1;
        }
        work = pattern;
    }
    const fs::path input = work / "maps";
    fs::create_directories(input);
    for (int i = 0; i < maps; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "map-%03d.mp", i);
        std::ofstream(input / name, std::ios::binary) << gridmint::support::GenerateRealisticMap(1000 + i, size);
    }
    const std::string program = Quote(gridmint);
    const std::string maps_glob = Quote(input.string()) + "/*.mp";
    struct Way {
        const char* name;
        std::string folder;
        std::string command;
        double seconds = 0;
    };
    std::vector<Way> ways = {
        {"shell loop", "loop", ""},
        {"-j 1", "j1", ""},
        {"-j 2", "j2", ""},
    };
    for (Way& way : ways) {
        const fs::path output = work / way.folder;
        fs::create_directories(output);
        way.command = way.folder == "loop"
                          ? "for map in " + maps_glob + "; do " + program + " convert \"$map\" -o " + Quote(output.string()) +
                                "/\"$(basename \"$map\" .mp)\".mpi || exit 1; done"
                          : program + " convert " + maps_glob + " -d " + Quote(output.string()) + " " + way.name;
    }
    // Warm the page cache and the program once, then each way once.
    Time(ways[0].command);
    for (Way& way : ways) {
        way.seconds = Time(way.command);
    }
    for (const auto& entry : fs::directory_iterator(input)) {
        const std::string name = entry.path().stem().string() + ".mpi";
        const std::string expected = ReadAll(work / "loop" / name);
        if (expected.empty() || ReadAll(work / "j1" / name) != expected || ReadAll(work / "j2" / name) != expected) {
            std::fprintf(stderr, "bench_batch: the outputs for %s differ\n", name.c_str());
            return 1;
        }
    }
    std::printf("%d maps of %zu bytes (realistic), one run each:\n", maps, size);
    for (const Way& way : ways) {
        std::printf("  %-10s %7.3f s  %5.2f x the shell loop's time\n", way.name, way.seconds,
                    way.seconds / ways[0].seconds);
    }
    if (ownWork) {
        fs::remove_all(work);
    }
    return 0;
}
