// SPDX-License-Identifier: MIT
// Deterministic Polish-format maps for benchmarks and differential tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gridmint::support {

// A map as they come from the field: points of interest with labels,
// polylines of 2 to 200 points, polygons; 5-decimal coordinates over about
// 2 x 3 degrees; CRLF line ends. Exactly `size` bytes (a comment pads the end).
std::string GenerateRealisticMap(uint64_t seed, size_t size);

// A small map made to trip the object search: objects on cell edges and in the
// overlap of two rows or columns, keys within 200 bytes of another object's
// '[', missing "[END]", labels holding "[PO", "Data0=(" or "END]", polygons
// outside the grid, objects without a key of their own, short and overlong
// pair texts, mixed line ends. About `size` bytes.
std::string GenerateAdversarialMap(uint64_t seed, size_t size);

} // namespace gridmint::support
