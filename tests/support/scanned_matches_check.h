// SPDX-License-Identifier: MIT
// The check that the bounds scan, collecting the fast search's matches in
// the same pass, collects exactly the matches the patterns define, and still
// finds the bounds it finds alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gridmint::support {

// Loads the bytes as a fresh program would and scans them for their bounds
// with the fast search, the work shared by two threads from
// `parallelFromBytes` on. Returns the first difference between what the scan
// kept for the search and the matches of every position tested in turn, or
// between its bounds and those of the scan alone (the plain search's); empty
// when there is none.
std::string ScannedMatchesDifference(const void* data, size_t size, int32_t parallelFromBytes);

} // namespace gridmint::support
