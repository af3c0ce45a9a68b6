// SPDX-License-Identifier: MIT
#include "cli/command_dump.h"

#include <cinttypes>
#include <cstdio>

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/command_line.h"
#include "cli/command_verify.h"
#include "cli/terminal_text.h"
#include "cli/exit_codes.h"
#include "reader/indexed_map_reader.h"

namespace gridmint::cli {

namespace {

class DumpPrinter : public reader::IndexedMapVisitor {
public:
    void OnName(std::string_view name) override {
        std::printf("map \"%s\"\n", reader::EscapeText(name).c_str());
    }
    void OnCell(int64_t rank, int64_t offset, int64_t next) override {
        std::printf("cell %" PRId64 " at %" PRId64 ", next %" PRId64 "\n", rank, offset, next);
    }
    void OnRecord(int64_t offset, std::string_view leadingText,
                  const std::vector<reader::Pair>& pairs) override {
        std::printf("  record at %" PRId64 ", %zu %s\n", offset, pairs.size(),
                    pairs.size() == 1 ? "pair" : "pairs");
        std::printf("    text %s\n", reader::EscapeText(leadingText).c_str());
        for (const reader::Pair& pair : pairs) {
            std::printf("    pair %.9g %.9g\n", static_cast<double>(pair.latitude),
                        static_cast<double>(pair.longitude));
        }
    }
};

int RunDump(const std::string& file) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!reader::ReadWholeFile(file, bytes, error)) {
        PrintMessage("gridmint dump: " + error);
        return kExitFailure;
    }
    DumpPrinter printer;
    const reader::ReadResult result = reader::ReadIndexedMap(bytes, &printer);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintMessage("gridmint dump: Cannot write the dump of " + file + " to standard output: " +
                     std::strerror(errno));
        return kExitFailure;
    }
    if (!result.valid) {
        PrintMessage("gridmint dump: " + file + ": offset " + std::to_string(result.fault.offset) + ": " +
                     result.fault.message);
        return kExitFailure;
    }
    return kExitOkay;
}

} // namespace

void RegisterDumpCommand(CommandLine& commandLine) {
    auto file = std::make_shared<std::string>();
    Command& command = commandLine.Add(
        "dump", "Print the name, cells, records and pairs of an indexed map (.mpi)", "gridmint dump FILE.mpi",
        "Prints what a device reads from the indexed map FILE.mpi, following the chain\n"
        "of cell headers by their offsets:\n"
        "\n"
        "  map \"NAME\"\n"
        "  cell RANK at OFFSET, next OFFSET\n"
        "    record at OFFSET, N pairs\n"
        "      text LEADING TEXT (control bytes escaped: \\r \\n \\t \\\\ \\xHH)\n"
        "      pair LATITUDE LONGITUDE\n"
        "\n"
        "Ranks count cells from 0 in chain order; the last cell names next offset 0.\n"
        "Coordinates carry enough digits (%.9g) to give the stored floats back exactly.\n"
        "If the file breaks a promise of the format, the dump stops there and the\n"
        "fault and its offset go to standard error, as with 'gridmint verify'. A file\n"
        "longer than the largest indexed map (17092488 bytes) is refused before it is\n"
        "read.",
        "");
    command.Positional("FILE.mpi", *file, "the indexed map to print");
    command.check = [file] { CheckIndexedMapArgument(*file); };
    command.run = [file] { return RunDump(*file); };
}

} // namespace gridmint::cli
