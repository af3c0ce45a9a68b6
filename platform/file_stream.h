// SPDX-License-Identifier: MIT
// A small POSIX file stream with the modes and calls the engine relies on.
#pragma once

#include <cstdint>
#include <string>

#include "platform/exceptions.h"

namespace gridmint {

enum FileMode {
    fmOpenRead,        // read only; the file must exist and be a regular file
    fmCreate,          // create, or empty an existing file
    fmCreateExclusive, // create a new file; fails if the name exists (also as a link)
};

enum SeekOrigin { soBeginning, soCurrent, soEnd };

class TFileStream {
public:
    // Raises EFOpenError ("Cannot open file %s") for fmOpenRead and
    // EFCreateError ("Cannot create file %s") for the create modes.
    TFileStream(const std::string& path, FileMode mode, unsigned permissions = 0666);
    // Takes over a descriptor already open for writing (a file made by
    // mkstemp); `path` names it in messages.
    TFileStream(int fd, const std::string& path);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Seek(int64_t offset, SeekOrigin origin);
    // Reads until `count` bytes arrived or the file ended; returns the number
    // read. Raises EStreamError when the system reports a read error.
    int64_t Read(void* buffer, int64_t count);
    // Reads like Read, but from `offset` on, leaving the stream's position
    // alone; several threads may read different parts at once.
    int64_t ReadAt(void* buffer, int64_t count, int64_t offset) const;
    // Writes all `count` bytes or raises EStreamError naming the file.
    int64_t Write(const void* buffer, int64_t count);
    // Size of the open file in bytes.
    int64_t Size() const;
    // Closes the file, raising EStreamError when the close reports a failure
    // (a delayed write error). The destructor closes silently.
    void Close();

    const std::string& path() const { return path_; }

private:
    int64_t ReadFrom(void* buffer, int64_t count, int64_t offset) const;

    std::string path_;
    int fd_ = -1;
};

} // namespace gridmint
