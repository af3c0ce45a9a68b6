// SPDX-License-Identifier: MIT
// Reading an input whole, with a limit: an indexed map, a split's list, a map
// from standard input. One read loop for all of them, so that every such
// input is refused, and named, in the same words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gridmint {

// Reads from `fd` to its end, but not much more than `limit` bytes: `tooLarge`
// is set when there was more (the rest is left unread). `expected` bytes are
// made room for at once. Raises EStreamError "Cannot read NAME" with the
// system's reason.
std::vector<unsigned char> ReadToEnd(int fd, const std::string& name, int64_t limit, bool& tooLarge,
                                     int64_t expected = 0);

// Reads the regular file at `path` whole. A file longer than `limit` is
// refused before a byte is read, so a file of any size costs no memory:
// EStreamError "Cannot read file PATH: it is N bytes long, more than the
// LIMIT bytes of WHAT" (`whatFits`: "the largest indexed map"). Raises
// EFOpenError for a file that cannot be opened or is not a regular file.
std::vector<unsigned char> ReadWholeFile(const std::string& path, int64_t limit, std::string_view whatFits);

} // namespace gridmint
