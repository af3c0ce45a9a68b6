// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace gridmint {

// Copies `count` bytes to indexedMap at outputLength and adds `count` to
// outputLength. Raises EOutputOverflow, and writes nothing, when the content
// and the 12 trailing bytes would no longer fit in indexedMap.
void AppendOutput(const unsigned char* source, int32_t count);

// Appends CR LF "Name=", the map name and CR LF.
void WriteMapHeader();

} // namespace gridmint
