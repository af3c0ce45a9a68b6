// SPDX-License-Identifier: MIT
#include "engine/indexed_output.h"

#include <cstring>

#include "engine/engine_errors.h"
#include "engine/workspace.h"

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
    static const unsigned char kTemplate[7] = {'\r', '\n', 'N', 'a', 'm', 'e', '='};
    std::memcpy(recordBuffer, kTemplate, sizeof kTemplate);
    AppendOutput(recordBuffer, 7);
    const auto nameLength = static_cast<int32_t>(
        strnlen(reinterpret_cast<const char*>(mapName), sizeof mapName));
    AppendOutput(mapName, nameLength);
    AppendOutput(recordBuffer, 2);
}

} // namespace gridmint
