// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace gridmint {

// Writes the content and the 12 zero bytes after it to `path`, atomically:
// a new file beside it is written and closed, then renamed over `path`. On
// failure no file is left behind and an existing file keeps its bytes; where
// the program installed InstallTemporaryFileCleanup (platform/), neither does
// SIGINT, SIGTERM or SIGHUP during the save.
void SaveIndexedMap(const std::string& path);

// Where a map's indexed map goes unless told otherwise: beside the map, with
// .mpi in place of its extension (MAP.mp gives MAP.mpi; a name without an
// extension gets ".mpi" appended). The command line's default output and the
// window's proposed name alike.
std::string IndexedMapPathFor(const std::string& mapPath);

} // namespace gridmint
