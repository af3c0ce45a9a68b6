// SPDX-License-Identifier: MIT
#include "cli/output/progress_line.h"

#include <cstdio>
#include <unistd.h>

namespace gridmint::cli {

// Draws a progress line on standard error and wipes it again. Whether it is shown is settled once,
// here, from the caller's wish and the terminal test. Update stores the counts and Tick draws
// them, while `drawn_` records whether a line is on screen, so that Clear, also run on
// destruction, erases only what was drawn.
ProgressLine::ProgressLine(int totalItems, int64_t totalBytes, std::string noun, bool wanted)
    : totalItems_(totalItems), totalBytes_(totalBytes), noun_(std::move(noun)),
      shown_(wanted && ::isatty(STDERR_FILENO) == 1), started_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() {
    Clear();
}

void ProgressLine::Update(int itemsDone, int64_t bytesDone) {
    itemsDone_ = itemsDone;
    bytesDone_ = bytesDone;
    Tick();
}

void ProgressLine::Tick() {
    if (!shown_) {
        return;
    }
    // The steady clock keeps the elapsed time right when the system clock is set.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    // \r and "erase to the end of the line" redraw it in place.
    std::fprintf(stderr, "\r\033[K%d of %d %s, %s of %s, %.1f s", itemsDone_, totalItems_, noun_.c_str(),
                 DescribeBytes(bytesDone_).c_str(), DescribeBytes(totalBytes_).c_str(), seconds);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressLine::Clear() {
    if (drawn_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        drawn_ = false;
    }
}

// Units are decimal: 999 gives "999 bytes", 1,000 gives "1 KB" and 1,500,000 gives "1.5 MB".
std::string DescribeBytes(int64_t bytes) {
    char text[32];
    if (bytes >= 1'000'000) {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    } else if (bytes >= 1'000) {
        std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
    }
    return text;
}

} // namespace gridmint::cli
