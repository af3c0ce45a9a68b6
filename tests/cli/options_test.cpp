// SPDX-License-Identifier: MIT
// Every command's option checks, in this process: a command line is parsed
// and checked (Setup and Check) without running, as osmium-tool tests its
// commands' setup. Nothing here may touch a file: the paths named do not
// exist, and must not exist afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/commands/command_registry.h"
#include "cli/commands/convert_command.h"
#include "cli/commands/import_command.h"
#include "cli/commands/render_command.h"
#include "cli/commands/split_command.h"
#include "cli/parser/command_line.h"
#include "engine/engine_limits.h"

namespace gridmint::cli {
namespace {

// A folder that no check may make.
const std::string kNowhere = "/nonexistent-gridmint-options-test";

// Parses command lines inside the test process and looks at the outcome without running a command.
// Parse registers the commands in a new CommandLine and keeps it together with its result, because
// the result points to the chosen command. Refused lines are compared by their error text.
// Accepted ones go through Checked, which gives access to the options after the checks have filled
// them in. A Parsed must therefore outlive every reference taken from it.
struct Parsed {
    CommandLine commandLine;
    ParsedCommandLine result;
};

// The commands must be registered before the line is parsed, and the arguments start at the
// command, without a program name. Each call builds everything anew, so options seen in one case
// cannot count as repeated in the next. The object lives on the heap, so it stays at one address
// when the pointer is returned.
std::unique_ptr<Parsed> Parse(const std::vector<std::string>& arguments) {
    auto parsed = std::make_unique<Parsed>();
    RegisterCommands(parsed->commandLine);
    parsed->result = parsed->commandLine.Parse(arguments);
    return parsed;
}

// Expects a line that was accepted and turns its command into the concrete class. The cast gives
// null when the line chose a different command, which the second check reports. The reference
// returned points into the parsed object, so the caller keeps that in a variable.
template <typename CommandClass>
const CommandClass& Checked(const Parsed& parsed) {
    EXPECT_EQ(parsed.result.usageError, "");
    const auto* command = dynamic_cast<const CommandClass*>(parsed.result.command);
    EXPECT_NE(command, nullptr);
    return *command;
}

TEST(Options, CommandLinesThatCannotBeRunAreRefusedSayingWhy) {
    struct Case {
        std::vector<std::string> arguments;
        std::string who;
        std::string error;
    };
    const std::string folder = kNowhere + "/out";
    // Each row is refused for one reason, and the text must match in full. Number limits are tried
    // just outside the range: 0 jobs where 1 is the least, 999 bytes where 1000 is. The clash row
    // shows that only the file name counts under -d: a.mp and dir/a.mp both become a.mpi. An
    // unknown command is reported by gridmint itself, as no command can speak for it.
    const std::vector<Case> cases = {
        {{"convert"}, "gridmint convert", "no map file given"},
        {{"convert", "a.mp", "b.mp", "-o", "x.mpi"},
         "gridmint convert",
         "-o names the output of one map; with several maps, use -d OUTDIR"},
        {{"convert", "a.mp", "-o", "x.mpi", "-d", folder}, "gridmint convert", "-o and -d cannot be used together"},
        {{"convert", "a.mp", "b.mp", "-d", "-"},
         "gridmint convert",
         "'-' (standard input or output) cannot be the output folder here; name a file"},
        {{"convert", "-"},
         "gridmint convert",
         "a map read from standard input ('-') needs -o OUT.mpi (or -o - for standard output)"},
        {{"convert", "a.mp", "dir/a.mp", "-d", folder},
         "gridmint convert",
         "'a.mp' and 'dir/a.mp' would both write '" + folder + "/a.mpi'"},
        {{"convert", "a.mp", "-j", "0"},
         "gridmint convert",
         "option '--jobs' expects a whole number from 1 to 256, not '0'"},
        {{"convert", "a.mp", "--output="}, "gridmint convert", "option '--output' has an empty value"},
        {{"convert", "a.mp", "-o", "x.mpi", "-o", "y.mpi"},
         "gridmint convert",
         "option '--output' given more than once"},
        {{"render", "a.mp", "b.mpi", "-o", "x.png"},
         "gridmint render",
         "-o names the picture of one map; with several maps, use -d OUTDIR"},
        {{"render", "a.mp", "-o", "x.png", "-d", folder}, "gridmint render", "-o and -d cannot be used together"},
        {{"render", "a.txt"},
         "gridmint render",
         "cannot tell what kind of map 'a.txt' is; name a Polish map (.mp) or an indexed map (.mpi)"},
        {{"render", "a.mp", "--codepage", "x"},
         "gridmint render",
         "--codepage must be auto, raw or a code page number (1250, 65001), not 'x'"},
        {{"dump", "a.mpi", "--codepage", "x"},
         "gridmint dump",
         "--codepage must be auto, raw or a code page number (1250, 65001), not 'x'"},
        {{"dump", "-", "-"}, "gridmint dump", "'-' (standard input) can be read only once"},
        {{"verify"}, "gridmint verify", "no .mpi file given"},
        {{"split", "a.mp"}, "gridmint split", "-d OUTDIR is required: the tiles go into a folder"},
        {{"split", "a.mp", "-d", folder, "--max-bytes", "999"},
         "gridmint split",
         "--max-bytes expects a whole number from 1000 to " + std::to_string(kMapTextSize) + ", not '999'"},
        {{"split", "-", "-d", folder},
         "gridmint split",
         "'-' (standard input or output) cannot be the map to split here; name a file"},
        {{"import", "a.osm.pbf"}, "gridmint import", "-o MAP.mp or -d OUTDIR is required: say where the map goes"},
        {{"import", "a.osm.pbf", "-o", "a.mp", "--keep-maps"},
         "gridmint import",
         "--max-bytes, --tiles, --keep-maps and -j go with -d OUTDIR"},
        {{"import", "a.osm.pbf", "-d", folder, "--max-bytes", "x"},
         "gridmint import",
         "--max-bytes expects a whole number from 1000 to " + std::to_string(kMapTextSize) + ", not 'x'"},
        {{"conver", "a.mp"}, "gridmint", "unknown command 'conver' (did you mean 'convert'?)"},
    };
    for (const Case& c : cases) {
        const auto parsed = Parse(c.arguments);
        EXPECT_EQ(parsed->result.usageError, c.error) << c.arguments[0];
        EXPECT_EQ(parsed->result.who, c.who) << c.error;
        // A refused line must leave no command behind that a caller could run.
        EXPECT_EQ(parsed->result.command, nullptr) << c.error;
    }
    // Several rows name a folder with -d, and checking them must not create it.
    EXPECT_FALSE(std::filesystem::exists(kNowhere));
}

TEST(Options, ChecksWorkOutWhatTheOptionsLeaveUnsaid) {
    const std::string folder = kNowhere + "/out";
    {
        // The maps' own folders are dropped under -d, and the ending is recognised in capitals
        // too: maps/b.MP becomes b.mpi in the output folder. The outputs keep the order of the
        // maps.
        const auto parsed = Parse({"convert", "a.mp", "maps/b.MP", "-d", folder});
        const ConvertOptions& options = Checked<ConvertCommand>(*parsed).options();
        EXPECT_EQ(options.outputs, (std::vector<std::string>{folder + "/a.mpi", folder + "/b.mpi"}));
        EXPECT_EQ(options.jobs, 1);
    }
    {
        // Without -o or -d the output goes beside its map, with only the ending changed.
        const auto parsed = Parse({"convert", "maps/a.mp"});
        EXPECT_EQ(Checked<ConvertCommand>(*parsed).options().outputs, std::vector<std::string>{"maps/a.mpi"});
    }
    {
        // The same rule for a picture: maps/a.mpi gives maps/a.png, and the format defaults to
        // PNG.
        const auto parsed = Parse({"render", "maps/a.mpi"});
        EXPECT_EQ(Checked<RenderCommand>(*parsed).options().output, "maps/a.png");
    }
    {
        const auto parsed = Parse({"split", "a.mp", "-d", folder});
        const SplitOptions& options = Checked<SplitCommand>(*parsed).options();
        EXPECT_EQ(options.maxBytes, kMapTextSize);
        // Only the lower bound is checked, so the test does not depend on which number of jobs the
        // command picks by default.
        EXPECT_GE(options.jobs, 1);
    }
    {
        // Import hands the split what it was given for it.
        const auto parsed = Parse({"import", "a.osm.pbf", "-d", folder, "-q", "--max-bytes", "5000", "-j", "3"});
        // These values are read from the split options nested inside the import options, so each
        // was carried over and not merely accepted.
        const SplitOptions& split = Checked<ImportCommand>(*parsed).options().split;
        EXPECT_EQ(split.outputFolder, folder);
        EXPECT_EQ(split.maxBytes, 5000);
        EXPECT_EQ(split.jobs, 3);
        EXPECT_TRUE(split.quiet);
    }
    EXPECT_FALSE(std::filesystem::exists(kNowhere));
}

} // namespace
} // namespace gridmint::cli
