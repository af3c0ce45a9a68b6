// SPDX-License-Identifier: MIT
#pragma once

namespace gridmint::shell {

// Opens the window and runs it until it closes; returns the exit code.
int RunWindow(int& argc, char** argv);

} // namespace gridmint::shell
