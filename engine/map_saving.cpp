// SPDX-License-Identifier: MIT
#include "engine/map_saving.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/workspace.h"
#include "platform/exceptions.h"
#include "platform/file_stream.h"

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

    // The new bytes go to a fresh name beside the target, created exclusively
    // (never through an existing name or link), and replace the target only
    // once they are all written.
    const std::string folder = FolderOf(target);
    const std::string base = BaseNameOf(target);
    std::string temporary;
    std::unique_ptr<TFileStream> stream;
    static unsigned counter = 0;
    for (int attempt = 0; !stream; ++attempt) {
        temporary = folder + "/." + base + "." + std::to_string(::getpid()) + "." +
                    std::to_string(++counter) + "." + std::to_string(std::time(nullptr)) + ".tmp";
        try {
            stream = std::make_unique<TFileStream>(temporary, fmCreateExclusive);
        } catch (const EFCreateError& error) {
            if (error.errorCode() == EEXIST && attempt < 100) {
                continue;
            }
            throw EFCreateError("Cannot create file " + path, error.detail(), error.errorCode());
        }
    }
    try {
        if (exists) {
            ::chmod(temporary.c_str(), existing.st_mode & 07777);
        }
        stream->Seek(0, soBeginning);
        stream->Write(indexedMap, int64_t{outputLength} + kTrailingBytes);
        stream->Close();
    } catch (const Exception& error) {
        stream.reset();
        ::unlink(temporary.c_str());
        throw EStreamError("Cannot write file " + path, error.detail(), error.errorCode());
    }
    stream.reset();
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int reason = errno;
        ::unlink(temporary.c_str());
        throw EFCreateError("Cannot create file " + path, std::strerror(reason));
    }
}

} // namespace gridmint
