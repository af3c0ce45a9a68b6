// SPDX-License-Identifier: MIT
#pragma once

namespace gridmint::cli {

// What LaunchWindow returns when the window is not installed (the package
// gridmint without gridmint-window): the caller shows the help instead.
inline constexpr int kWindowNotInstalled = -1;

// Replaces this process with the window (`gridmint-window` beside this
// executable, or in ../libexec/gridmint once installed). Returns only when it
// cannot be started, with the exit code for that after saying why, or
// kWindowNotInstalled after saying where the window is to be had.
int LaunchWindow(char** argv);

} // namespace gridmint::cli
