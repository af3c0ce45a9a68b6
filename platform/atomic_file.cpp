// SPDX-License-Identifier: MIT
#include "platform/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace gridmint {

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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
    const std::string folder = FolderOf(target_);
    const std::string base = BaseNameOf(target_);
    static unsigned counter = 0;
    for (int attempt = 0; !stream_; ++attempt) {
        temporary_ = folder + "/." + base + "." + std::to_string(::getpid()) + "." +
                     std::to_string(++counter) + "." + std::to_string(std::time(nullptr)) + ".tmp";
        try {
            stream_ = std::make_unique<TFileStream>(temporary_, fmCreateExclusive);
        } catch (const EFCreateError& error) {
            if (error.errorCode() == EEXIST && attempt < 100) {
                continue;
            }
            throw EFCreateError("Cannot create file " + path_, error.detail(), error.errorCode());
        }
    }
    if (exists) {
        ::chmod(temporary_.c_str(), existing.st_mode & 07777);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (stream_) {
        Discard();
    }
}

void AtomicFileWriter::Discard() {
    stream_.reset();
    ::unlink(temporary_.c_str());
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
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int reason = errno;
        ::unlink(temporary_.c_str());
        throw EFCreateError("Cannot create file " + path_, std::strerror(reason), reason);
    }
}

} // namespace gridmint
