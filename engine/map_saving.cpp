// SPDX-License-Identifier: MIT
#include "engine/map_saving.h"

#include <string>

#include "engine/workspace.h"
#include "platform/atomic_file.h"

namespace gridmint {

void SaveIndexedMap(const std::string& path) {
    // The file appears under its name only once it is written whole; until
    // then an existing file keeps its bytes, and a failure leaves nothing.
    AtomicFileWriter file(path);
    file.Write(indexedMap, int64_t{outputLength} + kTrailingBytes);
    file.Commit();
}

} // namespace gridmint
