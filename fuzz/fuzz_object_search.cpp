// SPDX-License-Identifier: MIT
// Differential fuzzing of the two object searches: any bytes, taken as a map,
// must convert to the same file, the same cuts and the same text left behind
// with the fast search as with the plain one; on one thread or on two.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/grid_step.h"
#include "engine/parallel_work.h"

namespace {

using namespace gridmint;

struct Outcome {
    std::string output;
    std::string textLeft;
    std::vector<int32_t> cuts;
    bool overflow = false;
};

std::vector<int32_t>* cuts = nullptr;

void RecordCut(int32_t start, int32_t end, bool written) {
    cuts->push_back(start);
    cuts->push_back(end);
    cuts->push_back(written ? 1 : 0);
}

// The plain search passes over the text once per cell: keep the grid small.
bool GridIsSmall() {
    int64_t rows = 0;
    for (float top = gridTop; top > gridBottom && rows <= 400; top = StepDown(top)) {
        ++rows;
    }
    int64_t columns = 0;
    for (float left = gridLeft; left < gridRight && columns <= 400; left = StepUp(left)) {
        ++columns;
    }
    return rows * columns <= 300;
}

bool Convert(const uint8_t* data, size_t size, ObjectSearch search, Outcome& outcome) {
    // A fresh program: no map loaded, edges at zero.
    LoadMapBytes("", 0, "fuzz");
    gridTop = gridLeft = gridBottom = gridRight = 0.0f;
    LoadMapBytes(data, static_cast<int64_t>(size), "fuzz");
    ScanNameAndBounds();
    if (!GridIsSmall()) {
        return false;
    }
    objectSearch = search;
    cuts = &outcome.cuts;
    cutHook = RecordCut;
    try {
        BuildIndexedMap();
        outcome.output.assign(reinterpret_cast<const char*>(indexedMap),
                              static_cast<size_t>(outputLength) + kTrailingBytes);
    } catch (const EOutputOverflow&) {
        outcome.overflow = true;
    }
    cutHook = nullptr;
    outcome.textLeft.assign(reinterpret_cast<const char*>(mapText), static_cast<size_t>(mapTextLength));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192 || size == 0) {
        return 0;
    }
    // The first byte picks one thread or two for the fast search's work.
    parallelFromBytes = (data[0] & 1) ? 0 : (1 << 20);
    Outcome plain;
    Outcome fast;
    if (!Convert(data + 1, size - 1, ObjectSearch::kPlain, plain)) {
        return 0;
    }
    Convert(data + 1, size - 1, ObjectSearch::kFast, fast);
    if (plain.overflow != fast.overflow || plain.cuts != fast.cuts || plain.output != fast.output ||
        plain.textLeft != fast.textLeft) {
        std::fprintf(stderr, "the fast search differs from the plain one (%zu cuts vs %zu, %zu bytes vs %zu)\n",
                     plain.cuts.size() / 3, fast.cuts.size() / 3, plain.output.size(), fast.output.size());
        std::abort();
    }
    return 0;
}
