// SPDX-License-Identifier: MIT
#pragma once

namespace gridmint {

// Builds the indexed map of the loaded text into indexedMap: map header, the
// grid walk, the linked cell headers. Expects ScanNameAndBounds to have run.
// Raises EOutputOverflowError when the map does not fit; then nothing is saved.
void BuildIndexedMap();

// Writes the offset of the next cell header into every cell header the build
// appended; the last one keeps 00000000.
void LinkCellHeaders();

} // namespace gridmint
