// SPDX-License-Identifier: MIT
// Runs the gridmint program as a child, the way a user or a script does: its
// arguments, a working folder, standard output and error captured whole (or
// sent where a test says), a file size limit for a disk that fills up.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_files.h"

namespace gridmint::testfiles {

struct ChildResult {
    int exitCode = -1; // -1 when the child did not exit by itself
    int signal = 0;    // the signal that ended it, if one did
    std::string out;
    std::string err;
};

struct ChildOptions {
    std::filesystem::path workingFolder; // empty: the test's own
    rlim_t fileSizeLimit = RLIM_INFINITY; // RLIMIT_FSIZE: a disk that fills up
    rlim_t memoryLimit = RLIM_INFINITY;   // RLIMIT_AS: memory that runs out
    std::string standardOutput;           // a path to send it to instead (e.g. /dev/full)
};

// The program under test (build/gridmint).
std::string GridmintPath();

// Runs build/gridmint with `arguments` and waits for it.
ChildResult RunGridmint(const std::vector<std::string>& arguments, const ChildOptions& options = {});

// Starts build/gridmint with `arguments`, its output thrown away; returns its
// process id. Wait for it with WaitForChild.
pid_t StartGridmint(const std::vector<std::string>& arguments, const ChildOptions& options = {});
ChildResult WaitForChild(pid_t child);

} // namespace gridmint::testfiles
