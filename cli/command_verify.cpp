// SPDX-License-Identifier: MIT
#include "cli/command_verify.h"

#include <cstdio>

#include <memory>

#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "cli/terminal_text.h"
#include "cli/usage_error.h"
#include "reader/indexed_map_reader.h"

namespace gridmint::cli {

// Registers the verify subcommand and carries out its check of one indexed map. The registered
// check callback refuses an empty file argument, and the run callback hands the file to the reader
// and turns the result into one printed line and an exit status. Both callbacks reach the file
// name through one shared string, so the argument has to be parsed before either of them is
// called.
void CheckIndexedMapArgument(const std::string& file) {
    if (file.empty()) {
        throw UsageError("no .mpi file given");
    }
}

namespace {

int RunVerify(const std::string& file) {
    const reader::ReadResult result = reader::VerifyIndexedMapFile(file);
    // A negative offset means the fault has no place in the file, so its message is printed alone.
    // From 0 upwards the branch below adds the file and the position; a fault at the first byte
    // reads "offset 0".
    if (result.fault.offset < 0 && !result.valid) {
        PrintMessage("gridmint verify: " + result.fault.message);
        return kExitFailure;
    }
    if (!result.valid) {
        PrintMessage("gridmint verify: " + file + ": offset " + std::to_string(result.fault.offset) + ": " +
                     result.fault.message);
        return kExitFailure;
    }
    std::printf("%s: %s\n", Shown(file).c_str(), reader::DescribeSummary(result.summary).c_str());
    return kExitOkay;
}

} // namespace

void RegisterVerifyCommand(CommandLine& commandLine) {
    // Both lambdas read this string after the function has returned. Each holds its own shared_ptr
    // copy, which keeps the string alive as long as the command.
    auto file = std::make_shared<std::string>();
    Command& command = commandLine.Add(
        "verify", "Check that an indexed map (.mpi) keeps every promise of its format", "gridmint verify FILE.mpi",
        "Checks that FILE.mpi keeps every promise an indexed map makes to a reader:\n"
        "CR LF \"Name=\" and the name up to its CR LF; the form and digits of every\n"
        "cell header; every offset pointing at the next cell header and the last\n"
        "header holding 00000000; every record beginning with \"[PO\", its leading\n"
        "text ending at the first \"(\" after \"=\" or \",\", and its \"[END]\" standing\n"
        "a multiple of 8 bytes after its first pair; the content ending 12 bytes\n"
        "before the end of the file, and those 12 bytes zero. A file longer than the\n"
        "largest indexed map (17092488 bytes) is refused before it is read.",
        "EXIT STATUS\n"
        "  0  the file is sound; a summary (name, cells, records, pairs) goes to\n"
        "     standard output\n"
        "  1  the file cannot be read or breaks a promise; the message names the\n"
        "     first fault and its byte offset\n"
        "  2  bad usage");
    command.Positional("FILE.mpi", *file, "the indexed map to check");
    command.check = [file] { CheckIndexedMapArgument(*file); };
    command.run = [file] { return RunVerify(*file); };
}

} // namespace gridmint::cli
