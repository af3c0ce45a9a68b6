// SPDX-License-Identifier: MIT
// The work of `gridmint render`, done inside gridmint-render.
#pragma once

#include "cli/commands/render_command.h"

namespace gridmint::cli {

// Reads or converts the map, draws it and writes the picture; prints a
// summary and the legend's notes on standard error. Exit 0 when the picture
// was written, 1 when the map could not be read or the picture not written
// (nothing is left behind), 2 when the picture would replace the map.
int DrawRenderPicture(const RenderOptions& options);

} // namespace gridmint::cli
