// SPDX-License-Identifier: MIT
#include "cli/commands/output_paths.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "cli/output/standard_streams.h"
#include "cli/output/terminal_text.h"
#include "cli/parser/usage_error.h"
#include "engine/map_saving.h"
#include "platform/assertion.h"

namespace gridmint::cli {

// Works out where a command's output goes and stops a run whose outputs would collide. The
// collision check compares normalised names, while MakeOutputFolder is the step that changes the
// disk, so a command can refuse its arguments before anything is created.
std::string DefaultOutputPath(const std::string& input) { return IndexedMapPathFor(input); }

// Just the last component of path is kept: folder "out" and path "maps/a.mpi" give "out/a.mpi".
std::string InFolder(const std::string& folder, const std::string& path) {
    return (std::filesystem::path(folder) / std::filesystem::path(path).filename()).string();
}

bool MakeOutputFolder(const std::string& command, const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The result of create_directories is not used, because it is also false for a folder that
    // already exists.
    if (error || !std::filesystem::is_directory(folder)) {
        PrintError(command, "cannot create folder " + folder + ": " +
                                (error ? error.message() : "a file of that name is in the way"));
        return false;
    }
    return true;
}

void RefuseSharedOutputs(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
    GRIDMINT_ASSERT(inputs.size() == outputs.size());
    // Looked up by name, so that thousands of maps cost no more than reading
    // their names (comparing every pair would take minutes).
    std::unordered_map<std::string, size_t> firstWriter;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const auto [earlier, fresh] =
            firstWriter.emplace(std::filesystem::path(outputs[i]).lexically_normal().string(), i);
        // On a repeated name emplace keeps the first entry, so earlier leads to the input that
        // claimed it first.
        if (!fresh && !WritesStraight(outputs[i])) {
            throw EUsageError("'" + inputs[earlier->second] + "' and '" + inputs[i] + "' would both write '" +
                              outputs[earlier->second] + "'");
        }
    }
}

std::string TooLargeAdvice(const std::string& map) {
    // A map read from standard input has no name to repeat, so the advice shows a placeholder.
    return IsStandardStream(map) ? "; save it to a file and cut it into tiles with 'gridmint split MAP.mp -d DIR'"
                                 : "; cut it into tiles with 'gridmint split " + map + " -d DIR'";
}

} // namespace gridmint::cli
