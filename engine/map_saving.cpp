// SPDX-License-Identifier: MIT
#include "engine/map_saving.h"

#include <string>

#include "engine/internal/workspace.h"
#include "platform/atomic_file.h"

namespace gridmint {

void SaveIndexedMap(const std::string& path) {
    // The file appears under its name only once it is written whole; until
    // then an existing file keeps its bytes, and a failure leaves nothing.
    AtomicFileWriter file(path);
    file.Write(indexedMap, int64_t{outputLength} + kTrailingBytes);
    file.Commit();
}

std::string IndexedMapPathFor(const std::string& mapPath) {
    const auto slash = mapPath.find_last_of('/');
    const auto dot = mapPath.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? mapPath.substr(0, dot) : mapPath) + ".mpi";
}

} // namespace gridmint
