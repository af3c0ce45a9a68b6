// SPDX-License-Identifier: MIT
// Splitting maps larger than one conversion can hold: for each size, a
// realistic map of exactly that many bytes (made once and kept in the work
// folder, since a large one takes a while to write), timed as whole processes
// against `cp` of the same file, cp and split taking turns in every run so
// that both see the same page cache. Prints the time, its ratio to cp, the
// throughput, the memory, and the tiles written; and how much faster than the
// map the time grows from the first size to the last.
//
//   bench_split --gridmint PATH [--sizes 100M,1G] [--runs 3] [--work DIR] [--jobs N]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/process_timing.h"
#include "tests/support/map_generator.h"

namespace {

namespace fs = std::filesystem;
using gridmint::bench::Median;
using gridmint::bench::Run;
using gridmint::bench::RunChild;

constexpr size_t kPieceBytes = 16'000'000;
constexpr double kMegabyte = 1'000'000.0;
// Memory in the units RunChild gives it (ru_maxrss / 1024), so the columns compare.
constexpr double kMemoryMegabyte = 1024.0 * 1024.0;

struct Size {
    std::string text;
    size_t bytes = 0;
};

// "100M,1G": K, M and G are powers of ten, as disk sizes are given.
std::vector<Size> ParseSizes(const std::string& list) {
    std::vector<Size> sizes;
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        size_t digits = 0;
        const unsigned long long number = std::stoull(item, &digits);
        const std::string suffix = item.substr(digits);
        const size_t scale = suffix.empty()  ? 1
                             : suffix == "K" ? 1'000
                             : suffix == "M" ? 1'000'000
                             : suffix == "G" ? 1'000'000'000
                                             : 0;
        if (scale == 0 || number == 0) {
            throw std::invalid_argument(item);
        }
        sizes.push_back({item, static_cast<size_t>(number) * scale});
    }
    return sizes;
}

// Where the header ends: at the first line that begins with "[PO".
size_t HeaderLength(const std::string& text) {
    if (text.starts_with("[PO")) {
        return 0;
    }
    const size_t at = text.find("\n[PO");
    return at == std::string::npos ? text.size() : at + 1;
}

// Pads with comment lines, as the generator pads, or cuts, to exactly `bytes`.
void FitTo(std::string& text, size_t bytes) {
    text.resize(std::min(text.size(), bytes));
    while (text.size() < bytes) {
        const size_t line = std::min<size_t>(bytes - text.size(), 200);
        if (line < 4) {
            text.append(line, ' ');
            break;
        }
        text += ';';
        text.append(line - 3, '-');
        text += "\r\n";
    }
}

// Written piece by piece so that the memory stays at one piece whatever the
// size; the pieces after the first lose their header, so the map has one.
void WriteRealisticMap(const fs::path& path, size_t bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "bench_split: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    size_t written = 0;
    for (uint64_t seed = 20261216; written < bytes; ++seed) {
        const size_t want = std::min(kPieceBytes, bytes - written);
        std::string piece;
        if (written == 0) {
            piece = gridmint::support::GenerateRealisticMap(seed, want);
        } else {
            // A one-byte map is the header alone: no object fits in it.
            const size_t header = gridmint::support::GenerateRealisticMap(seed, 1).size();
            piece = gridmint::support::GenerateRealisticMap(seed, want + header);
            piece.erase(0, HeaderLength(piece));
            FitTo(piece, want);
        }
        if (std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) {
            std::fprintf(stderr, "bench_split: cannot write %s\n", path.c_str());
            std::exit(1);
        }
        written += piece.size();
    }
    if (std::fclose(file) != 0) {
        std::fprintf(stderr, "bench_split: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// RunChild's peak comes from wait4, which the kernel fills with the larger of
// the child's own peak and that of the largest descendant it waited for: one
// process, never the tiles converting side by side, nor the split alone. Both
// of those are sampled from /proc while the split runs.
struct TreeMemory {
    double splitPeakMegabytes = 0; // the split process's own high-water mark
    double sumPeakMegabytes = 0;   // the most resident memory of all its processes at once
};

struct ProcessEntry {
    pid_t parent = 0;
    long residentPages = 0;
};

std::map<pid_t, ProcessEntry> ReadProcesses() {
    std::map<pid_t, ProcessEntry> processes;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // The command name may hold spaces and parentheses; the fields after
        // the last ')' do not.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        ProcessEntry process;
        fields >> state >> process.parent;
        std::string skipped;
        for (int field = 0; field < 19 && fields >> skipped; ++field) {
        }
        if (fields >> process.residentPages) {
            processes[static_cast<pid_t>(std::stol(name))] = process;
        }
    }
    return processes;
}

double HighWaterMegabytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::atof(line.c_str() + 6) * 1024.0 / kMemoryMegabyte;
        }
    }
    return 0;
}

