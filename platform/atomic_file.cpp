// SPDX-License-Identifier: MIT
#include "platform/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/temporary_file_cleanup.h"

namespace gridmint {

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writing through a symbolic link updates the file it points to, as writing
// to the link would; the link itself stays.
std::string ResolveLink(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return path;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path), target_(ResolveLink(path)) {
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        throw EFCreateError("Cannot create file " + path_, "it is a folder");
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        throw EFCreateError("Cannot create file " + path_, "it is not a regular file");
    }
    // A fresh file made by mkstemp (never through an existing name or link)
    // under a short name, so that any name the folder accepts works as a
    // target; a termination signal removes it.
    temporary_ = FolderOf(target_) + "/.gridmint-XXXXXX";
    int fd = -1;
    {
        TerminationSignalsBlocked blocked;
        AnnounceTemporaryFile();
        fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
        if (fd < 0) {
            const int reason = errno;
            ForgetTemporaryFile();
            throw EFCreateError("Cannot create file " + path_, std::strerror(reason), reason);
        }
        RegisterTemporaryFile(temporary_);
    }
    // mkstemp makes the file private (0600); the target gets the permissions
    // of the file it replaces, or those a new file gets. Reading the umask
    // means setting it for a moment: no other thread creates files meanwhile.
    mode_t permissions = existing.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        permissions = 0666 & ~mask;
    }
    ::fchmod(fd, permissions);
    stream_ = std::make_unique<TFileStream>(fd, path_);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (stream_) {
        Discard();
    }
}

void AtomicFileWriter::Discard() {
    stream_.reset();
    TerminationSignalsBlocked blocked;
    ::unlink(temporary_.c_str());
    ForgetTemporaryFile();
}

void AtomicFileWriter::Write(const void* bytes, int64_t count) {
    if (!stream_) {
        throw EStreamError("Cannot write file " + path_, "an earlier write failed");
    }
    try {
        stream_->Write(bytes, count);
    } catch (const Exception& error) {
        Discard();
        throw EStreamError("Cannot write file " + path_, error.detail(), error.errorCode());
    }
}

void AtomicFileWriter::Commit() {
    if (!stream_) {
        throw EStreamError("Cannot write file " + path_, "an earlier write failed");
    }
    try {
        stream_->Close();
    } catch (const Exception& error) {
        Discard();
        throw EStreamError("Cannot write file " + path_, error.detail(), error.errorCode());
    }
    stream_.reset();
    TerminationSignalsBlocked blocked;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int reason = errno;
        ::unlink(temporary_.c_str());
        ForgetTemporaryFile();
        throw EFCreateError("Cannot create file " + path_, std::strerror(reason), reason);
    }
    ForgetTemporaryFile();
}

} // namespace gridmint
