// SPDX-License-Identifier: MIT
// The help text of the top level and of every subcommand, laid out from the
// parser's definitions: usage, description, commands, option groups, footer.
#pragma once

#include <string>
#include <vector>

#include "cli/parser/command_line.h"

namespace gridmint::cli {

// The help of `command`; `subcommands` are listed under COMMANDS (the top
// level's help), if any.
std::string HelpText(const CommandDescription& command, const std::vector<CommandDescription>& subcommands);

// An option's names and value as help and manual show them: "-o, --output OUT.mpi".
std::string OptionSignature(const OptionDescription& option);

// The listed option groups of a command, in the order they were first used;
// positionals (told in the usage) and hidden options are left out.
struct OptionGroup {
    std::string name;
    std::vector<const OptionDescription*> options;
};
std::vector<OptionGroup> OptionGroups(const CommandDescription& command);

} // namespace gridmint::cli
