// SPDX-License-Identifier: MIT
// Failures the engine itself reports; the platform's file errors are in
// platform/exceptions.h.
#pragma once

#include "platform/exceptions.h"

namespace gridmint {

// A map file that does not fit in mapText. The map loaded before stays loaded.
class EMapTooLargeError : public Exception {
    using Exception::Exception;
};

// A build whose content and trailing bytes would not fit in indexedMap, or
// whose cell headers would need offsets of nine digits. Nothing is saved.
class EOutputOverflowError : public Exception {
    using Exception::Exception;
};

} // namespace gridmint
