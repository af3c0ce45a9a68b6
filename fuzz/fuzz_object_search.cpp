// SPDX-License-Identifier: MIT
// Differential fuzzing of the two object searches: any bytes, taken as a map,
// must convert to the same file, the same outcome for every object, announced
// in the same order, and the same text left behind with the fast search as
// with the plain one; on one thread or on two. The matches the bounds scan
// collects for the fast search must be those of every position in turn.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/conversion_capture.h"
#include "tests/support/scanned_matches_check.h"
#include "engine/engine.h"

namespace {

using namespace gridmint;

// The plain search passes over the text once per cell: keep the grid small.
bool GridIsSmall() {
    const GridLines grid = CurrentGridLines();
    return int64_t{grid.rows()} * grid.columns() <= 300;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192 || size == 0) {
        return 0;
    }
    // The first byte picks one thread or two for the fast search's work.
    const int32_t threads = (data[0] & 1) ? 0 : INT32_MAX;
    const std::string scanned = support::ScannedMatchesDifference(data + 1, size - 1, threads);
    if (!scanned.empty()) {
        std::fprintf(stderr, "the bounds scan's matches differ: %s\n", scanned.c_str());
        std::abort();
    }
    support::ConversionCapture plain;
    support::ConversionCapture fast;
    if (!support::CaptureConversion(data + 1, size - 1, ObjectSearch::kPlain, plain, GridIsSmall, threads)) {
        return 0;
    }
    support::CaptureConversion(data + 1, size - 1, ObjectSearch::kFast, fast, nullptr, threads);
    if (!(plain == fast)) {
        std::fprintf(stderr, "the fast search differs from the plain one: %s\n",
                     support::FirstDifference(plain, fast).c_str());
        std::abort();
    }
    if (!plain.overflow && (plain.unexplained != 0 || plain.objectsFound != support::CountObjectOpenings(data + 1, size - 1))) {
        std::fprintf(stderr, "%d objects announced of %d, %d unexplained\n", plain.objectsFound,
                     support::CountObjectOpenings(data + 1, size - 1), plain.unexplained);
        std::abort();
    }
    return 0;
}
