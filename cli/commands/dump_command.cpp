// SPDX-License-Identifier: MIT
#include "cli/commands/dump_command.h"

#include <cinttypes>
#include <cstdio>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/commands/indexed_map_input.h"
#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"
#include "cli/parser/command_line.h"
#include "cli/parser/exit_codes.h"
#include "reader/code_page.h"
#include "reader/indexed_map_reader.h"
#include "text/escape_text.h"

namespace gridmint::cli {

namespace {

// Prints indexed maps as text. Run makes one decoder for the code page choice and passes it with
// each file to DumpOne, which reads the file whole and has reader::ReadIndexedMap call back into a
// DumpPrinter. The callbacks print straight to stdout, so whatever came before a fault is already
// printed when the reader's result names it. DumpOne reports its own failures and returns false,
// and Run turns these into the exit code without stopping at the first bad file. Check has to come
// before Run, because DumpDecoder dereferences the parsed choice without testing it.
class DumpPrinter : public reader::IndexedMapVisitor {
public:
    explicit DumpPrinter(reader::TextDecoder& decoder) : decoder_(decoder) {}

    void OnName(std::string_view name) override {
        // Decoding comes first and escaping second, so a line break inside the name shows as \n
        // and the output keeps one line per item.
        std::printf("map \"%s\"\n", text::EscapeText(decoder_.ToUtf8(name)).c_str());
    }
    void OnCell(int64_t rank, int64_t offset, int64_t next) override {
        // A reader that has gone (`| head`) wants no more of a long dump.
        if (std::ferror(stdout) && std::fflush(stdout) != 0) {
            // ferror only tells that some earlier write failed, and errno may have changed since;
            // the fflush that has just failed sets it afresh. If the call returns, the dump goes
            // on and DumpOne's last check reports the error.
            EndQuietlyOnClosedPipe(errno);
        }
        std::printf("cell %" PRId64 " at %" PRId64 ", next %" PRId64 "\n", rank, offset, next);
    }
    void OnRecord(int64_t offset, std::string_view leadingText,
                  const std::vector<reader::Pair>& pairs) override {
        std::printf("  record at %" PRId64 ", %s\n", offset,
                    Plural(static_cast<int64_t>(pairs.size()), "pair", "pairs").c_str());
        std::printf("    text %s\n", text::EscapeText(decoder_.ToUtf8(leadingText)).c_str());
        for (const reader::Pair& pair : pairs) {
            // Nine significant digits tell any two floats apart: 0.1f prints as 0.100000001, which
            // reads back as the same float.
            std::printf("    pair %.9g %.9g\n", static_cast<double>(pair.latitude),
                        static_cast<double>(pair.longitude));
        }
    }

private:
    // Borrowed from Run, which owns the decoder and keeps it alive across all files.
    reader::TextDecoder& decoder_;
};

// An indexed map does not keep its map's "CodePage=": "auto" reads text that
// is well-formed UTF-8 as such and any other as Windows-1252.
std::unique_ptr<reader::TextDecoder> DumpDecoder(const std::string& codePage) {
    auto decoder = std::make_unique<reader::TextDecoder>(*reader::ParseCodePageChoice(codePage), std::nullopt);
    // The decoder is made once per run, so its warning appears once, ahead of the first file, and
    // not again for each one.
    if (!decoder->warning().empty()) {
        PrintMessage("gridmint dump: warning: " + decoder->warning());
    }
    return decoder;
}

bool DumpOne(const std::string& file, bool named, reader::TextDecoder& decoder) {
    const std::string name = InputName(file);
    std::vector<unsigned char> bytes;
    std::string error;
    if (!ReadIndexedMapArgument(file, bytes, error)) {
        PrintError("gridmint dump", error);
        return false;
    }
    if (named) {
        // Printed only after the read has succeeded, so an input that cannot be read leaves no
        // heading on standard output.
        std::printf("file \"%s\"\n", EscapeText(name).c_str());
    }
    DumpPrinter printer(decoder);
    const reader::ReadResult result = reader::ReadIndexedMap(bytes, &printer);
    // Flushed before the fault is looked at, so the lines already dumped come out ahead of the
    // message on standard error. ferror is asked too, since a write that failed earlier may leave
    // nothing for fflush to fail on.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // Saved at once, because the calls below may change errno before strerror needs it.
        const int reason = errno;
        EndQuietlyOnClosedPipe(reason);
        PrintError("gridmint dump", "cannot write the dump of " + name + " to standard output: " + std::strerror(reason));
        return false;
    }
    if (!result.valid) {
        PrintError("gridmint dump", name + ": offset " + std::to_string(result.fault.offset) + ": " +
                                        result.fault.message);
        return false;
    }
    return true;
}

// What the command does; the largest indexed map is the reader's own figure.
std::string DumpDescription() {
    return "Prints what a device reads from the indexed map FILE.mpi, following the chain\n"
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
           "longer than the largest indexed map (" +
           std::to_string(reader::kMaxFileSize) +
           " bytes) is refused before it is\n"
           "read. With several files, each dump begins with a line file \"FILE\"; '-'\n"
           "reads standard input. A reader that stops early (| head) ends the dump\n"
           "quietly.\n"
           "\n"
           "Text (the name, labels) is shown in UTF-8: --codepage N reads it in code page\n"
           "N (1250 to 1258, 65001, any iconv knows); auto, the default, takes text that\n"
           "is well-formed UTF-8 as such and any other as 1252, as an indexed map does\n"
           "not keep its map's CodePage=; raw shows the bytes, escaped.";
}

} // namespace

DumpCommand::DumpCommand()
    : Command(CommandText{"dump", "Print the name, cells, records and pairs of indexed maps (.mpi)",
                          "gridmint dump FILE.mpi... [--codepage auto|N|raw]", DumpDescription(),
                          "EXIT STATUS\n"
                          "  0  every file was printed whole\n"
                          "  1  a file cannot be read or breaks a promise (the message names the file\n"
                          "     and the offset), or standard output could not be written\n"
                          "  2  bad usage"}) {}

void DumpCommand::Setup(Parameters& parameters) {
    DeclareIndexedMaps(parameters, "the indexed maps to print ('-': standard input)");
    DeclareCodePageChoice(parameters, "read text in code page N, or auto (UTF-8, else\n"
                                      "1252), or raw (bytes escaped); default auto");
}

void DumpCommand::Check() {
    CheckIndexedMaps();
    CheckCodePageChoice();
}

int DumpCommand::Run() {
    const std::unique_ptr<reader::TextDecoder> decoder = DumpDecoder(codePage);
    bool allDumped = true;
    for (const std::string& file : files) {
        // DumpOne stands to the left of &&, so it runs even after a failure. With a bad file and
        // then a good one, the second is still dumped and the result stays false.
        allDumped = DumpOne(file, files.size() > 1, *decoder) && allDumped;
    }
    return allDumped ? kExitOkay : kExitFailure;
}

} // namespace gridmint::cli
