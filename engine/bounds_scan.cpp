// SPDX-License-Identifier: MIT
// The scans recognise the format by single bytes at fixed distances from a '['
// inside fixed windows, exactly as the maps in the field were converted so far;
// they never split lines or keys.
#include "engine/bounds_scan.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "engine/internal/byte_block.h"
#include "engine/internal/pattern_matches.h"
#include "engine/coordinate_parser.h"
#include "engine/internal/pair_copy.h"
#include "platform/assertion.h"

namespace gridmint {

namespace {

constexpr int32_t kValueSkipLimit = 61;
constexpr int32_t kPoiKeyStart = 12;
constexpr int32_t kPoiWindow = 200;
constexpr int32_t kPolylineKeyStart = 19;
constexpr int32_t kPolylineWindow = 100;
// A reading waits for the next stretch when it would read this close to the
// end of the one it has: a pair copy reads kPairTextLimit bytes behind '('.
constexpr int64_t kReadingReach = 64;

// The memos cover the stretch and a little beyond; a reading of the map's
// last stretch can go on into the zeros behind it, where nothing is kept.
bool Test(const std::vector<uint64_t>& bits, int64_t at) {
    const auto word = static_cast<size_t>(at >> 6);
    return word < bits.size() && (bits[word] >> (at & 63) & 1) != 0;
}

void Set(std::vector<uint64_t>& bits, int64_t at) {
    const auto word = static_cast<size_t>(at >> 6);
    if (word < bits.size()) {
        bits[word] |= uint64_t{1} << (at & 63);
    }
}

} // namespace

void MapBounds::Widen(float latitude, float longitude) {
    if (!latitudeSet) {
        maxLatitude = minLatitude = latitude;
        latitudeSet = true;
    }
    if (!longitudeSet) {
        minLongitude = maxLongitude = longitude;
        longitudeSet = true;
    }
    if (longitude < minLongitude) {
        minLongitude = longitude;
    }
    if (latitude > maxLatitude) {
        maxLatitude = latitude;
    }
    if (longitude > maxLongitude) {
        maxLongitude = longitude;
    }
    if (latitude < minLatitude) {
        minLatitude = latitude;
    }
}

void MapBounds::Widen(const MapBounds& other) {
    if (other.latitudeSet && other.longitudeSet) {
        Widen(other.minLatitude, other.minLongitude);
        Widen(other.maxLatitude, other.maxLongitude);
    }
}

void BoundsScanner::Scan(const ByteView& text, int64_t base, int64_t from, int64_t to, bool endsTheMap) {
    text_ = text;
    base_ = base;
    readLimit_ = endsTheMap ? INT64_MAX : text.length - kReadingReach;
    lookedFrom_.clear();
    searchedAcross_.clear();
    reached_ = -1;
    std::vector<Reading> waiting;
    waiting.swap(waiting_);
    std::sort(waiting.begin(), waiting.end(),
              [](const Reading& a, const Reading& b) { return a.position < b.position; });
    waiting.erase(std::unique(waiting.begin(), waiting.end()), waiting.end());
    for (const Reading& reading : waiting) {
        NoteOverlap(reading.position - base_);
        RunReading(reading.position - base_, reading.searching);
    }
    if (collect_ != nullptr) {
        GRIDMINT_ASSERT(base == 0 && endsTheMap);
        CollectMatches(text_, from, to, *collect_, [this](int64_t p) { ScanSection(p); });
    } else {
        ForEachByte(text_, from - base_, to - base_, '[', [this](int64_t p) { ScanSection(p); });
    }
}

int64_t BoundsScanner::EarliestNeeded(int64_t nextFrom) const {
    int64_t earliest = nextFrom;
    for (const Reading& reading : waiting_) {
        earliest = std::min(earliest, reading.position);
    }
    return earliest;
}

void BoundsScanner::NoteOverlap(int64_t start) {
    if (lookedFrom_.empty() && start <= reached_ && text_.length > 0) {
        lookedFrom_.assign(static_cast<size_t>(text_.length / 64 + 2), 0);
        searchedAcross_.assign(lookedFrom_.size(), 0);
    }
}

void BoundsScanner::ScanSection(int64_t p) {
    if (text_[p + 2] == 'O' && text_[p + 3] == 'I') {
        ScanPointOfInterest(p);
    }
    if (text_[p + 5] == 'L') {
        ScanPolyline(p);
    }
}

int64_t BoundsScanner::ReadPair(int64_t open) {
    ++pairsRead_;
    // Most pairs of a map lie well inside the bounds its first pairs set: such
    // a pair cannot widen them, and is not parsed in full.
    PairReading pair{};
    if (ReadPairUnlessWithin(text_, open, bounds_, pair)) {
        bounds_.Widen(pair.latitude, pair.longitude);
    }
    return pair.stop;
}

void BoundsScanner::ScanPointOfInterest(int64_t p) {
    int64_t e = FindByte(text_, p + kPoiKeyStart, p + kPoiWindow + 1, '=');
    if (e < 0) {
        e = p + kPoiWindow + 1;
    }
    if (text_[e - 1] == 'l') {
        // A label's value is passed over, parentheses and all: up to a
        // carriage return, over at most 61 bytes.
        ++e;
        for (int32_t skipped = 0; skipped < kValueSkipLimit && text_[e] != '\r'; ++skipped) {
            ++e;
        }
    } else {
        ++e;
    }
    // The byte at the starting e is tested even when it lies beyond the window.
    const int64_t open = FindByte(text_, e, std::max(e, p + kPoiWindow) + 1, '(');
    if (open >= 0) {
        ReadPair(open);
    }
}

void BoundsScanner::ScanPolyline(int64_t p) {
    int64_t f = FindByte(text_, p + kPolylineKeyStart, p + kPolylineWindow + 1, '=');
    if (f < 0) {
        f = p + kPolylineWindow + 1;
    }
    f = f + 1;
    if (text_[f - 2] == 'l') {
        for (int32_t skipped = 0; skipped < kValueSkipLimit && text_[f] != '\r'; ++skipped) {
            ++f;
        }
    }
    NoteOverlap(f);
    RunReading(f, false);
}

// Reads pairs until the section ends: the byte where a look starts is tested
// for '(' only, every byte after it for ']' first and then for '('. At a
// '(' the pair is read and a new look starts where its copy stopped.
void BoundsScanner::RunReading(int64_t f, bool searching) {
    for (;;) {
        if (!searching) {
            if (f >= readLimit_) {
                waiting_.push_back({base_ + f, false});
                reached_ = std::max(reached_, f);
                return;
            }
            if (Test(lookedFrom_, f) || Test(searchedAcross_, f)) {
                break;
            }
            Set(lookedFrom_, f);
            if (text_[f] == '(') {
                f = ReadPair(f);
                continue;
            }
        }
        searching = false;
        bool ended = false;
        // Without memos a search tests nothing but ']' and '(': the bytes
        // before the next of them (a label's text, mostly) are passed over
        // sixteen at a time, up to where the stretch or the map ends.
        const bool passBlocks = searchedAcross_.empty();
        const int64_t blockLimit = std::min(readLimit_, text_.length);
        for (;;) {
            if (passBlocks && f + 1 + ByteBlock::kSize <= blockLimit) {
                const uint32_t mask = ByteBlock(text_.bytes + f + 1).EqualAny(']', '(');
                if (mask == 0) {
                    f += ByteBlock::kSize;
                    continue;
                }
                f += std::countr_zero(mask); // the byte after f is the one found
            }
            if (f + 1 >= readLimit_) {
                waiting_.push_back({base_ + f, true});
                reached_ = std::max(reached_, f);
                return;
            }
            ++f;
            if (f >= text_.length) { // all zero from here on: no ']' and no '('
                ended = true;
                break;
            }
            if (Test(searchedAcross_, f)) {
                ended = true; // a search went on from here before
                break;
            }
            const unsigned char byte = text_.bytes[f];
            if (byte == ']') {
                ended = true;
                break;
            }
            if (byte == '(') {
                break;
            }
            Set(searchedAcross_, f);
        }
        if (ended) {
            break;
        }
        f = ReadPair(f);
    }
    reached_ = std::max(reached_, f);
}

} // namespace gridmint
