// SPDX-License-Identifier: MIT
#include "cli/commands/indexed_map_input.h"

#include "cli/output/standard_streams.h"
#include "platform/exceptions.h"
#include "platform/whole_file.h"
#include "reader/indexed_map_reader.h"

namespace gridmint::cli {

// Reads a command-line input whole into `bytes`, as a file or as a stream under the same size
// limit, and turns a platform Exception into an error text and a false result.
bool ReadIndexedMapArgument(const std::string& file, std::vector<unsigned char>& bytes, std::string& error) {
    try {
        if (!ReadAsStream(file)) {
            bytes = ReadWholeFile(file, reader::kMaxFileSize, reader::kLargestIndexedMap);
            return true;
        }
        bool tooLarge = false;
        // An input over the limit is reported through tooLarge, so its message is put together
        // here.
        bytes = ReadWholeStream(file, reader::kMaxFileSize, tooLarge);
        if (tooLarge) {
            error = "Cannot read " + InputName(file) + ": it holds more than the " +
                    std::to_string(reader::kMaxFileSize) + " bytes of " + std::string(reader::kLargestIndexedMap);
            return false;
        }
    } catch (const Exception& failure) {
        error = failure.FullMessage();
        return false;
    }
    return true;
}

} // namespace gridmint::cli
