// SPDX-License-Identifier: MIT
#include "cli/commands/convert_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cli/commands/convert_batch.h"
#include "cli/commands/convert_map.h"
#include "cli/commands/output_paths.h"
#include "cli/output/standard_streams.h"
#include "cli/parser/command_line.h"
#include "cli/parser/usage_error.h"
#include "cli/processes/child_processes.h"
#include "cli/processes/convert_child.h"
#include "engine/engine_limits.h"
#include "split/whole_grid_check.h"

namespace gridmint::cli {

// Declares the options of the convert subcommand, checks them once parsed and sends the work to
// one of two places. Setup ties each option to a field of one ConvertOptions object; the check
// refuses combinations that cannot run and fills in one output path per map; Run then converts a
// single map in this process or passes several to the batch. The check has to come before Run,
// because both ways take their output paths from the list it builds.
void CheckConvertOptions(ConvertOptions& options) {
    if (options.maps.empty()) {
        throw EUsageError("no map file given");
    }
    // The descriptor a parent reads the record from; without it the record
    // could be handed to no one, after the output was written.
    if (options.resultRecord && ::fcntl(kChildResultDescriptor, F_GETFL) < 0) {
        throw EUsageError("--result-record is for this program's own child processes: descriptor " +
                          std::to_string(kChildResultDescriptor) + " is not open");
    }
    // A split's child learns the whole map's grid from its parent.
    const char* wholeGrid = options.resultRecord ? std::getenv(kWholeGridVariable) : nullptr;
    // An empty string stands for no whole grid, and MapConversion then sets up no such check.
    options.wholeGrid = wholeGrid != nullptr ? wholeGrid : "";
    // MapConversion parses the same text again and uses the result without testing it, so text
    // that cannot be parsed must be refused here.
    if (!options.wholeGrid.empty() && !split::ParseWholeGridArgument(options.wholeGrid)) {
        throw EUsageError(std::string(kWholeGridVariable) + " holds no four grid edges (top, left, bottom, right) "
                                                            "on the globe, separated by commas");
    }
    options.CheckOutputOrFolder(options.maps.size(), "output");
    // Standard output is no place to make a folder in, so '-' is refused for -d.
    RefuseStandardStream({options.outputFolder}, "the output folder");
    if (options.maps.size() > 1) {
        RefuseStandardStream(options.maps, "one of several maps");
        // Nor standard input by another name: the children converting side
        // by side would each read a part of its bytes.
        for (const std::string& map : options.maps) {
            if (ReadAsStream(map)) {
                throw EUsageError("'" + map + "' is standard input, which cannot be one of several maps; name a file");
            }
        }
    } else if (IsStandardStream(options.maps.front()) && options.output.empty()) {
        // The default output path is worked out from the map's name, and standard input has none.
        throw EUsageError("a map read from standard input ('-') needs -o OUT.mpi (or -o - for standard output)");
    }
    if (IsStandardStream(options.output)) {
        // An indexed map is not meant to be read on a screen, so only a redirected standard output
        // is accepted.
        if (::isatty(STDOUT_FILENO) == 1) {
            throw EUsageError("-o - writes the indexed map to standard output, which is a terminal; "
                              "redirect it to a file or a pipe");
        }
        // The list of --report and the objects of --json would end up between the bytes of the map
        // and spoil it for whoever reads the stream.
        if (options.report || options.json) {
            throw EUsageError(std::string("-o - writes the indexed map to standard output, where ") +
                              (options.report ? "--report" : "--json") + " writes too");
        }
    }
    // A job count still at 0 becomes 1, so the batch can start at least one child.
    if (options.jobs == 0) {
        options.jobs = 1;
    }
    // Emptied first, so that checking the same options twice still leaves exactly one output per
    // map, at the map's own index.
    options.outputs.clear();
    for (const std::string& map : options.maps) {
        // An output given with -o comes first, then the folder of -d, then the place beside the
        // map. For a.mp, -d out gives a.mpi inside out, and with neither option the default path
        // is used as it is.
        if (!options.output.empty()) {
            options.outputs.push_back(options.output);
        } else if (!options.outputFolder.empty()) {
            options.outputs.push_back(InFolder(options.outputFolder, DefaultOutputPath(map)));
        } else {
            options.outputs.push_back(DefaultOutputPath(map));
        }
    }
    // Needs the finished list: two different maps can arrive at one output path, and the later
    // conversion would then replace the earlier one.
    RefuseSharedOutputs(options.maps, options.outputs);
}

namespace {

// The notes under the options; the largest map is the engine's own figure.
std::string ConvertFooter() {
    return "A summary (map name, cells, records, bytes, time) goes to standard error.\n"
           "The output is replaced only once it has been written whole. The summary\n"
           "ends with how many objects were left out of the file and why: objects found\n"
           "(every \"[PO\" section) = records written + objects left out; other sections\n"
           "are counted apart. The file is the same with or without --report.\n"
           "\n"
           "A map that does not look like text, has no map name, or gives no record\n"
           "although it has objects gets a line \"gridmint: warning: ...\" on standard\n"
           "error; the file is written all the same. A map of more than " +
           std::to_string(kMapTextSize) +
           " bytes\n"
           "is refused: 'gridmint split MAP.mp -d DIR' cuts it into tiles.\n"
           "\n"
           "'-' as the map reads it from standard input (give -o); '-o -' writes the\n"
           "indexed map to standard output when that is not a terminal. An output that\n"
           "is not a regular file (/dev/null for a dry run, a pipe) is written straight.\n"
           "\n"
           "With several maps, the first failure stops the batch (maps already started\n"
           "finish) unless --keep-going is given. Two maps may not write the same output.\n"
           "While maps are converted, a line on standard error shows the maps done, their\n"
           "bytes and the time, when standard error is a terminal and --quiet is not given.\n"
           "\n"
           "Every option may be given once; an empty file name is bad usage.\n"
           "\n"
           "EXIT STATUS\n"
           "  0  every map was converted\n"
           "  1  a map could not be read or its output could not be written (the message\n"
           "     names the file; no output file is left behind), or --strict failed it\n"
           "  2  bad usage";
}

} // namespace

// The base class is built before options_, so the help text put together here cannot depend on the
// value of any option.
ConvertCommand::ConvertCommand()
    : Command(CommandText{
          "convert", "Convert Polish maps (.mp) into indexed maps (.mpi)",
          "gridmint convert MAP.mp [-o OUT.mpi] [--quiet] [--report] [--strict] [--json]\n"
          "gridmint convert MAP.mp... [-d OUTDIR] [-j N] [--keep-going] [--quiet] [--report] [--strict] [--json]\n"
          "gridmint convert - -o OUT.mpi        (the map from standard input)\n"
          "gridmint convert MAP.mp -o - | ...   (the indexed map to standard output)",
          "Converts the Polish map MAP.mp into an Indexed Polish Format Map. The file\n"
          "written is byte for byte the one the window's CONVERT TO MPI writes. Several\n"
          "maps are converted one after another, or N at a time with -j, each in a\n"
          "process of its own; each map gets one line, and a total follows.",
          ConvertFooter()}) {}

// The parser fills the members of options_ named here, so the command must stay alive and in place
// from Setup until Run has read them.
void ConvertCommand::Setup(Parameters& parameters) {
    // An empty list is refused later, in CheckConvertOptions, with a message of its own.
    parameters.Positionals("MAP.mp", options_.maps, "the maps to convert ('-': standard input)");
    options_.DeclareOutputOrFolder(parameters, "OUT.mpi",
                                   "write to OUT.mpi (default: MAP with the extension .mpi);\n"
                                   "only with one map; '-' is standard output",
                                   "write each output into OUTDIR, made if missing\n"
                                   "(default: beside its map)");
    options_.DeclareJobs(parameters, "convert up to N maps at once (default: 1)");
    // Only the batch reads this flag; with a single map it changes nothing.
    parameters.Flag("-k,--keep-going", options_.keepGoing,
                    "after a map fails, convert the others all the same\n"
                    "(the exit status is 1 at the end)");
    options_.DeclareQuiet(parameters);
    parameters.Flag("--report", options_.report,
                    "list every object left out of the file on standard\n"
                    "output, one a line as MAP:LINE: HEADER: why, with its\n"
                    "first pair where it has one");
    // Takes effect after the output has been saved, so it changes the exit status and the messages
    // but not the file.
    parameters.Flag("--strict", options_.strict,
                    "exit with status 1 after any warning or any object\n"
                    "left out (the file is still written whole)");
    options_.DeclareJson(parameters, "write one JSON object per map to standard output: map,\n"
                                     "output, ok, name, cells, records, bytes, objects_found,\n"
                                     "left_out, left_out_by_reason, warnings, seconds");
    // The batch passes this on to its children along with --report and --strict, so it holds for
    // one map as for several.
    parameters.Flag("--plain-search", options_.plainSearch,
                    "find the objects with the plain reference search, which\n"
                    "passes over the whole map once per cell and per object;\n"
                    "the output is the same, only much slower on large maps",
                    kDebuggingGroup);
    // How a batch's children hand their summary back; not for people.
    parameters.Flag("--result-record", options_.resultRecord, "", kHiddenGroup);
}

// Exactly one map goes to RunConvert, which asserts that number. A batch's child is given one map,
// so it takes the same way and starts no batch of its own.
int ConvertCommand::Run() { return options_.maps.size() == 1 ? RunConvert(options_) : RunConvertBatch(options_); }

} // namespace gridmint::cli
