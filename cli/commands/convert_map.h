// SPDX-License-Identifier: MIT
#pragma once

#include "cli/commands/convert_command.h"

namespace gridmint::cli {

// Converts options.maps[0] into options.outputs[0] in this process, exactly as
// the window's CONVERT TO MPI after a LOAD MP FILE, and says what it wrote:
// a summary on standard error, --report's list and --json's object on
// standard output, or (a child's) the result record on descriptor 3.
int RunConvert(const ConvertOptions& options);

} // namespace gridmint::cli
