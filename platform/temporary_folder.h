// SPDX-License-Identifier: MIT
// A fresh folder for work files inside a given folder (.gridmint-NAME-XXXXXX,
// made by mkdtemp), removed with whatever it still holds when the object goes.
#pragma once

#include <string>

namespace gridmint {

class TemporaryFolder {
public:
    // Raises EFCreateError naming `parent` when no folder can be made in it.
    TemporaryFolder(const std::string& parent, const std::string& name);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    // Leaves the folder in place when the object goes (its contents are
    // promised elsewhere, e.g. by a journal).
    void Keep() { keep_ = true; }

private:
    std::string path_;
    bool keep_ = false;
};

// A file open for reading and writing in `folder` that has no name: it goes
// away with its last descriptor, however the process ends. Raises
// EFCreateError naming the folder.
int OpenUnnamedFile(const std::string& folder);

} // namespace gridmint
