// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace gridmint {

// Where a run of zero bytes that an encoding may pass over in one step ends:
// zeros never start a pair or an end marker, so a long run need not be read
// byte by byte (a cut can enclose the zeroed text of earlier cuts).
class ZeroRunIndex {
public:
    virtual ~ZeroRunIndex() = default;
    // The last position of the run of zero bytes that holds `position`, or
    // `position` itself when none is known.
    virtual int64_t RunEnd(int64_t position) const = 0;
};

} // namespace gridmint
