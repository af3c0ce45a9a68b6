// SPDX-License-Identifier: MIT
// Runs the gridmint program as a child, the way a user or a script does, and
// a scratch folder per test to run it in.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"

namespace gridmint::trust {

struct ChildResult {
    int exitCode = -1; // -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// Runs build/gridmint with `arguments`. A `fileSizeLimit` other than
// RLIM_INFINITY is set as the child's RLIMIT_FSIZE: a disk that fills up.
ChildResult RunGridmint(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = RLIM_INFINITY);

using testfiles::ReadFile;
using testfiles::ScratchFolder;
using testfiles::WriteFile;

std::string FixturePath(const std::string& relative);

} // namespace gridmint::trust
