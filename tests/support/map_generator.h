// SPDX-License-Identifier: MIT
// Deterministic Polish-format maps for benchmarks and differential tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// Maps shaped to be awkward for a converter: the way hand-edited maps and
// unusual data go wrong, each at any size. A converter's cost must not grow
// faster than the text on any of them.
enum class AwkwardShape {
    kOneHugeCell,           // every object in one cell
    kMillionCells,          // a grid of about a million cells (as many as fit)
    kSomeEndsMissing,       // half the objects without their "[END]"
    kEndOnlyAtTheEnd,       // no "[END]" but one at the very end
    kNoEndAtAll,            // no "[END]" anywhere
    kFirstPairsOnCellEdges, // first pairs on cell edges and on the floats beside them
    kVeryLongPolylines,     // polylines of thousands of points
    kMostlyComments,        // comment lines with a few objects between them
    kLongLabels,            // labels of 100 to 300 bytes
    kObjectsInLabels,       // polylines whose labels hold 60 "[PO" each
    kUnclosedPairs,         // groups of 60 "[PO" sharing one key whose pair text has no ")"
    kUnclosedBrackets,      // realistic objects, then "[aaaaL" blocks with pairs and no "]"
    kNestedCuts,            // objects without ends, each cut enclosing the one cut before
};

struct AwkwardShapeName {
    AwkwardShape shape;
    const char* name;
};
// Every shape, with a short name for tables and file names.
const std::vector<AwkwardShapeName>& AwkwardShapes();

// About `size` bytes (never more) of the given shape.
std::string GenerateAwkwardMap(AwkwardShape shape, uint64_t seed, size_t size);

} // namespace gridmint::support
