// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace gridmint {

// Builds the indexed map of the loaded text into indexedMap: map header, the
// grid walk, the linked cell headers. Expects ScanNameAndBounds to have run.
// Raises EOutputOverflow when the map does not fit; then nothing is saved.
void BuildIndexedMap();

// Writes the offset of the next cell header into every cell header the build
// appended; the last one keeps 00000000.
void LinkCellHeaders();

// Writes the content and the 12 zero bytes after it to `path`, atomically:
// a new file beside it is written and closed, then renamed over `path`. On
// failure no file is left behind and an existing file keeps its bytes.
void SaveIndexedMap(const std::string& path);

} // namespace gridmint
