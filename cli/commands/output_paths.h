// SPDX-License-Identifier: MIT
// Where the commands put what they write, one rule each: the default
// output beside its input, a file inside the folder -d names, the making of
// that folder, the refusal of two inputs writing one output, and the advice
// for a map too large for one file.
#pragma once

#include <string>
#include <vector>

namespace gridmint::cli {

// MAP.mp gives MAP.mpi; a name without an extension gets ".mpi" appended.
std::string DefaultOutputPath(const std::string& input);

// The file `path` names, inside `folder`: where -d puts an output, a picture
// or a tile.
std::string InFolder(const std::string& folder, const std::string& path);

// Makes the folder -d names, with its parents. Returns false after saying
// why it could not, as `command` ("gridmint", "gridmint render").
bool MakeOutputFolder(const std::string& command, const std::string& folder);

// Raises EUsageError when two of `inputs` would write one output (outputs[i]
// is what inputs[i] writes). Told apart by their names alone, as a check
// touches no file: two inputs writing one file would lose one of them
// whatever the order. Outputs that are not files (/dev/null) may be shared.
void RefuseSharedOutputs(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);

// The refusal of a map too large for one file, with the next step: the
// command that cuts it into tiles.
std::string TooLargeAdvice(const std::string& map);

} // namespace gridmint::cli
