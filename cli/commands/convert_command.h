// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace gridmint::cli {

class CommandLine;

struct ConvertOptions {
    std::vector<std::string> maps;
    std::string output;       // -o: the output of the one map
    std::string outputFolder; // -d: where every output goes
    std::vector<std::string> outputs; // one per map, set by CheckConvertOptions
    int jobs = 1;             // maps converted at once
    bool keepGoing = false;   // a failed map does not stop the batch
    bool quiet = false;
    bool report = false;      // list every object left out, on standard output
    bool strict = false;      // a warning or an object left out fails the conversion
    bool json = false;        // one JSON object per map on standard output
    bool plainSearch = false; // debugging: the reference object search
    bool resultRecord = false; // a batch's child: the summary as a record on descriptor 3
    std::string wholeGrid;    // a split's child: the whole map's grid edges
};

void RegisterConvertCommand(CommandLine& commandLine);

// Checks a parsed command line without touching any file and fills in the
// outputs; raises EUsageError when it cannot be run.
void CheckConvertOptions(ConvertOptions& options);

// Raises EUsageError when two of `maps` would write one output (outputs[i]
// is what maps[i] writes). Told apart by their names alone, as the parse
// touches no file: two maps writing one file would lose one of them whatever
// the order. Outputs that are not files (/dev/null) may be shared.
void RefuseSharedOutputs(const std::vector<std::string>& maps, const std::vector<std::string>& outputs);

// MAP.mp gives MAP.mpi; a name without an extension gets ".mpi" appended.
std::string DefaultOutputPath(const std::string& input);

// The file `path` names, inside `folder`: where -d puts an output, a picture
// or a tile.
std::string InFolder(const std::string& folder, const std::string& path);

// Makes the folder -d names, with its parents, as `split -d` does. Returns
// false after saying why it could not.
bool MakeOutputFolder(const std::string& command, const std::string& folder);

// The refusal of a map too large for one file, with the next step: the
// command that cuts it into tiles.
std::string TooLargeAdvice(const std::string& map);

// Converts options.maps[0] into options.outputs[0] in this process, exactly as
// the window's CONVERT TO MPI after a LOAD MP FILE.
int RunConvert(const ConvertOptions& options);

} // namespace gridmint::cli
