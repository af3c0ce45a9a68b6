// SPDX-License-Identifier: MIT
// One conversion of a map held in memory, with everything a comparison of two
// object searches needs: the file, every outcome the build announced, in
// order, and the text left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/conversion.h"

namespace gridmint::support {

struct ConversionCapture {
    std::string output;                // the bytes a save would write
    std::string loadedText;            // mapText as loaded, before the build
    std::string textLeft;              // mapText after the build
    std::vector<std::string> outcomes; // one line per announcement
    int32_t objectsFound = 0;          // announced objects
    int32_t written = 0;
    int32_t unexplained = 0;           // left out for no known reason: an alarm
    bool overflow = false;             // the build stopped: the map does not fit
    bool operator==(const ConversionCapture&) const = default;
};

// Converts `size` bytes as a fresh program would, with `search` and work
// shared by two threads from `parallelFromBytes` on. When `accept` is given
// and returns false after the scan, nothing is built and false is returned.
bool CaptureConversion(const void* data, size_t size, ObjectSearch search, ConversionCapture& capture,
                       bool (*accept)() = nullptr, int32_t parallelFromBytes = kParallelFromBytes);

// The first announcements where two captures differ, for a failure message.
std::string FirstDifference(const ConversionCapture& a, const ConversionCapture& b);

// How many "[PO" the bytes hold: every one must end in exactly one outcome.
int32_t CountObjectOpenings(const void* data, size_t size);

} // namespace gridmint::support
