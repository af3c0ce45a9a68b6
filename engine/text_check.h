// SPDX-License-Identifier: MIT
#pragma once

#include <span>

namespace gridmint {

// Whether bytes read as a map look like text at all. A zero byte, or more
// than one control byte in a hundred (other than tab, line feed, vertical
// tab, form feed, carriage return and the old end-of-file mark 0x1A), means
// an image, an archive or a program rather than a map. Bytes of any code
// page, UTF-8 or not, count as text.
bool LooksLikeText(std::span<const unsigned char> bytes);

} // namespace gridmint
