// SPDX-License-Identifier: MIT
#include "cli/window_launch.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cli/exit_codes.h"

namespace gridmint::cli {

// Looks for the window relative to this executable and tries two places in turn; execv returns
// only on failure, so the loop then goes on. If the executable's path cannot be read, the search
// starts from the current folder.
int LaunchWindow(char** argv) {
    char self[PATH_MAX];
    // readlink adds no terminating zero, so one byte is left for it.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = ".";
    if (length > 0) {
        self[length] = 0;
        folder = self;
        folder.erase(folder.find_last_of('/'));
    }
    const std::string candidates[] = {folder + "/gridmint-window",
                                      folder + "/../libexec/gridmint/gridmint-window"};
    int reason = ENOENT;
    for (const std::string& path : candidates) {
        if (::access(path.c_str(), X_OK) == 0) {
            ::execv(path.c_str(), argv);
            reason = errno;
        }
    }
    std::fprintf(stderr, "gridmint: cannot start the window (%s): %s\n", candidates[0].c_str(),
                 std::strerror(reason));
    return kExitFailure;
}

} // namespace gridmint::cli
