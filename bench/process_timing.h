// SPDX-License-Identifier: MIT
// Times whole processes for the benchmarks: wall time and peak memory of a
// child, with a time limit, and the median of several runs.
#pragma once

#include <string>
#include <vector>

namespace gridmint::bench {

struct Run {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = 0;
    bool timedOut = false;
};

// Runs `command` (argv[0] a path) with its output thrown away, killing
// it after `limitSeconds` (0: no limit).
Run RunChild(const std::vector<std::string>& command, double limitSeconds = 0);

double Median(std::vector<double> values);

// Writes `bytes` to `path`, or exits with a message.
void WriteFileOrExit(const std::string& path, const std::string& bytes);

} // namespace gridmint::bench
