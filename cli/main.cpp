// SPDX-License-Identifier: MIT
#include <csignal>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "cli/window_launch.h"

int main(int argc, char** argv) {
    // A file size limit then makes the write fail with a message instead of
    // killing the program halfway through a save.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> arguments(argv + 1, argv + argc);
#ifdef GRIDMINT_WITH_WINDOW
    // Only the bare program opens the window; every subcommand runs without
    // loading Qt, so it works with no display and no sound, and starts fast.
    if (arguments.empty()) {
        return gridmint::cli::LaunchWindow(argv);
    }
#endif
    return gridmint::cli::RunCommandLine(arguments);
}
