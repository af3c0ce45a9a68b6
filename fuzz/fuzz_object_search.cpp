// SPDX-License-Identifier: MIT
// Differential fuzzing of the two object searches: any bytes, taken as a map,
// must convert to the same file, the same cuts and the same text left behind
// with the fast search as with the plain one; on one thread or on two.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/conversion_capture.h"
#include "engine/engine.h"
#include "engine/grid_step.h"
#include "engine/parallel_work.h"

namespace {

using namespace gridmint;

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192 || size == 0) {
        return 0;
    }
    // The first byte picks one thread or two for the fast search's work.
    parallelFromBytes = (data[0] & 1) ? 0 : INT32_MAX;
    bench::ConversionCapture plain;
    bench::ConversionCapture fast;
    if (!bench::CaptureConversion(data + 1, size - 1, ObjectSearch::kPlain, plain, GridIsSmall)) {
        return 0;
    }
    bench::CaptureConversion(data + 1, size - 1, ObjectSearch::kFast, fast);
    if (!(plain == fast)) {
        std::fprintf(stderr, "the fast search differs from the plain one (%zu cuts vs %zu, %zu bytes vs %zu)\n",
                     plain.cuts.size() / 3, fast.cuts.size() / 3, plain.output.size(), fast.output.size());
        std::abort();
    }
    return 0;
}
