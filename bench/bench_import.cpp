// SPDX-License-Identifier: MIT
// Importing OSM extracts: for the two shared extracts and a generated one of
// at least --large bytes (written once into the work folder by
// make_osm_extract, copies of Liechtenstein), `gridmint import` timed as a
// whole process against `osmium export -f geojsonseq` of the same file,
// taking turns in every run so that both see the same page cache. Prints the
// time, the peak memory and their ratios to osmium's; how the time grows with
// the size; and the time of `import -d` (import, split, convert) for the
// large extract.
//
//   bench_import --gridmint PATH [--osmium PATH] [--samples DIR] [--large 500M] [--runs 3] [--work DIR]
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/process_timing.h"

namespace {

namespace fs = std::filesystem;
using gridmint::bench::Median;
using gridmint::bench::Run;
using gridmint::bench::RunChild;

// One row of the table, for one extract. The seconds are medians over the runs, the peaks the
// highest of any run, and megabytes counts 1,000,000 bytes each.
struct Figures {
    std::string name;
    double megabytes = 0;
    double importSeconds = 0;
    double importPeak = 0;
    double osmiumSeconds = 0;
    double osmiumPeak = 0;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "Usage: bench_import --gridmint PATH [--osmium PATH] [--samples DIR] [--large 500M] "
                         "[--runs N] [--work DIR]\n");
    std::exit(2);
}

// Ends the whole benchmark at the first child that fails or times out, so no ratio is built on a
// broken run. The status printed is the raw wait status, not the exit code: on Linux a child that
// exits with 1 shows as 256.
void Check(const Run& run, const std::string& what) {
    if (run.status != 0 || run.timedOut) {
        std::fprintf(stderr, "bench_import: %s failed (status %d)\n", what.c_str(), run.status);
        std::exit(1);
    }
}

