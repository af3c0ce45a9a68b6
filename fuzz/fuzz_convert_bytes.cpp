// SPDX-License-Identifier: MIT
// The whole conversion on arbitrary bytes, as a fresh program would run it
// after loading them: name and bounds, the build with the plain object search
// and again with the fast one. The two files must be identical, the engine's
// records must have the layout it promises, the report's counts must add up,
// and the reader must accept the file wherever no pair's float bytes happen
// to read "[END]" (see BuildAndCheck).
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
    fuzz::LoadBytes(data, size);
    if (!fuzz::ScanAndKeepGridSmall(kMaxCells)) {
        return 0;
    }
    fuzz::BuildResult plain;
    fuzz::BuildResult fast;
    bool readable = false;
    try {
        readable = fuzz::BuildAndCheck(ObjectSearch::kPlain, plain);
        fuzz::BuildAndCheck(ObjectSearch::kFast, fast);
    } catch (const EOutputOverflowError&) {
        return 0;
    }
    GRIDMINT_FUZZ_CHECK(plain.file == fast.file);
    fuzz::CheckReader(plain, readable);
    return 0;
}
