// SPDX-License-Identifier: MIT
#include "cli/commands/shared_options.h"

#include <optional>

#include "cli/output/standard_streams.h"
#include "cli/parser/command_line.h"
#include "cli/parser/usage_error.h"
#include "engine/engine_limits.h"
#include "reader/code_page.h"
#include "text/whole_number.h"

namespace gridmint::cli {

// Holds the options that several commands share, in small groups that a command's options inherit,
// as RenderOptions does. The Declare methods tie the fields to the command line before parsing;
// the Check methods run afterwards and raise EUsageError for what a single value's check cannot
// see. CheckTiling also has to run before maxBytes is used, since it turns the text given into
// that number.
void QuietOption::DeclareQuiet(Parameters& parameters) {
    parameters.Flag("-q,--quiet", quiet,
                    "print no summary and no progress (warnings and errors\n"
                    "still go to standard error)");
}

void JsonOption::DeclareJson(Parameters& parameters, const std::string& description) {
    parameters.Flag("--json", json, description);
}

// The range is checked as the value is parsed, so 0 jobs is refused there and needs no Check
// method.
void JobsOption::DeclareJobs(Parameters& parameters, const std::string& description) {
    parameters.Option("-j,--jobs", jobs, "N", description, WholeNumberCheck(1, kMostJobs));
}

void OutputFolderOption::DeclareOutputFolder(Parameters& parameters, const std::string& description) {
    parameters.Option("-d,--output-dir", outputFolder, "OUTDIR", description);
}

void OutputOrFolderOption::DeclareOutputOrFolder(Parameters& parameters, const std::string& valueName,
                                                 const std::string& outputDescription,
                                                 const std::string& folderDescription) {
    parameters.Option("-o,--output", output, valueName, outputDescription);
    DeclareOutputFolder(parameters, folderDescription);
}

// An empty output counts as -o not given, so this has to be called before a default is filled in.
// The word passed as what goes into the message, such as "picture".
void OutputOrFolderOption::CheckOutputOrFolder(size_t inputs, const std::string& what) const {
    if (!output.empty() && inputs > 1) {
        throw EUsageError("-o names the " + what + " of one map; with several maps, use -d OUTDIR");
    }
    if (!output.empty() && !outputFolder.empty()) {
        throw EUsageError("-o and -d cannot be used together");
    }
}

void CodePageChoiceOption::DeclareCodePageChoice(Parameters& parameters, const std::string& description) {
    parameters.Option("--codepage", codePage, "auto|N|raw", description);
}

void CodePageChoiceOption::CheckCodePageChoice() const {
    // Parsed only to see whether it can be; the text is kept, and DrawRenderPicture parses it
    // again, relying on this test.
    if (!reader::ParseCodePageChoice(codePage)) {
        throw EUsageError("--codepage must be auto, raw or a code page number (1250, 65001), not '" + codePage + "'");
    }
}

void IndexedMapsArgument::DeclareIndexedMaps(Parameters& parameters, const std::string& description) {
    parameters.Positionals("FILE.mpi", files, description);
}

void IndexedMapsArgument::CheckIndexedMaps() const {
    if (files.empty()) {
        throw EUsageError("no .mpi file given");
    }
    int standard = 0;
    for (const std::string& file : files) {
        standard += IsStandardStream(file) ? 1 : 0;
    }
    // One "-" among the files is accepted. A second would find the input already used up.
    if (standard > 1) {
        throw EUsageError("'-' (standard input) can be read only once");
    }
}

void TilingOptions::DeclareTiling(Parameters& parameters, const std::string& prefix) {
    parameters.Option(
        "--max-bytes", maxBytesText, "N",
        prefix + "the most bytes a tile's map may hold (default and\nmost: " + std::to_string(kMapTextSize) + ")");
    parameters.Option("--tiles", tileList, "LIST", prefix + "keep the tiles of an earlier run's tiles.txt");
    parameters.Flag("--keep-maps", keepMaps, prefix + "also keep each tile's map as OUTDIR/NAME.mp");
}

void TilingOptions::CheckTiling() {
    // Set first, so that without --max-bytes the limit is the largest allowed.
    maxBytes = kMapTextSize;
    if (!maxBytesText.empty()) {
        // Both bounds are accepted: 999 is refused and 1000 is taken.
        const std::optional<int64_t> value = text::ParseWholeNumber(maxBytesText, 1000, kMapTextSize);
        if (!value) {
            throw EUsageError("--max-bytes expects a whole number from 1000 to " + std::to_string(kMapTextSize) +
                              ", not '" + maxBytesText + "'");
        }
        maxBytes = *value;
    }
}

} // namespace gridmint::cli
