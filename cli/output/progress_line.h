// SPDX-License-Identifier: MIT
// One line of progress on standard error, redrawn in place: items done of
// all, bytes done of all, time elapsed. Shown only when standard error is a
// terminal and the command is not quiet; otherwise every call does nothing,
// so logs and pipes get no carriage returns.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace gridmint::cli {

class ProgressLine {
public:
    // `noun` names the items ("maps", "tiles"). A command given --quiet
    // passes `wanted` false: quiet means no progress either.
    ProgressLine(int totalItems, int64_t totalBytes, std::string noun, bool wanted = true);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool shown() const { return shown_; }
    // Redraws the line with the counts so far and the time elapsed.
    void Update(int itemsDone, int64_t bytesDone);
    // Redraws with the last counts (the time moves on).
    void Tick();
    // Removes the line, so that other lines can go to standard error; the
    // next Update or Tick draws it again.
    void Clear();

private:
    int totalItems_;
    int64_t totalBytes_;
    std::string noun_;
    int itemsDone_ = 0;
    int64_t bytesDone_ = 0;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point started_;
};

// "1.5 MB", "312 KB", "87 bytes".
std::string DescribeBytes(int64_t bytes);

} // namespace gridmint::cli
