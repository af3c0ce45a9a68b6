// SPDX-License-Identifier: MIT
#include "cli/commands/verify_command.h"

#include <cstdio>

#include <memory>

#include "cli/parser/command_line.h"
#include "cli/parser/exit_codes.h"
#include "cli/output/json_summary.h"
#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"
#include "cli/parser/usage_error.h"
#include "platform/whole_file.h"
#include "platform/exceptions.h"
#include "reader/indexed_map_reader.h"

namespace gridmint::cli {

void CheckIndexedMapArguments(const std::vector<std::string>& files) {
    if (files.empty()) {
        throw EUsageError("no .mpi file given");
    }
    int standard = 0;
    for (const std::string& file : files) {
        standard += IsStandardStream(file) ? 1 : 0;
    }
    if (standard > 1) {
        throw EUsageError("'-' (standard input) can be read only once");
    }
}

bool ReadIndexedMapArgument(const std::string& file, std::vector<unsigned char>& bytes, std::string& error) {
    try {
        if (!ReadAsStream(file)) {
            bytes = ReadWholeFile(file, reader::kMaxFileSize, reader::kLargestIndexedMap);
            return true;
        }
        bool tooLarge = false;
        bytes = ReadWholeStream(file, reader::kMaxFileSize, tooLarge);
        if (tooLarge) {
            error = "Cannot read " + InputName(file) + ": it holds more than the " +
                    std::to_string(reader::kMaxFileSize) + " bytes of " + std::string(reader::kLargestIndexedMap);
            return false;
        }
    } catch (const Exception& failure) {
        error = failure.FullMessage();
        return false;
    }
    return true;
}

namespace {

struct VerifyOptions {
    std::vector<std::string> files;
    bool json = false;
};

// Checks one file; says what it found on standard output (sound) or standard
// error (a fault), and as a JSON object with --json.
bool VerifyOne(const std::string& file, bool json) {
    const std::string name = InputName(file);
    std::vector<unsigned char> bytes;
    std::string error;
    reader::ReadResult result;
    if (ReadIndexedMapArgument(file, bytes, error)) {
        result = reader::ReadIndexedMap(bytes);
    } else {
        result.fault.offset = -1;
        result.fault.message = error;
    }
    JsonSummary summary;
    summary.Set("file", file).Set("ok", result.valid);
    if (!result.valid && result.fault.offset < 0) {
        PrintError("gridmint verify", result.fault.message);
        summary.Set("error", AfterColon(result.fault.message));
    } else if (!result.valid) {
        PrintError("gridmint verify", name + ": offset " + std::to_string(result.fault.offset) + ": " +
                                          result.fault.message);
        summary.Set("offset", result.fault.offset).Set("error", AfterColon(result.fault.message));
    } else if (!json) {
        std::printf("%s: %s\n", EscapeText(name).c_str(), reader::DescribeSummary(result.summary).c_str());
    } else {
        summary.Set("name", result.summary.name)
            .Set("cells", result.summary.cells)
            .Set("records", result.summary.records)
            .Set("pairs", result.summary.pairs)
            .Set("bytes", static_cast<int64_t>(bytes.size()));
    }
    if (json) {
        summary.Write();
    }
    return result.valid;
}

int RunVerify(const VerifyOptions& options) {
    bool allSound = true;
    for (const std::string& file : options.files) {
        allSound = VerifyOne(file, options.json) && allSound;
    }
    return allSound ? kExitOkay : kExitFailure;
}

} // namespace

void RegisterVerifyCommand(CommandLine& commandLine) {
    auto options = std::make_shared<VerifyOptions>();
    Command& command = commandLine.Add(
        "verify", "Check that indexed maps (.mpi) keep every promise of their format",
        "gridmint verify FILE.mpi... [--json]",
        "Checks that each FILE.mpi keeps every promise an indexed map makes to a reader:\n"
        "CR LF \"Name=\" and the name up to its CR LF; the form and digits of every\n"
        "cell header; every offset pointing at the next cell header and the last\n"
        "header holding 00000000; every record beginning with \"[PO\", its leading\n"
        "text ending at the first \"(\" after \"=\" or \",\", and its \"[END]\" standing\n"
        "a multiple of 8 bytes after its first pair; the content ending 12 bytes\n"
        "before the end of the file, and those 12 bytes zero. A file longer than the\n"
        "largest indexed map (17092488 bytes) is refused before it is read. '-' reads\n"
        "standard input. Every file is checked, also after one that fails.",
        "EXIT STATUS\n"
        "  0  every file is sound; a summary (name, cells, records, pairs) for each\n"
        "     goes to standard output\n"
        "  1  a file cannot be read or breaks a promise; the message names the\n"
        "     file, its first fault and its byte offset\n"
        "  2  bad usage");
    command.Positionals("FILE.mpi", options->files, "the indexed maps to check ('-': standard input)");
    command.Flag("--json", options->json,
                 "write one JSON object per file to standard output, in\n"
                 "place of the summary: file, ok, name, cells, records,\n"
                 "pairs, bytes; or error and offset for a fault");
    command.check = [options] { CheckIndexedMapArguments(options->files); };
    command.run = [options] { return RunVerify(*options); };
}

} // namespace gridmint::cli
