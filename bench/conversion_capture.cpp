// SPDX-License-Identifier: MIT
#include "bench/conversion_capture.h"

#include "engine/engine.h"

namespace gridmint::bench {

namespace {

// Runs one map build with a chosen object search and records what came out, working through the
// engine's global state. The search and the cut hook are set just before the build and put back
// after it; CaptureCut finds the current capture's list through this pointer. Since all of that is
// shared, captures must run one after another.
std::vector<int32_t>* capturedCuts = nullptr;

void CaptureCut(int32_t start, int32_t end, bool recordWritten) {
    capturedCuts->push_back(start);
    capturedCuts->push_back(end);
    capturedCuts->push_back(recordWritten ? 1 : 0);
}

} // namespace

bool CaptureConversion(const void* data, size_t size, ObjectSearch search, ConversionCapture& capture,
                       bool (*accept)()) {
    LoadMapBytes("", 0, "empty map");
    gridTop = gridLeft = gridBottom = gridRight = 0.0f;
    LoadMapBytes(data, static_cast<int64_t>(size), "generated map");
    ScanNameAndBounds();
    if (accept != nullptr && !accept()) {
        return false;
    }
    const ObjectSearch before = objectSearch;
    objectSearch = search;
    capturedCuts = &capture.cuts;
    cutHook = CaptureCut;
    try {
        BuildIndexedMap();
        capture.output.assign(reinterpret_cast<const char*>(indexedMap),
                              static_cast<size_t>(outputLength) + kTrailingBytes);
    } catch (const EOutputOverflow&) {
        // The exception skips the assignment above, so output keeps what the caller passed in,
        // while cuts reported before it stay recorded.
        capture.overflow = true;
    }
    cutHook = nullptr;
    capturedCuts = nullptr;
    objectSearch = before;
    capture.textLeft.assign(reinterpret_cast<const char*>(mapText), static_cast<size_t>(mapTextLength));
    return true;
}

} // namespace gridmint::bench
