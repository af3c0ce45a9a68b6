// SPDX-License-Identifier: MIT
#pragma once

#include "cli/commands/convert_command.h"

namespace gridmint::cli {

// Converts several maps, options.jobs at a time, each in a child process of
// this program (the engine's workspace is process-wide). One line per map in
// the order given, then a total; the first failure stops the batch unless
// options.keepGoing. Exit 0 when every map was converted, else 1.
int RunConvertBatch(const ConvertOptions& options);

} // namespace gridmint::cli
