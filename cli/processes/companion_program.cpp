// SPDX-License-Identifier: MIT
#include "cli/processes/companion_program.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace gridmint::cli {

// Looks for the companion beside the running executable, then under ../libexec/gridmint, and execs
// each candidate that may be executed. A successful execv never returns, so going on with the loop
// means that candidate failed.
CompanionFailure ExecCompanion(const std::string& name, char* const* argv) {
    char self[PATH_MAX];
    // readlink adds no terminating null; one byte is kept back for it.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = ".";
    if (length > 0) {
        self[length] = 0;
        folder = self;
        folder.erase(folder.find_last_of('/'));
    }
    const std::string candidates[] = {folder + "/" + name, folder + "/../libexec/gridmint/" + name};
    int reason = ENOENT;
    for (const std::string& path : candidates) {
        if (::access(path.c_str(), X_OK) == 0) {
            ::execv(path.c_str(), argv);
            reason = errno;
        }
    }
    return CompanionFailure{candidates[0], reason};
}

} // namespace gridmint::cli
