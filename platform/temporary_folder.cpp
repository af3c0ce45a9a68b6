// SPDX-License-Identifier: MIT
#include "platform/temporary_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/exceptions.h"

namespace gridmint {

// Makes work space that cleans up after itself: a named folder, deleted with its contents by the
// destructor unless Keep was called, and a file without a name, whose descriptor the caller must
// close. Creation failures raise EFCreateError with the system's reason inside the message.
TemporaryFolder::TemporaryFolder(const std::string& parent, const std::string& name) {
    std::string pattern = (std::filesystem::path(parent) / (".gridmint-" + name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw EFCreateError("Cannot create a folder in " + parent + ": " + std::strerror(errno));
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    if (keep_) {
        return;
    }
    // With an error code remove_all reports failures there instead of throwing filesystem errors
    // out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

int OpenUnnamedFile(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files: a named one, unlinked at once.
        std::string pattern = folder + "/.gridmint-unnamed-XXXXXX";
        // mkostemp writes the chosen name into pattern, which the unlink then uses.
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::unlink(pattern.c_str());
        }
    }
    if (fd < 0) {
        throw EFCreateError("Cannot create a temporary file in " + folder + ": " + std::strerror(errno));
    }
    return fd;
}

} // namespace gridmint
