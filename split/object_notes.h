// SPDX-License-Identifier: MIT
// What the first reading of a map notes of each object, kept in an unnamed
// temporary file rather than in memory (a map of any size has any number of
// objects), and read back in the same order by the later steps, so that the
// text need not be read again to place each object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gridmint::split {

struct ObjectNote {
    float latitude = 0;     // its first pair, when it has one
    float longitude = 0;
    uint32_t mapBytes = 0;  // its piece of the map, line ends as CR LF
    uint32_t recordBytes = 0;
    uint32_t checksum = 0;  // of its piece, to tell that the second reading reads the same
    uint16_t hasPair = 0;
    // Whether a cut the conversion may make from this piece (from a "[PO" to
    // the "END]" behind its pair), or the key window of an object with no
    // key, reaches into the next piece: then both must go into one tile's
    // map, as they stand in the whole map, for the tile to write what the
    // whole map writes.
    uint16_t joinsNext = 0;
};

class ObjectNotes {
public:
    // The file lies in `folder` and has no name: it goes away with the
    // process, however that ends. Raises EFCreateError.
    explicit ObjectNotes(const std::string& folder);
    ~ObjectNotes();
    ObjectNotes(const ObjectNotes&) = delete;
    ObjectNotes& operator=(const ObjectNotes&) = delete;

    // Raises EStreamError when the notes cannot be stored.
    void Append(const ObjectNote& note);
    // Ends the writing and starts reading from the first note.
    void Rewind();
    // The next note; raises EStreamError when there is none or it cannot be read.
    const ObjectNote& Next();

    int64_t count() const { return count_; }

private:
    void Flush();

    std::string folder_;
    int fd_ = -1;
    std::vector<ObjectNote> buffer_;
    size_t readAt_ = 0;
    int64_t count_ = 0;
};

} // namespace gridmint::split
