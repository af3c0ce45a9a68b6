// SPDX-License-Identifier: MIT
// Files and folders for tests: whole-file reads and writes, and a fresh
// folder that goes away with its content.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gridmint::testfiles {

std::string ReadFile(const std::filesystem::path& path);
// Raises std::runtime_error when the file cannot be written.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// A fresh folder under the system's temporary folder, removed on destruction
// (also when a test took away its write permission).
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

} // namespace gridmint::testfiles
