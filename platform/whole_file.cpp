// SPDX-License-Identifier: MIT
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/exceptions.h"

namespace gridmint {

namespace {

// Closes the descriptor however the read ends.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

private:
    int fd_;
};

} // namespace

std::vector<unsigned char> ReadToEnd(int fd, const std::string& name, int64_t limit, bool& tooLarge,
                                     int64_t expected) {
    constexpr size_t kChunk = 1 << 16;
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<size_t>(expected) + kChunk);
    tooLarge = false;
    for (;;) {
        const size_t have = bytes.size();
        bytes.resize(have + kChunk);
        const ssize_t got = ::read(fd, bytes.data() + have, kChunk);
        if (got < 0 && errno == EINTR) {
            bytes.resize(have);
            continue;
        }
        if (got < 0) {
            const int reason = errno;
            throw EStreamError("Cannot read " + name, std::strerror(reason), reason);
        }
        bytes.resize(have + static_cast<size_t>(got));
        if (got == 0) {
            return bytes;
        }
        if (static_cast<int64_t>(bytes.size()) > limit) {
            tooLarge = true;
            return bytes;
        }
    }
}

std::vector<unsigned char> ReadWholeFile(const std::string& path, int64_t limit, std::string_view whatFits) {
    // O_NONBLOCK keeps a FIFO from hanging the open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        throw EFOpenError("Cannot open file " + path, std::strerror(errno), errno);
    }
    const OpenFile open(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        throw EFOpenError("Cannot open file " + path,
                          S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file");
    }
    if (info.st_size > limit) {
        throw EStreamError("Cannot read file " + path, "it is " + std::to_string(info.st_size) +
                                                           " bytes long, more than the " + std::to_string(limit) +
                                                           " bytes of " + std::string(whatFits));
    }
    // The file as it was measured: one that grew meanwhile is cut there, one
    // that shrank is read as it is now (the checks that follow find what is
    // missing).
    bool grew = false;
    std::vector<unsigned char> bytes = ReadToEnd(fd, "file " + path, info.st_size, grew, info.st_size);
    bytes.resize(std::min(bytes.size(), static_cast<size_t>(info.st_size)));
    return bytes;
}

} // namespace gridmint
