// SPDX-License-Identifier: MIT
// Options that several commands take, as mixins (osmium-tool's with_*
// classes): each holds its values, declares itself on a command's parser and
// checks what was given, so that an option has the same names, value,
// wording and checks in every command that takes it. A command's options
// derive from the mixins it takes (ConvertOptions : OutputOrFolderOption,
// JobsOption, QuietOption, JsonOption, ...) and its runs read them as fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gridmint::cli {

class Parameters;

// The most children a command runs at once (-j).
inline constexpr int kMostJobs = 256;

// -q, --quiet.
struct QuietOption {
    bool quiet = false;
    void DeclareQuiet(Parameters& parameters);
};

// --json: one JSON object a line on standard output; `description` says
// what each holds.
struct JsonOption {
    bool json = false;
    void DeclareJson(Parameters& parameters, const std::string& description);
};

// -j, --jobs N: children run at once, 1 to kMostJobs; 0 until given, for
// the command to choose its default.
struct JobsOption {
    int jobs = 0;
    void DeclareJobs(Parameters& parameters, const std::string& description);
};

// -d, --output-dir OUTDIR: where the files go, made if missing when the run
// begins (MakeOutputFolder, output_paths.h).
struct OutputFolderOption {
    std::string outputFolder;
    void DeclareOutputFolder(Parameters& parameters, const std::string& description);
};

// -o for the output of one input, or -d for the outputs of several.
struct OutputOrFolderOption : OutputFolderOption {
    std::string output;
    void DeclareOutputOrFolder(Parameters& parameters, const std::string& valueName,
                               const std::string& outputDescription, const std::string& folderDescription);
    // Refuses -o with several inputs (what -o names: "output", "picture")
    // and -o with -d.
    void CheckOutputOrFolder(size_t inputs, const std::string& what) const;
};

// --codepage auto|N|raw: how text read from a map is shown.
struct CodePageChoiceOption {
    std::string codePage = "auto";
    void DeclareCodePageChoice(Parameters& parameters, const std::string& description);
    void CheckCodePageChoice() const;
};

// FILE.mpi...: indexed maps to read, '-' (standard input) once at most.
struct IndexedMapsArgument {
    std::vector<std::string> files;
    void DeclareIndexedMaps(Parameters& parameters, const std::string& description);
    void CheckIndexedMaps() const;
};

// --max-bytes, --tiles, --keep-maps: how a map is cut into tiles. `prefix`
// goes before each option's description ("with -d: " where tiles are made
// only with -d).
struct TilingOptions {
    std::string maxBytesText; // as given; checked into maxBytes
    int64_t maxBytes = 0;     // set by CheckTiling
    std::string tileList;     // an earlier run's tiles.txt to keep
    bool keepMaps = false;    // keep each tile's .mp beside its .mpi
    void DeclareTiling(Parameters& parameters, const std::string& prefix);
    void CheckTiling();
    // Whether any of them was given.
    bool TilingGiven() const { return !maxBytesText.empty() || !tileList.empty() || keepMaps; }
};

} // namespace gridmint::cli
