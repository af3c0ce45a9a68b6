// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace gridmint::cli {

class CommandLine;

// gridmint(1) in roff, from the same definitions as the help: the top level,
// then a section for each subcommand with its usage, description, options
// and notes.
std::string ManualPage(const CommandLine& commandLine, const std::string& version);

} // namespace gridmint::cli
