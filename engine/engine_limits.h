// SPDX-License-Identifier: MIT
// The sizes the engine's fixed buffers give a map and its indexed map, for
// the programs that must tell in advance whether something will fit.
#pragma once

#include <cstdint>

namespace gridmint {

// Room for the loaded map text. A map file (after bare line feeds are widened
// to CR LF) must fit in it whole.
constexpr int32_t kMapTextSize = 17'000'000;
// Room for the content of an indexed map and the 12 zero bytes after it.
constexpr int32_t kIndexedMapSize = 17'092'488;
// One cut object at a time; any object that fits in the map text fits here,
// and the loader also stages a file here before it commits it.
constexpr int32_t kRecordBufferSize = kMapTextSize + 64;
// Every saved file ends with this many zero bytes behind its content.
constexpr int32_t kTrailingBytes = 12;
// A cell header's eight digits cannot name offsets from here on.
constexpr int32_t kHeaderOffsetLimit = 100'000'000;
constexpr int32_t kCellHeaderSize = 16;
constexpr int32_t kMaxCellHeaders = kIndexedMapSize / kCellHeaderSize;
// Maps of at least this many bytes have their bounds scan, their reading and
// their objects' evaluation shared by two threads; below it a second thread
// costs more than it saves.
constexpr int32_t kParallelFromBytes = 1 << 18;

} // namespace gridmint
