// SPDX-License-Identifier: MIT
// The whole conversion of arbitrary bytes, as a fresh program would run it,
// with the plain object search, and again right after it with the fast one. The two files must be identical, the engine's
// records must have the layout it promises, the report's counts must add up,
// and the reader must accept the file wherever no pair's float bytes happen
// to read "[END]" (see BuildResult).
#include "fuzz/fuzz_support.h"

namespace {

// Small inputs keep every run at a few milliseconds: each cell costs one
// pass of the plain search over the text.
constexpr size_t kMaxInput = 4096;
constexpr int64_t kMaxCells = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gridmint;
    if (size > kMaxInput) {
        return 0;
    }
    const fuzz::Conversion convert = [&](const ConversionOptions& options) {
        return Convert(std::span<const unsigned char>(data, size), "fuzz input", options);
    };
    fuzz::BuildResult plain;
    fuzz::BuildResult fast;
    try {
        if (!fuzz::ConvertAndCheck(convert, ObjectSearch::kPlain, true, kMaxCells, plain)) {
            return 0;
        }
        fuzz::ConvertAndCheck(convert, ObjectSearch::kFast, false, kMaxCells, fast);
    } catch (const EOutputOverflowError&) {
        return 0;
    }
    GRIDMINT_FUZZ_CHECK(plain.file == fast.file);
    fuzz::CheckReader(plain);
    return 0;
}
