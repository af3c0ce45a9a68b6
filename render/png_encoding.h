// SPDX-License-Identifier: MIT
// Encodes a drawn picture as PNG. Cairo's own PNG writer always compresses
// at zlib's default level with every row filter tried; on a map picture that
// takes several times longer than the drawing, for files barely smaller. This
// one asks libpng for fast compression and no row filter.
#pragma once

#include <cairo.h>

#include <string>

#include "platform/atomic_file.h"

namespace gridmint::render {

// Writes `image` (an image surface in CAIRO_FORMAT_RGB24) to `file` as an
// 8-bit RGB PNG. Raises gridmint::Exception naming `file`'s path when the
// encoding or a write fails.
void WritePng(cairo_surface_t* image, AtomicFileWriter& file);

} // namespace gridmint::render
