// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace gridmint {

// Copies `count` bytes to indexedMap at outputLength and adds `count` to
// outputLength. Raises EOutputOverflowError, and writes nothing, when the content
// and the 12 trailing bytes would no longer fit in indexedMap.
void AppendOutput(const unsigned char* source, int32_t count);

// Makes room for `count` bytes at outputLength, as AppendOutput would append
// them, and returns where they go; whoever reserved them writes them before
// the build ends. Raises EOutputOverflowError as AppendOutput does.
int32_t ReserveOutput(int32_t count);

// Appends CR LF "Name=", the map name and CR LF.
void WriteMapHeader();

} // namespace gridmint
