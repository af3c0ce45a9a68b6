// SPDX-License-Identifier: MIT
// What a build decided about every object: each "[PO" of the loaded text ends
// in exactly one outcome, written into a cell or left out with its reason.
// The walk announces the outcomes to the listeners subscribed at the time;
// the report of left-out objects, a front's progress display and the tests are
// such listeners. Both object searches announce the same outcomes in the
// same order:
//   1. before the walk, the sections that are not objects, in text order;
//   2. at every cut, the objects the cut takes along (text order), then the
//      object cut itself (written, or left out when it gave no pair);
//   3. after the walk, the objects still in the text, in text order.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

namespace gridmint {

// Whether two coordinates are the same float to the bit, as the indexed map
// stores them: -0 and 0 differ, and a NaN is the same as itself.
inline bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

enum class LeftOutReason : uint8_t {
    kNoCoordinateKey,  // no "Data0=(" or the like within 200 bytes of its "["
    kOutsideGrid,      // its first point lies beyond the grid's outer edges
    kOnCellEdge,       // its first point lies on an edge between cells, in neither
    kTakenIntoCut,     // cut with an object before it whose placing key lies behind this one
    kInsideObject,     // inside the cut of an object with a key of its own that ran on past it
    kNoPairOfItsOwn,   // cut, but its "[END]" came before any pair, so nothing was written
    kNoEnd,            // no "END]" behind its first pair
    kChangedByCut,     // its key window or pair text reached into an object cut during the walk
    kUnexplained,      // none of the above: an alarm, never expected
};

struct ObjectOutcome {
    int32_t position = 0; // of its "[" in the loaded text
    bool written = false;
    // Written: the cell (rows from the grid's top, columns from its left) and
    // where the record stands in the indexed map.
    int32_t row = -1;
    int32_t column = -1;
    int32_t recordOffset = 0;
    int32_t recordLength = 0;
    // Left out: why, the "[" of the object whose cut took it along (or -1),
    // and (for listeners that want everything) its own first pair where it
    // has one.
    LeftOutReason reason = LeftOutReason::kUnexplained;
    int32_t cutStart = -1;
    bool hasPair = false;
    float latitude = 0.0f;
    float longitude = 0.0f;
    // 1-based lines of `position` and `cutStart`, when a listener asked for
    // line numbers; 0 otherwise.
    int32_t line = 0;
    int32_t cutLine = 0;
    // Its section header (at most 40 bytes, up to the end of its line or its
    // "]"), for left-out objects when everything is wanted, else empty; valid
    // during the call only. Found when asked: a report merges most objects
    // taken along into the line before and never looks at theirs.
    std::string_view header() const;
    // Where header() reads: the text from the object's "[" on, `headerReach`
    // bytes of it (null when no header is wanted).
    const unsigned char* headerText = nullptr;
    int32_t headerReach = 0;
};

// How much a listener wants to hear of the objects left out. Working out the
// details costs a little per object, and a map can hold millions of "[PO".
enum class LeftOutDetail : uint8_t {
    kNothing,    // only the objects written
    kReasons,    // every object left out with its reason, and the other sections
    kEverything, // also each one's header and first pair (and line, if asked for)
};

class BuildListener {
public:
    virtual ~BuildListener() = default;
    virtual void OnObject(const ObjectOutcome& /*outcome*/) {}
    // A section that begins a line and is neither "[PO" nor "[END".
    virtual void OnOtherSection(int32_t /*position*/, int32_t /*line*/, std::string_view /*header*/) {}
    virtual LeftOutDetail LeftOutWanted() const { return LeftOutDetail::kEverything; }
    virtual bool WantsLineNumbers() const { return false; }
    // A listener that wants each object's outcome but not each one's header
    // can take objects alike in one call: `count` objects left out one after
    // the other, on one line, for the same reason, with the same cut and the
    // same first pair or none (a label's run of "[PO" taken along by a cut,
    // or left in the text before one key). `first` is the first of them, as
    // OnObject would have it; the others lie behind it and differ only in
    // their positions and headers. The others are announced
    // this way only to a listener that says it joins them; every other one
    // hears of each in turn through OnObject.
    virtual bool JoinsObjectsAlike() const { return false; }
    virtual void OnObjectsAlike(const ObjectOutcome& /*first*/, int32_t /*count*/) {}
};

// Listeners are called in the order they subscribed. Subscribing one that is
// subscribed already raises std::logic_error; unsubscribing one that is not
// (any more: ResetWorkspace drops them all) does nothing.
void SubscribeToBuilds(BuildListener& listener);
void UnsubscribeFromBuilds(BuildListener& listener);

// Subscribed for its own lifetime.
class BuildSubscription {
public:
    explicit BuildSubscription(BuildListener& listener) : listener_(listener) { SubscribeToBuilds(listener_); }
    ~BuildSubscription() { UnsubscribeFromBuilds(listener_); }
    BuildSubscription(const BuildSubscription&) = delete;
    BuildSubscription& operator=(const BuildSubscription&) = delete;

private:
    BuildListener& listener_;
};

} // namespace gridmint
