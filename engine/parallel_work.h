// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace gridmint {

// Maps of at least this many bytes have their bounds scan and their objects'
// evaluation shared by two threads; below it a second thread costs more than
// it saves. Tests move it to run both ways on the same map.
extern int32_t parallelFromBytes;

} // namespace gridmint
