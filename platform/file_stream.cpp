// SPDX-License-Identifier: MIT
#include "platform/file_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gridmint {

namespace {

// Wraps one POSIX descriptor and turns failures to open, seek, read, write or close into
// exceptions that name the path. A constructor opens the descriptor or takes one over; Read and
// ReadAt share the loop in ReadFrom, and Write has its own, both carrying on after a short
// transfer. The descriptor is -1 once closed, which lets the destructor run after Close without
// closing twice.
std::string Reason(int error) { return std::strerror(error); }

} // namespace

TFileStream::TFileStream(const std::string& path, FileMode mode, unsigned permissions)
    : path_(path) {
    if (mode == fmOpenRead) {
        // O_NONBLOCK keeps a FIFO from hanging the open; a FIFO is refused below.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) {
            {
            // Saved first, since building the message may allocate and change errno.
            const int error = errno;
            throw EFOpenError("Cannot open file " + path, Reason(error), error);
        }
        }
        struct stat info {};
        // The check looks at the open descriptor, not the path, so it judges the very file that
        // will be read. If fstat itself fails, the zeroed info is no directory and the second
        // message is used.
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            const bool directory = S_ISDIR(info.st_mode);
            ::close(fd_);
            // The destructor does not run when a constructor throws, so this branch has to release
            // the descriptor itself.
            fd_ = -1;
            throw EFOpenError("Cannot open file " + path,
                              directory ? "it is a folder" : "it is not a regular file");
        }
        // Non-blocking mode was wanted for the open alone; later reads get the ordinary blocking
        // behaviour back.
        int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0) {
            ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        }
        return;
    }
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY;
    // O_EXCL makes the open fail when the name is taken; the other create mode empties the file
    // instead.
    flags |= (mode == fmCreateExclusive) ? (O_EXCL | O_NOFOLLOW) : O_TRUNC;
    fd_ = ::open(path.c_str(), flags, permissions);
    if (fd_ < 0) {
        const int error = errno;
        throw EFCreateError("Cannot create file " + path, Reason(error), error);
    }
}

TFileStream::TFileStream(int fd, const std::string& path) : path_(path), fd_(fd) {}

TFileStream::~TFileStream() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin) {
    int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    off_t result = ::lseek(fd_, offset, whence);
    if (result < 0) {
        throw EStreamError("Cannot seek in file " + path_, Reason(errno));
    }
    return result;
}

// Reads until `count` bytes arrived or the file ended, from the stream's
// position when `offset` is negative, else from `offset`.
int64_t TFileStream::ReadFrom(void* buffer, int64_t count, int64_t offset) const {
    auto* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const size_t want = static_cast<size_t>(count - done);
        // With count 100 and offset 500, a first read of 60 bytes leaves want at 40, stored at out
        // + 60 and read from 560.
        const ssize_t n = offset < 0 ? ::read(fd_, out + done, want)
                                     : ::pread(fd_, out + done, want, offset + done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            throw EStreamError("Cannot read file " + path_, Reason(error), error);
        }
        // Zero means end of file: the caller gets a count below the one asked for, not an
        // exception.
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

int64_t TFileStream::Read(void* buffer, int64_t count) { return ReadFrom(buffer, count, -1); }

int64_t TFileStream::ReadAt(void* buffer, int64_t count, int64_t offset) const {
    return ReadFrom(buffer, count, offset);
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    const auto* in = static_cast<const char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_, in + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            {
                const int error = errno;
                throw EStreamError("Cannot write file " + path_, Reason(error), error);
            }
        }
        // Without this check a write that stores nothing would repeat the loop forever.
        if (n == 0) {
            throw EStreamError("Cannot write file " + path_, "no bytes were stored");
        }
        done += n;
    }
    return done;
}

int64_t TFileStream::Size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return 0;
    }
    return info.st_size;
}

void TFileStream::Close() {
    if (fd_ < 0) {
        return;
    }
    int result = ::close(fd_);
    // Cleared before the result is checked, so that a throw leaves the stream closed and the
    // destructor cannot close a number that has since been reused.
    fd_ = -1;
    if (result != 0 && errno != EINTR) {
        throw EStreamError("Cannot write file " + path_, Reason(errno));
    }
}

} // namespace gridmint
