// SPDX-License-Identifier: MIT
#include "platform/temporary_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/exceptions.h"

namespace gridmint {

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
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace gridmint
