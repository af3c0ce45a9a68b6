// SPDX-License-Identifier: MIT
#include "cli/commands/command_registry.h"

#include "cli/commands/convert_command.h"
#include "cli/commands/dump_command.h"
#include "cli/commands/import_command.h"
#include "cli/parser/command_line.h"
#include "cli/commands/render_command.h"
#include "cli/commands/split_command.h"
#include "cli/commands/verify_command.h"

namespace gridmint::cli {

void RegisterCommands(CommandLine& commandLine) {
    RegisterConvertCommand(commandLine);
    RegisterDumpCommand(commandLine);
    RegisterVerifyCommand(commandLine);
    RegisterRenderCommand(commandLine, RunRender);
    RegisterSplitCommand(commandLine);
    RegisterImportCommand(commandLine);
}

} // namespace gridmint::cli
