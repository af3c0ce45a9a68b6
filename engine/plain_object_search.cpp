// SPDX-License-Identifier: MIT
// The plain object search, the reference for the fast one: every search
// starts at position 0 and tests every "[PO" against the current text, so a
// cell with k objects costs k + 1 passes over the map.
#include <vector>

#include "engine/coordinate_parser.h"
#include "engine/internal/grid_walk.h"
#include "engine/internal/object_finder.h"
#include "engine/object_patterns.h"
#include "engine/internal/outcome_announcer.h"
#include "engine/internal/pair_copy.h"
#include "engine/internal/workspace.h"

namespace gridmint {

namespace {

// The first "[PO" after position `after` (use -1 for the first of all), or -1.
int64_t NextObject(const ByteView& text, int64_t after) {
    // Behind the loaded text everything is zero and cannot start an object.
    for (int64_t p = FindByte(text, after + 1, text.length, '['); p >= 0; p = FindByte(text, p + 1, text.length, '[')) {
        if (ObjectOpensAt(text, p)) {
            return p;
        }
    }
    return -1;
}

FirstPairReading ReadFirstPair(const ByteView& text, int64_t position, int64_t* stop = nullptr) {
    FirstPairReading reading;
    reading.key = FindCoordinateKey(text, position);
    if (reading.key >= 0) {
        const PairReading pair = ReadPairAt(text, reading.key);
        reading.latitude = pair.latitude;
        reading.longitude = pair.longitude;
        if (stop != nullptr) {
            *stop = pair.stop;
        }
    }
    return reading;
}

class PlainFinder final : public ObjectFinder {
public:
    void Begin(const GridLines& /*grid*/) override {
        plainSearchReadings.clear();
        if (!LeftOutWanted()) {
            return;
        }
        const ByteView text = MapTextView();
        for (int64_t p = NextObject(text, -1); p >= 0; p = NextObject(text, p)) {
            plainSearchReadings.push_back({static_cast<int32_t>(p), ReadFirstPair(text, p)});
        }
    }

    bool FindInCell(int32_t /*row*/, int32_t /*column*/) override { return FindObjectInCell(); }

    void TakeFound(int32_t row, int32_t column) override {
        if (LeftOutWanted()) {
            AnnounceObjectsInsideCut();
            NoteHeaderOfCut(objectStart);
        }
        const int32_t offset = outputLength;
        AnnounceFoundObject(row, column, offset, CutAndEncodeFound());
    }

    void End(const GridLines& grid) override {
        if (!LeftOutWanted()) {
            return;
        }
        const ByteView text = MapTextView();
        size_t loaded = 0;
        for (int64_t p = NextObject(text, -1); p >= 0; p = NextObject(text, p)) {
            while (loaded < plainSearchReadings.size() && plainSearchReadings[loaded].position < p) {
                ++loaded;
            }
            int64_t stop = 0;
            const FirstPairReading now = ReadFirstPair(text, p, &stop);
            const bool endBehindPair = now.key >= 0 && FindObjectEnd(text, stop) >= 0;
            AnnounceLeftInText(static_cast<int32_t>(p), plainSearchReadings[loaded].pair, now, endBehindPair,
                               grid);
        }
        std::vector<LoadedObjectReading>().swap(plainSearchReadings);
    }

private:
    // Every object still in the text after the one found, up to the end of its
    // cut, goes with the cut.
    static void AnnounceObjectsInsideCut() {
        const ByteView text = MapTextView();
        int64_t next = NextObject(text, objectStart);
        const bool cutKeyOfAnother = next >= 0 && next < objectKey;
        while (next >= 0 && next <= objectEnd) {
            const int64_t position = next;
            next = NextObject(text, position);
            const FirstPairReading own = LeftOutDetailsWanted() ? ReadFirstPair(text, position) : FirstPairReading{};
            const bool hasOwnPair = own.key >= 0 && (next < 0 || next > own.key);
            AnnounceTakenAlong(static_cast<int32_t>(position), objectStart, cutKeyOfAnother,
                               hasOwnPair ? &own : nullptr);
        }
    }
};

} // namespace

bool FindObjectInCell() {
    const ByteView text = MapTextView();
    for (int64_t p = NextObject(text, -1); p >= 0; p = NextObject(text, p)) {
        const int64_t key = FindCoordinateKey(text, p);
        if (key < 0) {
            continue;
        }
        const PairReading pair = ReadPairAt(text, key);
        if (!LiesInCurrentCell(pair.latitude, pair.longitude)) {
            continue;
        }
        // An object with no end behind its pair stays in the text.
        const int64_t end = FindObjectEnd(text, pair.stop);
        if (end >= 0) {
            objectStart = static_cast<int32_t>(p);
            objectEnd = static_cast<int32_t>(end);
            objectKey = static_cast<int32_t>(key);
            return true;
        }
    }
    return false;
}

ObjectFinder& PlainObjectFinder() {
    static PlainFinder finder;
    return finder;
}

} // namespace gridmint
