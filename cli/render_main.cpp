// SPDX-License-Identifier: MIT
// gridmint-render: the drawing program `gridmint render` hands its options
// to. It takes the same command line.
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "cli/parser/command_line.h"
#include "cli/commands/render_command.h"
#include "cli/commands/render_picture.h"
#include "cli/output/terminal_text.h"
#include "platform/temporary_file_cleanup.h"

int main(int argc, char** argv) {
    // A file size limit then makes the write fail with a message instead of
    // killing the program halfway through a picture.
    std::signal(SIGXFSZ, SIG_IGN);
    // Handlers do not outlive the exec that started this program: a signal
    // during the write would leave the picture's temporary behind.
    gridmint::InstallTemporaryFileCleanup();
    std::vector<std::string> arguments = {"render"};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    try {
        gridmint::cli::CommandLine commandLine;
        commandLine.Add(std::make_unique<gridmint::cli::RenderCommand>(gridmint::cli::DrawRenderPicture));
        return commandLine.Run(arguments);
    } catch (...) {
        return gridmint::cli::ReportFailure();
    }
}
