// SPDX-License-Identifier: MIT
#include "engine/map_saving.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/workspace.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"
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

// Saving through a symbolic link updates the file it points to, as writing to
// the link would; the link itself stays.
std::string ResolveTarget(const std::string& path) {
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

void SaveIndexedMap(const std::string& path) {
    const std::string target = ResolveTarget(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        throw EFCreateError("Cannot create file " + path, "it is a folder");
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        throw EFCreateError("Cannot create file " + path, "it is not a regular file");
    }

    // The new bytes go to a fresh file beside the target, made by mkstemp
    // (never through an existing name or link) under a short name, so that any
    // name the folder accepts works as an output. It replaces the target only
    // once it is written whole; a termination signal removes it.
    std::string temporary = FolderOf(target) + "/.gridmint-XXXXXX";
    int fd = -1;
    {
        TerminationSignalsBlocked blocked;
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) {
            const int reason = errno;
            throw EFCreateError("Cannot create file " + path, std::strerror(reason), reason);
        }
        RegisterTemporaryFile(temporary);
    }
    const auto discardTemporary = [&temporary] {
        TerminationSignalsBlocked blocked;
        ::unlink(temporary.c_str());
        ForgetTemporaryFile();
    };
    // mkstemp makes the file private (0600); the output gets the permissions
    // of the file it replaces, or those a new file gets. Reading the umask
    // means setting it for a moment: no other thread creates files meanwhile.
    mode_t permissions = existing.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        permissions = 0666 & ~mask;
    }
    ::fchmod(fd, permissions);
    try {
        TFileStream stream(fd, path);
        stream.Write(indexedMap, int64_t{outputLength} + kTrailingBytes);
        stream.Close();
    } catch (const Exception& error) {
        discardTemporary();
        throw EStreamError("Cannot write file " + path, error.detail(), error.errorCode());
    }
    {
        TerminationSignalsBlocked blocked;
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            const int reason = errno;
            ::unlink(temporary.c_str());
            ForgetTemporaryFile();
            throw EFCreateError("Cannot create file " + path, std::strerror(reason), reason);
        }
        ForgetTemporaryFile();
    }
}

} // namespace gridmint
