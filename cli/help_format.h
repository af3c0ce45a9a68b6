// SPDX-License-Identifier: MIT
// The help text of the top level and of every subcommand, laid out from the
// parser's definitions: usage, description, commands, option groups, footer.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/command_line.h"

namespace gridmint::cli {

class HelpFormatter : public CLI::Formatter {
public:
    explicit HelpFormatter(const CommandLine& commandLine) : commandLine_(commandLine) {}
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;

private:
    const CommandLine& commandLine_;
};

} // namespace gridmint::cli
