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
    uint32_t lines = 0;     // line feeds in its piece: where it stands in the map and in its tile's
    // The yes-or-no fields are single bits, so that a note stays 32 bytes.
    uint8_t hasPair : 1 = 0;
    // How the conversion's cuts meet this piece (see CutTracker): whether
    // its object has an "END]" behind its pair within the piece, and how many
    // "END]" stand in the piece up to and including that one (inside the
    // object's own cut) and behind it.
    uint8_t ownEnd : 1 = 0;
    uint8_t endsInside = 0;
    uint8_t endsBehind = 0;
    // Whether the piece reaches into the next one whatever the order of the
    // walk: a key window, a key or a pair read beyond it, or a "[PO" inside
    // a line whose cut is not closed within it.
    uint8_t reachesNext : 1 = 0;
    uint64_t checksum = 0;  // of its piece, to tell that the second reading reads the same
};
static_assert(sizeof(ObjectNote) == 32);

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
    bool reading_ = false;
    int64_t count_ = 0;
};

} // namespace gridmint::split
