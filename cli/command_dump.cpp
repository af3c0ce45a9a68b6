// SPDX-License-Identifier: MIT
#include "cli/command_dump.h"

#include <cinttypes>
#include <cstdio>

#include "cli/command_verify.h"
#include "cli/exit_codes.h"
#include "cli/usage_error.h"
#include "reader/indexed_map_reader.h"

namespace gridmint::cli {

namespace {

void PrintDumpHelp() {
    std::printf("Usage: gridmint dump FILE.mpi\n"
                "\n"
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
                "Coordinates carry enough digits (%%.9g) to give the stored floats back exactly.\n"
                "If the file breaks a promise of the format, the dump stops there and the\n"
                "fault and its offset go to standard error, as with 'gridmint verify'.\n"
                "\n"
                "OPTIONS\n"
                "  -h, --help  show this help\n");
}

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

} // namespace

int RunDumpCommand(const std::vector<std::string>& arguments) {
    IndexedMapArguments parsed;
    try {
        parsed = ParseIndexedMapArguments(arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "gridmint dump: %s. Try 'gridmint dump --help'.\n", error.what());
        return kExitUsage;
    }
    if (parsed.help) {
        PrintDumpHelp();
        return kExitOkay;
    }
    std::vector<unsigned char> bytes;
    std::string error;
    if (!reader::ReadWholeFile(parsed.file, bytes, error)) {
        std::fprintf(stderr, "gridmint dump: %s\n", error.c_str());
        return kExitFailure;
    }
    DumpPrinter printer;
    const reader::ReadResult result = reader::ReadIndexedMap(bytes, &printer);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "gridmint dump: Cannot write the dump of %s to standard output\n",
                     parsed.file.c_str());
        return kExitFailure;
    }
    if (!result.valid) {
        std::fprintf(stderr, "gridmint dump: %s: offset %" PRId64 ": %s\n", parsed.file.c_str(),
                     result.fault.offset, result.fault.message.c_str());
        return kExitFailure;
    }
    return kExitOkay;
}

} // namespace gridmint::cli
