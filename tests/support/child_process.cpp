// SPDX-License-Identifier: MIT
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gridmint::testfiles {

namespace {

// Starts the program with its standard output and error going to the given
// files.
pid_t Start(const std::vector<std::string>& arguments, const ChildOptions& options, const std::string& outPath,
            const std::string& errPath) {
    std::vector<std::string> argv = {GridmintPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
            ::_exit(126);
        }
        if (!options.workingFolder.empty() && ::chdir(options.workingFolder.c_str()) != 0) {
            ::_exit(126);
        }
        if (options.memoryLimit != RLIM_INFINITY) {
            const rlimit limit{options.memoryLimit, options.memoryLimit};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (options.fileSizeLimit != RLIM_INFINITY) {
            // Set after the capture files are open: only the program's own
            // writes meet the limit (a limit applies to writes, not to opens).
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    return child;
}

ChildResult Wait(pid_t child) {
    ChildResult result;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
    }
    return result;
}

} // namespace

std::string GridmintPath() {
    return GRIDMINT_EXE;
}

ChildResult RunGridmint(const std::vector<std::string>& arguments, const ChildOptions& options) {
    // The child's output goes to files outside any folder a test looks into.
    ScratchFolder capture;
    const std::string outPath = options.standardOutput.empty() ? (capture / "stdout").string() : options.standardOutput;
    const std::string errPath = capture / "stderr";
    ChildResult result = Wait(Start(arguments, options, outPath, errPath));
    if (options.standardOutput.empty()) {
        result.out = ReadFile(outPath);
    }
    result.err = ReadFile(errPath);
    return result;
}

pid_t StartGridmint(const std::vector<std::string>& arguments, const ChildOptions& options) {
    return Start(arguments, options, "/dev/null", "/dev/null");
}

ChildResult WaitForChild(pid_t child) {
    return Wait(child);
}

} // namespace gridmint::testfiles
