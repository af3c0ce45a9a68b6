// SPDX-License-Identifier: MIT
#include "cli/commands/command_registry.h"

#include <memory>

#include "cli/commands/convert_command.h"
#include "cli/commands/dump_command.h"
#include "cli/commands/import_command.h"
#include "cli/commands/render_command.h"
#include "cli/commands/split_command.h"
#include "cli/commands/verify_command.h"
#include "cli/parser/command_line.h"

namespace gridmint::cli {

// Builds one object per subcommand and hands its ownership to the command line.
void RegisterCommands(CommandLine& commandLine) {
    commandLine.Add(std::make_unique<ConvertCommand>());
    commandLine.Add(std::make_unique<DumpCommand>());
    commandLine.Add(std::make_unique<VerifyCommand>());
    // Render alone is given the function that does its work; the other commands are built without
    // arguments. The order of these calls is visible to users, so keep it deliberate.
    commandLine.Add(std::make_unique<RenderCommand>(RunRender));
    commandLine.Add(std::make_unique<SplitCommand>());
    commandLine.Add(std::make_unique<ImportCommand>());
}

} // namespace gridmint::cli
