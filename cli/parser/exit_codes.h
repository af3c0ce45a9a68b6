// SPDX-License-Identifier: MIT
#pragma once

namespace gridmint::cli {

enum ExitCode : int {
    kExitOkay = 0,     // the command did what was asked
    kExitFailure = 1,  // an input or output failed; nothing was written
    kExitUsage = 2,    // the command line was wrong
};

} // namespace gridmint::cli
