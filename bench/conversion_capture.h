// SPDX-License-Identifier: MIT
// One conversion of a map held in memory, with everything a comparison of two
// object searches needs: the file, the cuts in order and the text left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/grid_walk.h"

namespace gridmint::bench {

struct ConversionCapture {
    std::string output;          // the bytes a save would write
    std::string textLeft;        // mapText after the build
    std::vector<int32_t> cuts;   // start, end, record written (1 or 0) per cut
    bool overflow = false;       // the build stopped: the map does not fit
    bool operator==(const ConversionCapture&) const = default;
};

// Loads `size` bytes as a fresh program would (no map before, grid edges at
// zero), scans them and builds with `search`. When `accept` is given and
// returns false after the scan, nothing is built and false is returned.
bool CaptureConversion(const void* data, size_t size, ObjectSearch search, ConversionCapture& capture,
                       bool (*accept)() = nullptr);

} // namespace gridmint::bench
