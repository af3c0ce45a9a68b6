// SPDX-License-Identifier: MIT
// The programs `gridmint` hands work to, so that it never loads their
// libraries itself: they stand beside it in the build folder, and in
// ../libexec/gridmint once installed.
#pragma once

#include <string>

namespace gridmint::cli {

struct CompanionFailure {
    std::string path; // the first place looked at
    int reason;       // errno
};

// Replaces this process with the companion program `name`, giving it `argv`
// (argv[0] first, a null pointer last). Returns only when it cannot be
// started, with where it was looked for and why it failed.
CompanionFailure ExecCompanion(const std::string& name, char* const* argv);

} // namespace gridmint::cli