// Runs `command` while a thread samples this process's descendants.
Run RunSampled(const std::vector<std::string>& command, TreeMemory& memory) {
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        const pid_t self = ::getpid();
        const double pageMegabytes = static_cast<double>(::sysconf(_SC_PAGESIZE)) / kMemoryMegabyte;
        while (!done) {
            const std::map<pid_t, ProcessEntry> processes = ReadProcesses();
            std::vector<pid_t> tree;
            for (const auto& [pid, process] : processes) {
                if (process.parent == self) {
                    tree.push_back(pid);
                    memory.splitPeakMegabytes = std::max(memory.splitPeakMegabytes, HighWaterMegabytes(pid));
                }
            }
            for (size_t i = 0; i < tree.size(); ++i) {
                for (const auto& [pid, process] : processes) {
                    if (process.parent == tree[i]) {
                        tree.push_back(pid);
                    }
                }
            }
            double sum = 0;
            for (const pid_t pid : tree) {
                sum += static_cast<double>(processes.at(pid).residentPages) * pageMegabytes;
            }
            memory.sumPeakMegabytes = std::max(memory.sumPeakMegabytes, sum);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const Run run = RunChild(command);
    done = true;
    sampler.join();
    return run;
}

std::string StatusText(int status) {
    if (WIFEXITED(status)) {
        return "exit status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "status " + std::to_string(status);
}

struct Row {
    Size size;
    double copy = 0;
    double split = 0;
    double peak = 0;
    TreeMemory tree;
    size_t tiles = 0;
    uintmax_t smallest = 0, median = 0, largest = 0;
    bool listWritten = false;
    int failures = 0;
};

} // namespace

int main(int argc, char** argv) {
    std::string gridmint;
    std::string sizesText = "100M,1G";
    fs::path work = "/tmp/gridmint-split";
    int runs = 3;
    int jobs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--gridmint" && hasValue) {
            gridmint = argv[++i];
        } else if (argument == "--sizes" && hasValue) {
            sizesText = argv[++i];
        } else if (argument == "--runs" && hasValue) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--work" && hasValue) {
            work = argv[++i];
        } else if (argument == "--jobs" && hasValue) {
            jobs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::printf("Usage: bench_split --gridmint PATH [--sizes 100M,1G] [--runs 3] [--work DIR] [--jobs N]\n");
            return argument == "--help" ? 0 : 2;
        }
    }
    std::vector<Size> sizes;
    try {
        sizes = ParseSizes(sizesText);
    } catch (const std::exception&) {
        std::fprintf(stderr, "bench_split: --sizes expects sizes such as 100M,1G, not '%s'\n", sizesText.c_str());
        return 2;
    }
    if (gridmint.empty() || sizes.empty()) {
        std::fprintf(stderr, "bench_split: --gridmint PATH is needed\n");
        return 2;
    }
    fs::create_directories(work);

    std::vector<Row> rows;
    bool failed = false;
    for (const Size& size : sizes) {
        const fs::path map = work / ("realistic-" + size.text + ".mp");
        std::error_code error;
        if (fs::file_size(map, error) != size.bytes || error) {
            std::fprintf(stderr, "bench_split: writing %s\n", map.c_str());
            WriteRealisticMap(map, size.bytes);
        }
        const fs::path tiles = work / ("tiles-" + size.text);
        std::vector<std::string> split = {gridmint, "split", map.string(), "-d", tiles.string(), "--quiet"};
        if (jobs > 0) {
            split.insert(split.end(), {"-j", std::to_string(jobs)});
        }
        Row row;
        row.size = size;
        std::vector<double> copies;
        std::vector<double> splits;
        for (int run = 0; run < runs; ++run) {
            copies.push_back(RunChild({"/bin/cp", map.string(), (work / "copy.mp").string()}).seconds);
            // Replaced tiles would cost less than new ones; every run starts empty.
            fs::remove_all(tiles);
            const Run result = RunSampled(split, row.tree);
            splits.push_back(result.seconds);
            row.peak = std::max(row.peak, result.peakMegabytes);
            if (!WIFEXITED(result.status) || WEXITSTATUS(result.status) != 0) {
                ++row.failures;
                std::fprintf(stderr, "bench_split: %s, run %d: the split failed (%s)\n", size.text.c_str(), run + 1,
                             StatusText(result.status).c_str());
            }
        }
        fs::remove(work / "copy.mp", error);
        row.copy = Median(copies);
        row.split = Median(splits);
        std::vector<uintmax_t> tileBytes;
        for (const auto& entry : fs::directory_iterator(tiles, error)) {
            if (entry.path().extension() == ".mpi") {
                tileBytes.push_back(entry.file_size());
            }
        }
        std::sort(tileBytes.begin(), tileBytes.end());
        row.tiles = tileBytes.size();
        if (!tileBytes.empty()) {
            row.smallest = tileBytes.front();
            row.median = tileBytes[tileBytes.size() / 2];
            row.largest = tileBytes.back();
        }
        row.listWritten = fs::exists(tiles / "tiles.txt");
        failed = failed || row.failures > 0 || !row.listWritten || row.tiles == 0;
        rows.push_back(row);
    }

    std::printf("gridmint split on realistic maps, %d run%s each (medians), %s\n", runs, runs == 1 ? "" : "s",
                jobs > 0 ? ("-j " + std::to_string(jobs)).c_str() : "default jobs");
    std::printf("%6s %13s %8s %9s %7s %7s %8s %8s %8s %6s %11s %11s %11s\n", "size", "bytes", "cp (s)", "split (s)",
                "x cp", "MB/s", "peak MB", "self MB", "all MB", "tiles", "min .mpi", "median .mpi", "max .mpi");
    for (const Row& row : rows) {
        std::printf("%6s %13zu %8.3f %9.3f %7.1f %7.1f %8.1f %8.1f %8.1f %6zu %11ju %11ju %11ju%s\n", row.size.text.c_str(),
                    row.size.bytes, row.copy, row.split, row.split / row.copy,
                    static_cast<double>(row.size.bytes) / kMegabyte / row.split, row.peak, row.tree.splitPeakMegabytes,
                    row.tree.sumPeakMegabytes, row.tiles, row.smallest, row.median, row.largest,
                    row.failures > 0 ? "  FAILED" : (row.listWritten ? "" : "  no tiles.txt"));
    }
    std::printf("peak MB: wait4 of the split, the largest single process among it and its tile conversions\n"
                "         (the kernel folds in the descendants it waited for; not a sum)\n"
                "self MB: the split process's own high-water mark; all MB: the split and its conversions\n"
                "         resident at once; both sampled from /proc every 50 ms\n"
                "memory MB are 2^20 bytes; sizes and MB/s count 10^6 bytes to the MB\n");
    if (rows.size() > 1) {
        const Row& first = rows.front();
        const Row& last = rows.back();
        const double sizeRatio = static_cast<double>(last.size.bytes) / static_cast<double>(first.size.bytes);
        std::printf("growth %s -> %s: split time x%.2f for size x%.2f: %.2f (cp: %.2f; 1.00 grows as the map)\n",
                    first.size.text.c_str(), last.size.text.c_str(), last.split / first.split, sizeRatio,
                    last.split / first.split / sizeRatio, last.copy / first.copy / sizeRatio);
    }
    for (const Row& row : rows) {
        if (row.failures > 0) {
            std::printf("FAILED: %s: the split failed in %d of %d runs\n", row.size.text.c_str(), row.failures, runs);
        }
    }
    return failed ? 1 : 0;
}
