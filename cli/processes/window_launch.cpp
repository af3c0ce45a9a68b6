// SPDX-License-Identifier: MIT
#include "cli/processes/window_launch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/processes/companion_program.h"
#include "cli/parser/exit_codes.h"
#include "cli/output/terminal_text.h"

namespace gridmint::cli {

// Hands the process over to the window through ExecCompanion, so what follows runs only when that
// failed. ENOENT gets its own result, and its message ends in a colon for the caller's help to
// follow; other reasons are printed and give kExitFailure.
int LaunchWindow(char** argv) {
    const CompanionFailure failure = ExecCompanion("gridmint-window", argv);
    if (failure.reason == ENOENT) {
        std::fputs("gridmint: the window is not installed (it is in the package gridmint-window); "
                   "the commands:\n",
                   stderr);
        return kWindowNotInstalled;
    }
    PrintError("gridmint", "cannot start the window (" + failure.path + "): " + std::strerror(failure.reason));
    return kExitFailure;
}

} // namespace gridmint::cli
