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
#include "cli/usage_error.h"
#include "reader/code_page.h"
#include "reader/indexed_map_reader.h"

namespace gridmint::cli {

namespace {

// Prints an indexed map as indented text. The reader walks the file and calls this visitor for the
// name, each cell and each record, and the visitor prints at once, so whatever came before a fault
// is already out when the reader stops. Text passes through the chosen decoder and is then
// escaped, which keeps control bytes off the terminal. The code page must be checked before the
// run, which takes it as valid.
class DumpPrinter : public reader::IndexedMapVisitor {
public:
    explicit DumpPrinter(reader::TextDecoder& decoder) : decoder_(decoder) {}

    void OnName(std::string_view name) override {
        std::printf("map \"%s\"\n", reader::EscapeText(decoder_.ToUtf8(name)).c_str());
    }
    void OnCell(int64_t rank, int64_t offset, int64_t next) override {
        // The PRId64 macros give the right format for int64_t on each platform, where it may be
        // long or long long.
        std::printf("cell %" PRId64 " at %" PRId64 ", next %" PRId64 "\n", rank, offset, next);
    }
    void OnRecord(int64_t offset, std::string_view leadingText,
                  const std::vector<reader::Pair>& pairs) override {
        std::printf("  record at %" PRId64 ", %zu %s\n", offset, pairs.size(),
                    pairs.size() == 1 ? "pair" : "pairs");
        std::printf("    text %s\n", reader::EscapeText(decoder_.ToUtf8(leadingText)).c_str());
        for (const reader::Pair& pair : pairs) {
            std::printf("    pair %.9g %.9g\n", static_cast<double>(pair.latitude),
                        static_cast<double>(pair.longitude));
        }
    }

private:
    // Not owned: the decoder has to outlive the printer, which RunDump ensures by declaring it
    // first.
    reader::TextDecoder& decoder_;
};

// An indexed map does not keep its map's "CodePage=": "auto" reads text that
// is well-formed UTF-8 as such and any other as Windows-1252.
std::unique_ptr<reader::TextDecoder> DumpDecoder(const std::string& codePage) {
    // The dereference relies on CheckCodePageOption having accepted this choice.
    auto decoder = std::make_unique<reader::TextDecoder>(*reader::ParseCodePageChoice(codePage), std::nullopt);
    // A warning does not stop the dump; the decoder is used all the same.
    if (!decoder->warning().empty()) {
        PrintMessage("gridmint dump: warning: " + decoder->warning());
    }
    return decoder;
}

// Refuses a bad choice before the file is opened. The parsed value is dropped here and worked out
// again in DumpDecoder.
void CheckCodePageOption(const std::string& codePage) {
    if (!reader::ParseCodePageChoice(codePage)) {
        throw UsageError("--codepage must be auto, raw or a code page number (1250, 65001), not '" + codePage + "'");
    }
}

int RunDump(const std::string& file, const std::string& codePage) {
    std::vector<unsigned char> bytes;
    std::string error;
    // A file that cannot be read ends the command with nothing on standard output.
    if (!reader::ReadWholeFile(file, bytes, error)) {
        PrintMessage("gridmint dump: " + error);
        return kExitFailure;
    }
    // Made after the file has been read, so that an unreadable file gives its own error without a
    // code page warning before it.
    const std::unique_ptr<reader::TextDecoder> decoder = DumpDecoder(codePage);
    DumpPrinter printer(*decoder);
    // The printing happens inside this call; the result tells afterwards whether the walk reached
    // its end without a fault.
    const reader::ReadResult result = reader::ReadIndexedMap(bytes, &printer);
    // The printer ignores what printf returns, so write errors are gathered here: the flush brings
    // out those still waiting in the buffer, such as a full disk, and ferror those met earlier.
    // Tested before the map's validity, so an incomplete dump is reported as such first.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        PrintMessage("gridmint dump: Cannot write the dump of " + file + " to standard output: " +
                     std::strerror(errno));
        return kExitFailure;
    }
    // The lines before the fault stay printed; the exit status tells a script that the dump is not
    // complete.
    if (!result.valid) {
        PrintMessage("gridmint dump: " + file + ": offset " + std::to_string(result.fault.offset) + ": " +
                     result.fault.message);
        return kExitFailure;
    }
    return kExitOkay;
}

} // namespace

void RegisterDumpCommand(CommandLine& commandLine) {
    // Shared with both callbacks, as the parser writes through references to these strings after
    // this function has returned.
    auto file = std::make_shared<std::string>();
    auto codePage = std::make_shared<std::string>("auto");
    Command& command = commandLine.Add(
        "dump", "Print the name, cells, records and pairs of an indexed map (.mpi)",
        "gridmint dump FILE.mpi [--codepage auto|N|raw]",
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
        "read.\n"
        "\n"
        "Text (the name, labels) is shown in UTF-8: --codepage N reads it in code page\n"
        "N (1250 to 1258, 65001, any iconv knows); auto, the default, takes text that\n"
        "is well-formed UTF-8 as such and any other as 1252, as an indexed map does\n"
        "not keep its map's CodePage=; raw shows the bytes, escaped.",
        "");
    command.Positional("FILE.mpi", *file, "the indexed map to print");
    command.Option("--codepage", *codePage, "auto|N|raw",
                   "read text in code page N, or auto (UTF-8, else\n"
                   "1252), or raw (bytes escaped); default auto");
    command.check = [file, codePage] {
        // The file argument is judged first, so a line with both arguments wrong reports the file.
        CheckIndexedMapArgument(*file);
        CheckCodePageOption(*codePage);
    };
    command.run = [file, codePage] { return RunDump(*file, *codePage); };
}

} // namespace gridmint::cli
