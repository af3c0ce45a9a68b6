// SPDX-License-Identifier: MIT
#include "engine/internal/indexed_output.h"

#include <cstring>

#include "engine/engine_errors.h"
#include "engine/internal/workspace.h"

namespace gridmint {

int32_t ReserveOutput(int32_t count) {
    if (int64_t{outputLength} + count + kTrailingBytes > kIndexedMapSize) {
        throw EOutputOverflowError("the indexed map does not fit in " +
                                   std::to_string(kIndexedMapSize) + " bytes");
    }
    const int32_t offset = outputLength;
    outputLength += count;
    if (outputLength > indexedMapHighWater) {
        indexedMapHighWater = outputLength;
    }
    return offset;
}

void AppendOutput(const unsigned char* source, int32_t count) {
    const int32_t offset = ReserveOutput(count);
    std::memcpy(indexedMap + offset, source, static_cast<size_t>(count));
}

void WriteMapHeader() {
    // The output of a map is mostly smaller than its text: a small map's
    // output is left in pages of 4 KiB, a large one's first huge page taken.
    AdviseHugePagesFor(indexedMap, kIndexedMapSize, static_cast<size_t>(mapTextLength));
    static const unsigned char kOpening[7] = {'\r', '\n', 'N', 'a', 'm', 'e', '='};
    AppendOutput(kOpening, 7);
    const auto nameLength = static_cast<int32_t>(
        strnlen(reinterpret_cast<const char*>(mapName), sizeof mapName));
    AppendOutput(mapName, nameLength);
    AppendOutput(kOpening, 2);
}

} // namespace gridmint
