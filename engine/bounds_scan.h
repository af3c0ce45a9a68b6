// SPDX-License-Identifier: MIT
// The bounds scan: at every '[' of the map, the tests for a point of interest
// ("[?OI") and a polyline ("[????L"), and the pairs they read. It runs over
// any stretch of map text, so that a map held in memory (ScanBounds) and a
// map read piece by piece from a file of any size get the same bounds.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/byte_view.h"

namespace gridmint {

struct PatternMatches;

// A map's extent as the pairs of its points of interest and polylines give
// it. Whether each pair of bounds has a value yet is a flag of its own: 0.0 is
// a coordinate like any other.
struct MapBounds {
    float minLatitude = 0.0f;
    float maxLatitude = 0.0f;
    float minLongitude = 0.0f;
    float maxLongitude = 0.0f;
    bool latitudeSet = false;
    bool longitudeSet = false;

    // The first pair sets the bounds, every later one only widens them.
    void Widen(float latitude, float longitude);
    void Widen(const MapBounds& other);
};

class BoundsScanner {
public:
    // How many bytes behind the last '[' it scans a stretch must hold, unless
    // it ends the map: the tests and the start of a reading look this far.
    static constexpr int64_t kSectionReach = 512;

    // Scans the sections whose '[' lies in [from, to) of the map; `text` holds
    // the map from position `base` on. Readings of polyline pairs that run on
    // to the last bytes the stretch holds wait for the next call, whose stretch
    // must hold the map from EarliestNeeded() on. With `endsTheMap` the map
    // ends with `text` (behind it everything reads as zero) and every reading
    // ends in this call.
    void Scan(const ByteView& text, int64_t base, int64_t from, int64_t to, bool endsTheMap);

    // The first map position the next stretch must hold, for sections from
    // `nextFrom` on and the readings still waiting.
    int64_t EarliestNeeded(int64_t nextFrom) const;

    // Makes the scans that follow collect, in the same pass, the fast
    // search's matches of their stretches into `matches` (null: no more).
    // Only for the engine's own scans of the whole loaded text (base 0,
    // `endsTheMap`).
    void CollectInto(PatternMatches* matches) { collect_ = matches; }

    const MapBounds& bounds() const { return bounds_; }
    int64_t pairsRead() const { return pairsRead_; }

private:
    // A reading waits either at a look start (the byte there is tested for
    // '(' only) or in the middle of a search (bytes after `position` are
    // tested for ']' first, then '(').
    struct Reading {
        int64_t position;
        bool searching;
        bool operator==(const Reading&) const = default;
    };

    void ScanSection(int64_t p);
    void ScanPointOfInterest(int64_t p);
    void ScanPolyline(int64_t p);
    void RunReading(int64_t f, bool searching);
    int64_t ReadPair(int64_t open);
    void NoteOverlap(int64_t start);

    // Where readings of this stretch have been: from a look start, and across
    // a byte a search tested, the rest of a reading is always the same, and
    // the bounds are a minimum and a maximum, so a reading that arrives where
    // another one was has nothing new to read. Without this, every '[' of a
    // long stretch without ']' would read all pairs up to its end again. Kept
    // only once readings begin to overlap, which maps from the field never do.
    std::vector<uint64_t> lookedFrom_;
    std::vector<uint64_t> searchedAcross_;
    int64_t reached_ = -1;

    ByteView text_{};
    int64_t base_ = 0;
    int64_t readLimit_ = 0;
    std::vector<Reading> waiting_;
    MapBounds bounds_;
    int64_t pairsRead_ = 0;
    PatternMatches* collect_ = nullptr;
};

} // namespace gridmint
