// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace gridmint {

// Builds the indexed map of the loaded text into indexedMap: map header, the
// grid walk, the linked cell headers. Expects ScanNameAndBounds to have run.
// Raises EOutputOverflowError when the map does not fit; then nothing is saved.
void BuildIndexedMap();

// Writes into the cell header at `headerOffset` of indexedMap the offset of
// the one appended after it. Each header is linked as the next is appended;
// the last one keeps 00000000.
void LinkCellHeader(int32_t headerOffset, int32_t nextHeaderOffset);

} // namespace gridmint
