// SPDX-License-Identifier: MIT
#include "cli/commands/verify_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands/indexed_map_input.h"
#include "cli/output/json_summary.h"
#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"
#include "cli/parser/command_line.h"
#include "cli/parser/exit_codes.h"
#include "reader/indexed_map_reader.h"

namespace gridmint::cli {

namespace {

// Checks one file; says what it found on standard output (sound) or standard
// error (a fault), and as a JSON object with --json.
bool VerifyOne(const std::string& file, bool json) {
    // Used in messages only; the JSON object carries the argument as it was given.
    const std::string name = InputName(file);
    std::vector<unsigned char> bytes;
    std::string error;
    reader::ReadResult result;
    // A file that cannot be read is folded into the same ReadResult as a faulty one, so the
    // reporting below has one path. This relies on a fresh ReadResult not being valid.
    if (ReadIndexedMapArgument(file, bytes, error)) {
        result = reader::ReadIndexedMap(bytes);
    } else {
        // No byte of a file has a negative offset, so -1 marks a fault without a position, which
        // the first branch below tests for.
        result.fault.offset = -1;
        result.fault.message = error;
    }
    // These two keys are set whatever the outcome; the branches add either the error or the
    // figures.
    JsonSummary summary;
    summary.Set("file", file).Set("ok", result.valid);
    // The reading error is printed as it came, with neither the file's name nor an offset put
    // before it.
    if (!result.valid && result.fault.offset < 0) {
        PrintError("gridmint verify", result.fault.message);
        summary.Set("error", AfterColon(result.fault.message));
    } else if (!result.valid) {
        // A fault at byte 120 reads "NAME: offset 120: " and then the reader's message.
        PrintError("gridmint verify",
                   name + ": offset " + std::to_string(result.fault.offset) + ": " + result.fault.message);
        summary.Set("offset", result.fault.offset).Set("error", AfterColon(result.fault.message));
    } else if (!json) {
        // Held back with --json, so that standard output carries JSON objects alone. The name is
        // escaped because a file name may hold control characters that a terminal would act on.
        std::printf("%s: %s\n", EscapeText(name).c_str(), reader::DescribeSummary(result.summary).c_str());
    } else {
        summary.Set("name", result.summary.name)
            .Set("cells", result.summary.cells)
            .Set("records", result.summary.records)
            .Set("pairs", result.summary.pairs)
            .Set("bytes", static_cast<int64_t>(bytes.size()));
    }
    // Faults are reported twice with --json: as a message on standard error and in this object, so
    // each file given has its own object.
    if (json) {
        summary.Write();
    }
    return result.valid;
}

// What the command does; the largest indexed map is the reader's own figure.
std::string VerifyDescription() {
    return "Checks that each FILE.mpi keeps every promise an indexed map makes to a reader:\n"
           "CR LF \"Name=\" and the name up to its CR LF; the form and digits of every\n"
           "cell header; every offset pointing at the next cell header and the last\n"
           "header holding 00000000; every record beginning with \"[PO\", its leading\n"
           "text ending at the first \"(\" after \"=\" or \",\", and its \"[END]\" standing\n"
           "a multiple of 8 bytes after its first pair; the content ending 12 bytes\n"
           "before the end of the file, and those 12 bytes zero. A file longer than the\n"
           "largest indexed map (" +
           std::to_string(reader::kMaxFileSize) +
           " bytes) is refused before it is read. '-' reads\n"
           "standard input. Every file is checked, also after one that fails.";
}

} // namespace

VerifyCommand::VerifyCommand()
    : Command(CommandText{"verify", "Check that indexed maps (.mpi) keep every promise of their format",
                          "gridmint verify FILE.mpi... [--json]", VerifyDescription(),
                          "EXIT STATUS\n"
                          "  0  every file is sound; a summary (name, cells, records, pairs) for each\n"
                          "     goes to standard output\n"
                          "  1  a file cannot be read or breaks a promise; the message names the\n"
                          "     file, its first fault and its byte offset\n"
                          "  2  bad usage"}) {}

void VerifyCommand::Setup(Parameters& parameters) {
    DeclareIndexedMaps(parameters, "the indexed maps to check ('-': standard input)");
    DeclareJson(parameters, "write one JSON object per file to standard output, in\n"
                            "place of the summary: file, ok, name, cells, records,\n"
                            "pairs, bytes; or error and offset for a fault");
}

int VerifyCommand::Run() {
    bool allSound = true;
    for (const std::string& file : files) {
        // VerifyOne stands left of && so that it runs even when allSound is already false; the
        // other way round, the first fault would end the checking. With a sound, a faulty and a
        // sound file, all three are checked and the result is false.
        allSound = VerifyOne(file, json) && allSound;
    }
    // One status covers unreadable and faulty files alike; the messages tell them apart.
    return allSound ? kExitOkay : kExitFailure;
}

} // namespace gridmint::cli
