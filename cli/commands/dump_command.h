// SPDX-License-Identifier: MIT
#pragma once

namespace gridmint::cli {

class CommandLine;

// Prints what a device reads from an indexed map: its name, then each cell in
// chain order with its records. Data goes to standard output; a fault stops
// the dump with a message on standard error and exit code 1.
void RegisterDumpCommand(CommandLine& commandLine);

} // namespace gridmint::cli
