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

} // namespace gridmint
