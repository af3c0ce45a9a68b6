// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gridmint {

// Loads the map file at `path` into mapText, zero bytes behind it. A line feed that no carriage return precedes is read as CR LF.
// Raises EFOpenError when the file cannot be opened, EStreamError when it
// cannot be read and EMapTooLargeError when it does not fit; in every such case the
// map loaded before stays loaded.
void LoadMapFile(const std::string& path);

// Loads a map held in memory exactly as LoadMapFile loads a file of these
// bytes; `name` stands for the file in messages. For tests, fuzzing and tools.
void LoadMapBytes(const void* bytes, int64_t size, const std::string& name);

// The loaded text as it stands (line ends already widened), which
// LoadMapBytes takes back unchanged. A build zeroes the objects it writes, so
// a front that converts one load more than once keeps this copy to put back.
std::vector<unsigned char> CopyOfLoadedMap();

// Whether bytes read as a map look like text at all. A zero byte, or more
// than one control byte in a hundred (other than tab, line feed, vertical
// tab, form feed, carriage return and the old end-of-file mark 0x1A), means
// an image, an archive or a program rather than a map. Bytes of any code
// page, UTF-8 or not, count as text.
bool LooksLikeText(std::span<const unsigned char> bytes);

} // namespace gridmint
