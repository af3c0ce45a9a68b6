// SPDX-License-Identifier: MIT
// The exception classes the program's components raise. A message is the
// text a user sees; `detail` optionally carries the reason (the operating
// system's strerror text, or the program's own words), which the command line
// adds after a colon and the window's error box on a second line.
//
// Every exception class of the program is named E<What>Error, as the
// component layer's EFOpenError and EStreamError are, so that a reader tells
// an exception from any other type at a glance. (InterruptionWatch's
// Interrupted is no error: it unwinds a command stopped by a signal.)
#pragma once

#include <stdexcept>
#include <string>

namespace gridmint {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message, std::string detail = {}, int errorCode = 0)
        : std::runtime_error(message), detail_(std::move(detail)), errorCode_(errorCode) {}
    const std::string& detail() const noexcept { return detail_; }
    // The system's error number behind the failure, 0 when there is none.
    int errorCode() const noexcept { return errorCode_; }
    // "message: detail", or the message alone when there is no detail.
    std::string FullMessage() const {
        return detail_.empty() ? std::string(what()) : std::string(what()) + ": " + detail_;
    }

private:
    std::string detail_;
    int errorCode_ = 0;
};

// "Cannot open file %s"
class EFOpenError : public Exception {
    using Exception::Exception;
};

// "Cannot create file %s"
class EFCreateError : public Exception {
    using Exception::Exception;
};

// A read or write that failed or stored fewer bytes than asked.
class EStreamError : public Exception {
    using Exception::Exception;
};

} // namespace gridmint
