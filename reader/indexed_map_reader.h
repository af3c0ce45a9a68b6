// SPDX-License-Identifier: MIT
// Reads an indexed map (.mpi) the way a device with little memory does: the
// name from the map header, then cell after cell by the offsets in the cell
// headers, and inside a cell record after record, each one's leading text up
// to the first "(" that directly follows "=" or ",", then its pairs eight
// bytes at a time until the five bytes "[END]". It never searches the bytes
// for "[IN"; a record's leading text may hold any bytes at all.
//
// Every promise the file format makes to such a reader is checked on the way;
// the first one broken stops the reading and is reported with its offset.
// This library stands apart from the conversion engine so that it checks the
// engine's output instead of sharing its assumptions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gridmint::reader {

// Sizes the format fixes.
constexpr int64_t kCellHeaderSize = 16;
constexpr int64_t kPairSize = 8;
constexpr int64_t kTrailingZeroBytes = 12;
constexpr int64_t kMaxNameLength = 63;
// The largest indexed map a conversion can write; a longer file is refused
// before it is read.
constexpr int64_t kMaxFileSize = 17'092'488;
// What kMaxFileSize is, in a refusal: "... more than the 17092488 bytes of
// the largest indexed map".
constexpr std::string_view kLargestIndexedMap = "the largest indexed map";

// A broken promise: where it was found (bytes from the start of the file) and
// what was found there.
struct Fault {
    int64_t offset = -1;
    std::string message;
};

struct MapSummary {
    std::string name;
    int64_t cells = 0;
    int64_t records = 0;
    int64_t pairs = 0;
    int64_t contentLength = 0; // the file's length minus its 12 trailing bytes
};

struct ReadResult {
    bool valid = false;
    MapSummary summary; // what was read up to the fault, or the whole file
    Fault fault;        // set when !valid
};

// One coordinate pair as stored: latitude then longitude, each an IEEE 754
// single-precision value, least significant byte first.
struct Pair {
    float latitude;
    float longitude;
};

// Receives the pieces of a map in file order, each only once it has been
// checked whole. The default bodies ignore everything.
class IndexedMapVisitor {
public:
    virtual ~IndexedMapVisitor() = default;
    virtual void OnName(std::string_view /*name*/) {}
    // `rank` counts cells from 0 in chain order; `next` is the offset the
    // header names (0 for the last cell).
    virtual void OnCell(int64_t /*rank*/, int64_t /*offset*/, int64_t /*next*/) {}
    virtual void OnRecord(int64_t /*offset*/, std::string_view /*leadingText*/,
                          const std::vector<Pair>& /*pairs*/) {}
};

// Reads and checks the bytes of a whole file.
ReadResult ReadIndexedMap(std::span<const unsigned char> file, IndexedMapVisitor* visitor = nullptr);

// Decodes four bytes stored least significant byte first, on any host.
float DecodeFloat(const unsigned char* bytes);

// Checks the file at `path`. A file that cannot be read is reported as a
// fault at offset -1 whose message names the file.
ReadResult VerifyIndexedMapFile(const std::string& path);

// The one-line summary of a valid map: map "NAME", C cells, R records, P pairs.
std::string DescribeSummary(const MapSummary& summary);

} // namespace gridmint::reader
