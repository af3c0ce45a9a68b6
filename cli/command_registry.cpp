// SPDX-License-Identifier: MIT
#include "cli/command_registry.h"

#include "cli/command_convert.h"
#include "cli/command_dump.h"
#include "cli/command_import.h"
#include "cli/command_line.h"
#include "cli/command_render.h"
#include "cli/command_split.h"
#include "cli/command_verify.h"

namespace gridmint::cli {

// Adds the subcommands to the command line one after another, from convert to import; render is
// also given RunRender, the function its run step calls to get the picture drawn.
void RegisterCommands(CommandLine& commandLine) {
    RegisterConvertCommand(commandLine);
    RegisterDumpCommand(commandLine);
    RegisterVerifyCommand(commandLine);
    RegisterRenderCommand(commandLine, RunRender);
    RegisterSplitCommand(commandLine);
    RegisterImportCommand(commandLine);
}

} // namespace gridmint::cli
