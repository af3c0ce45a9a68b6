// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace gridmint::cli {

// A command line that cannot be run; the message says what is wrong.
class EUsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace gridmint::cli