// The one-minute average. A result of 0 can also mean that the system gave no figure.
double LoadAverage() {
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string gridmint;
    std::string osmium = "/usr/bin/osmium";
    std::string samples = GRIDMINT_SHARED_OSM_DIR;
    std::string work = "/tmp/gridmint-bench-import";
    double largeBytes = 500e6;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so a last argument standing alone, --help included, ends in
        // the usage text and exit code 2.
        if (i + 1 >= argc) Usage();
        const std::string value = argv[++i];
        // --runs is raised to at least 1, so that each median has a sample. --large takes decimal
        // units: 500M is 500,000,000 bytes, 2G is 2,000,000,000, and a number without a suffix is
        // plain bytes.
        if (arg == "--gridmint") gridmint = value;
        else if (arg == "--osmium") osmium = value;
        else if (arg == "--samples") samples = value;
        else if (arg == "--work") work = value;
        else if (arg == "--runs") runs = std::max(1, std::atoi(value.c_str()));
        else if (arg == "--large") largeBytes = std::atof(value.c_str()) * (value.back() == 'G' ? 1e9 : value.back() == 'M' ? 1e6 : 1);
        else Usage();
    }
    if (gridmint.empty()) Usage();
    fs::create_directories(work);

    // The order matters: the last entry here is the source of the large extract, and the growth
    // figures at the end pick it again by its index, 1.
    std::vector<std::string> extracts = {samples + "/monaco.osm.pbf", samples + "/liechtenstein.osm.pbf"};
    const std::string source = extracts.back();
    const std::string large = work + "/large.osm.pbf";
    // A large extract left by an earlier run is used again if it has at least the bytes asked for,
    // so a smaller --large still measures the bigger file.
    if (!fs::exists(large) || static_cast<double>(fs::file_size(large)) < largeBytes) {
        const double sourceBytes = static_cast<double>(fs::file_size(source));
        // Asks for 15 % more copies than the sizes suggest, rounded up. With a source of 3,000,000
        // bytes and 500M that is 166.7 * 1.15 = 191.7, so 192 copies.
        const int copies = static_cast<int>(std::ceil(largeBytes / sourceBytes * 1.15));
        // The maker is looked for in the folder this program was started from, as argv[0] gives
        // it.
        const std::string maker = (fs::path(argv[0]).parent_path() / "make_osm_extract").string();
        std::fprintf(stderr, "writing %s: %d copies of %s...\n", large.c_str(), copies, source.c_str());
        Check(RunChild({maker, source, large, std::to_string(copies)}), "make_osm_extract");
    }
    extracts.push_back(large);

    std::printf("load average before: %.2f on %ld cores\n", LoadAverage(), ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-26s %9s %11s %9s %11s %9s %7s %7s %8s\n", "extract", "MB", "osmium s", "osmium MB", "import s",
                "import MB", "time x", "mem x", "MB/s");
    std::vector<Figures> all;
    for (const std::string& extract : extracts) {
        Figures figures;
        figures.name = fs::path(extract).filename().string();
        figures.megabytes = static_cast<double>(fs::file_size(extract)) / 1e6;
        std::vector<double> importTimes, osmiumTimes;
        const std::string map = work + "/" + figures.name + ".mp";
        for (int run = 0; run < runs; ++run) {
            // The export goes to /dev/null, while the import below writes a real map, so the
            // import's time includes that output.
            const Run exported = RunChild({osmium, "export", extract, "-f", "geojsonseq", "-o", "/dev/null", "--overwrite"});
            Check(exported, "osmium export " + extract);
            osmiumTimes.push_back(exported.seconds);
            figures.osmiumPeak = std::max(figures.osmiumPeak, exported.peakMegabytes);
            const Run imported = RunChild({gridmint, "import", extract, "-o", map, "--quiet"});
            Check(imported, "gridmint import " + extract);
            importTimes.push_back(imported.seconds);
            figures.importPeak = std::max(figures.importPeak, imported.peakMegabytes);
        }
        // With three runs, one slow run leaves the median alone, but a single high peak does set
        // the memory figure.
        figures.importSeconds = Median(importTimes);
        figures.osmiumSeconds = Median(osmiumTimes);
        std::printf("%-26s %9.1f %11.3f %9.0f %11.3f %9.0f %7.2f %7.2f %8.1f\n", figures.name.c_str(),
                    figures.megabytes, figures.osmiumSeconds, figures.osmiumPeak, figures.importSeconds,
                    figures.importPeak, figures.importSeconds / figures.osmiumSeconds,
                    figures.importPeak / figures.osmiumPeak, figures.megabytes / figures.importSeconds);
        // Shows each row as soon as it is done, even through a pipe, since the large extract can
        // take long.
        std::fflush(stdout);
        all.push_back(figures);
    }
    const Figures& small = all[1];
    const Figures& big = all.back();
    // The figure "of linear" divides the growth in time by the growth in bytes: 160 times the
    // bytes in 176 times the time gives 1.10. Above 1, the import slows down per byte as the
    // extract grows.
    std::printf("from %s to %s: %.0fx the bytes, %.0fx the import time (%.2f of linear), osmium %.0fx\n",
                small.name.c_str(), big.name.c_str(), big.megabytes / small.megabytes,
                big.importSeconds / small.importSeconds,
                (big.importSeconds / small.importSeconds) / (big.megabytes / small.megabytes),
                big.osmiumSeconds / small.osmiumSeconds);

    const std::string tiles = work + "/tiles";
    // Clears tiles of an earlier run, so the split starts without old output. Whatever else lies
    // in the tiles folder under --work goes too.
    fs::remove_all(tiles);
    // A single run, not a median, so this time is rougher than those in the table.
    const Run split = RunChild({gridmint, "import", large, "-d", tiles, "--quiet"});
    Check(split, "gridmint import -d");
    std::printf("import -d (import, split, convert) of %s: %.3f s, peak %.0f MB (one process)\n", big.name.c_str(),
                split.seconds, split.peakMegabytes);
    std::printf("load average after: %.2f\n", LoadAverage());
    return 0;
}
