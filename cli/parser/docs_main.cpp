// SPDX-License-Identifier: MIT
// gridmint-docs MANUAL COMPLETION: writes the manual page and the bash
// completion script, both generated from the command line's own definitions,
// at build time. Not installed.
#include <cstdio>
#include <fstream>
#include <string>

#include "cli/parser/bash_completion.h"
#include "cli/parser/command_line.h"
#include "cli/commands/command_registry.h"
#include "cli/parser/manual_page.h"
#include "cli/version.h"

namespace {

bool Write(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "gridmint-docs: cannot write %s\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: gridmint-docs MANUAL COMPLETION\n");
        return 2;
    }
    gridmint::cli::CommandLine commandLine;
    gridmint::cli::RegisterCommands(commandLine);
    const bool written = Write(argv[1], gridmint::cli::ManualPage(commandLine, GRIDMINT_VERSION)) &&
                         Write(argv[2], gridmint::cli::BashCompletion(commandLine));
    return written ? 0 : 1;
}
