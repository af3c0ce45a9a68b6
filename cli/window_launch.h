// SPDX-License-Identifier: MIT
#pragma once

namespace gridmint::cli {

// Replaces this process with the window (`gridmint-window` beside this
// executable, or in ../libexec/gridmint once installed). Returns only when it
// cannot be started, with the exit code for that after saying why.
int LaunchWindow(char** argv);

} // namespace gridmint::cli
