// SPDX-License-Identifier: MIT
// Runs the gridmint program as a child, the way a user or a script does, and
// a scratch folder per test to run it in.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gridmint::trust {

struct ChildResult {
    int exitCode = -1; // -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// Runs build/gridmint with `arguments`. A `fileSizeLimit` other than
// RLIM_INFINITY is set as the child's RLIMIT_FSIZE: a disk that fills up.
ChildResult RunGridmint(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = RLIM_INFINITY);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A fresh folder under the system's temporary folder, removed on destruction.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path path_;
};

std::string FixturePath(const std::string& relative);

} // namespace gridmint::trust
