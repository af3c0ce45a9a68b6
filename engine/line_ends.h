// SPDX-License-Identifier: MIT
// How map text reads its line ends: a line feed that no carriage return
// precedes is read as CR LF. The loader widens a whole file at once and the
// splitter widens a file of any size piece by piece; both go through here, so
// a piece of a map reads exactly as the same bytes inside the whole map.
#pragma once

#include <cstdint>

namespace gridmint {

// How many line feeds of text[0, length) no carriage return precedes;
// `before` is the byte in front of text[0] (0 at the start of a file). Adds
// all the line feeds met to `lineFeeds` when given.
int64_t CountBareLineFeeds(const unsigned char* text, int64_t length, unsigned char before = 0,
                           int64_t* lineFeeds = nullptr);

// Copies `length` bytes of `from` into `to`, putting a CR before every bare
// LF; `before` as above. `to` needs room for length + CountBareLineFeeds
// bytes. Returns the number of bytes written; adds the line feeds met to
// `lineFeeds` when given.
int64_t CopyWidened(const unsigned char* from, int64_t length, unsigned char* to, unsigned char before = 0,
                    int64_t* lineFeeds = nullptr);

// Widens the first `length` bytes of `text` in place; `text` has room for
// length + bareLineFeeds bytes (the count of CountBareLineFeeds).
void WidenInPlace(unsigned char* text, int64_t length, int64_t bareLineFeeds);

} // namespace gridmint
