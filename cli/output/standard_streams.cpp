// SPDX-License-Identifier: MIT
#include "cli/output/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "cli/parser/usage_error.h"
#include "platform/exceptions.h"
#include "platform/whole_file.h"

namespace gridmint::cli {

// Reads and writes the command line's special files: "-", pipes and devices. ReadAsStream and
// WritesStraight tell whether a path needs this treatment; ReadWholeStream and WriteStraight then
// do the work on raw descriptors, closing only those they opened themselves. Failures are thrown,
// except in WriteStandardOutput, which goes through the C library's stdout and returns false.
// Writers of both kinds pass their error to EndQuietlyOnClosedPipe before reporting it.
bool IsStandardStream(const std::string& path) { return path == kStandardStream; }

std::string InputName(const std::string& path) { return IsStandardStream(path) ? "standard input" : path; }

std::string OutputName(const std::string& path) { return IsStandardStream(path) ? "standard output" : path; }

void RefuseStandardStream(const std::vector<std::string>& paths, const std::string& what) {
    for (const std::string& path : paths) {
        if (IsStandardStream(path)) {
            throw EUsageError("'-' (standard input or output) cannot be " + what + " here; name a file");
        }
    }
}

bool ReadAsStream(const std::string& path) {
    if (IsStandardStream(path)) {
        return true;
    }
    // Standard input by another name (/dev/stdin, /dev/fd/0) when it is a
    // pipe. Any other pipe or device stays refused as a map is: opening a
    // named pipe nobody writes to would wait forever.
    struct stat named {};
    struct stat input {};
    // Equal device and inode numbers mean both names lead to the same open file. With standard
    // input redirected from a regular file, /dev/stdin gives false here.
    return ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && ::fstat(STDIN_FILENO, &input) == 0 &&
           named.st_dev == input.st_dev && named.st_ino == input.st_ino;
}

std::vector<unsigned char> ReadWholeStream(const std::string& path, int64_t limit, bool& tooLarge) {
    const bool standard = IsStandardStream(path);
    const int fd = standard ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw EFOpenError("Cannot open file " + path, std::strerror(errno), errno);
    }
    if (standard) {
        return ReadToEnd(fd, "standard input", limit, tooLarge);
    }
    try {
        // The descriptor is closed on both ways out, whether ReadToEnd returns or throws.
        std::vector<unsigned char> bytes = ReadToEnd(fd, "file " + path, limit, tooLarge);
        ::close(fd);
        return bytes;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

// A path that does not exist gives false, as does /dev/stdout when it is redirected to a regular
// file, because stat follows links.
bool WritesStraight(const std::string& path) {
    struct stat info {};
    return IsStandardStream(path) ||
           (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode));
}

void WriteStraight(const std::string& path, const void* bytes, int64_t count) {
    const bool standard = IsStandardStream(path);
    const std::string name = standard ? std::string("standard output") : "file " + path;
    // Opened without O_CREAT, so a path that has vanished since WritesStraight looked is an error,
    // not a new file.
    const int fd = standard ? STDOUT_FILENO : ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        throw EFCreateError("Cannot create file " + path, std::strerror(errno), errno);
    }
    const auto* at = static_cast<const unsigned char*>(bytes);
    int64_t left = count;
    while (left > 0) {
        // A pipe may take only part of the bytes, so the loop goes on from where the last write
        // stopped; a signal before any byte was taken just repeats the call.
        const ssize_t put = ::write(fd, at, static_cast<size_t>(left));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            // A write that returns 0 sets no errno, so EIO stands in as the reason.
            const int reason = put < 0 ? errno : EIO;
            EndQuietlyOnClosedPipe(reason);
            if (!standard) {
                ::close(fd);
            }
            throw EStreamError("Cannot write " + name, std::strerror(reason), reason);
        }
        at += put;
        left -= put;
    }
    // Some file systems report a failed write only on close.
    if (!standard && ::close(fd) != 0) {
        throw EStreamError("Cannot write " + name, std::strerror(errno), errno);
    }
}

namespace {

int standardOutputFailure = 0;

} // namespace

bool WriteStandardOutput(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) {
        return true;
    }
    StandardOutputFailed(errno);
    return false;
}

void StandardOutputFailed(int error) {
    EndQuietlyOnClosedPipe(error);
    // Only the first failure is kept, as later ones may merely follow from it.
    if (standardOutputFailure == 0) {
        standardOutputFailure = error;
    }
}

int StandardOutputFailure() { return standardOutputFailure; }

void EndQuietlyOnClosedPipe(int error) {
    if (error != EPIPE) {
        return;
    }
    // main ignores SIGPIPE, and raising an ignored signal does nothing, so the default action is
    // put back first.
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
}

} // namespace gridmint::cli
