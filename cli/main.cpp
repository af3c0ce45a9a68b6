// SPDX-License-Identifier: MIT
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/parser/command_line.h"
#include "cli/commands/command_registry.h"
#include "cli/parser/exit_codes.h"
#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"
#include "cli/processes/window_launch.h"
#include "platform/temporary_file_cleanup.h"

namespace {

// Output that did not reach standard output (a full disk) is a failure,
// whatever the command did before; a command that failed has already said
// why. A reader that went away (`| head`) ends the program quietly, as `cat`.
int FinishStandardOutput(int exitCode) {
    const bool flushFailed = std::fflush(stdout) != 0;
    const int flushError = errno;
    if ((flushFailed || std::ferror(stdout)) && exitCode == gridmint::cli::kExitOkay) {
        const int noted = gridmint::cli::StandardOutputFailure();
        const int reason = flushFailed ? flushError : noted != 0 ? noted : EIO;
        gridmint::cli::EndQuietlyOnClosedPipe(reason);
        gridmint::cli::PrintError("gridmint", std::string("cannot write to standard output: ") + std::strerror(reason));
        return gridmint::cli::kExitFailure;
    }
    return exitCode;
}

} // namespace

int main(int argc, char** argv) {
    // A file size limit then makes the write fail with a message instead of
    // killing the program halfway through a save; a closed pipe likewise,
    // and a closed standard output is then told apart and ends quietly
    // (EndQuietlyOnClosedPipe).
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> arguments(argv + 1, argv + argc);
#ifdef GRIDMINT_WITH_WINDOW
    // Only the bare program opens the window; every subcommand runs without
    // loading Qt, so it works with no display and no sound, and starts fast.
    if (arguments.empty()) {
        const int launched = gridmint::cli::LaunchWindow(argv);
        if (launched != gridmint::cli::kWindowNotInstalled) {
            return launched;
        }
    }
#endif
    gridmint::InstallTemporaryFileCleanup();
    int exitCode = gridmint::cli::kExitFailure;
    try {
        gridmint::cli::CommandLine commandLine;
        gridmint::cli::RegisterCommands(commandLine);
        exitCode = commandLine.Run(arguments);
    } catch (...) {
        // Caught here rather than left to std::terminate, so that the scopes
        // left on the way remove the temporary files they own.
        exitCode = gridmint::cli::ReportFailure();
    }
    return FinishStandardOutput(exitCode);
}
