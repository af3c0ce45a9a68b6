// SPDX-License-Identifier: MIT
// A file that appears under its name only once it has been written whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_stream.h"

namespace gridmint {

// The bytes go to a fresh file beside the target (.gridmint-XXXXXX, made
// exclusively, never through an existing name or link, and removed by a
// termination signal where the program installed the clean-up), and Commit
// renames it over the target, which keeps its permissions.
// Until then an existing file keeps its bytes; a writer that is destroyed
// without a Commit removes its temporary file, so a failure leaves nothing
// behind. Writing through a symbolic link replaces the file it points to;
// the link itself stays. Messages name `path` as the caller gave it.
class AtomicFileWriter {
public:
    // Raises EFCreateError when `path` is a folder or another non-regular
    // file, or when no file can be created beside it.
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Raises EStreamError ("Cannot write file PATH") when the bytes cannot
    // all be stored.
    void Write(const void* bytes, int64_t count);
    // Closes the temporary file and puts it in the target's place. Raises
    // EStreamError or EFCreateError; then nothing is left behind.
    void Commit();

    const std::string& path() const { return path_; }

private:
    void Discard();

    std::string path_;
    std::string target_;
    std::string temporary_;
    std::unique_ptr<TFileStream> stream_;
};

} // namespace gridmint
