// SPDX-License-Identifier: MIT
// The door into the engine: one conversion of a map, from a file or from bytes
// held in memory, into an indexed map. The command line, the window, render,
// the fuzz targets and the benchmarks convert through Convert; the order of
// the engine's steps (load, name and bounds scan, build) and the state they
// share stay behind it.
//
// The engine keeps one map and one indexed map at a time in fixed buffers of
// the process, so a conversion replaces the one before, the views of a summary
// hold until the next conversion, and only one conversion runs at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/build_outcomes.h"
#include "engine/byte_view.h"
#include "engine/engine_limits.h"

namespace gridmint {

// Which object search the walk runs; both give the same bytes and outcomes.
// The plain one passes over the whole map once per cell and per object: the
// reference the fast one is proved against, slow on large maps.
enum class ObjectSearch { kPlain, kFast };

// The loaded map after its name and bounds scan, before the build cuts its
// objects out of the text; valid during the call only.
struct ScannedMap {
    ByteView text;          // the whole loaded text, line ends already widened
    std::string_view name;  // the map's name, "ERROR" when it has none
    bool nameFound = false; // false: the map has no name line near its start
};

struct ConversionOptions {
    ObjectSearch search = ObjectSearch::kFast;
    // From how many bytes on the work is shared by two threads; tests and
    // fuzz targets move it to run both ways on the same map.
    int32_t parallelFromBytes = kParallelFromBytes;
    // Puts the engine back as a freshly started program holds it first: for
    // a process that converts many maps and must get every file as a program
    // converting only that map would. One program, one map needs none.
    bool asFreshProgram = false;
    // Subscribed, in this order, for the build (see build_outcomes.h).
    std::vector<BuildListener*> listeners;
    // Called after the load, before the scan (the benchmark of the phases
    // times them apart).
    std::function<void()> afterLoad;
    // Called after the scan, before the build; returning false ends the
    // conversion there, with nothing built.
    std::function<bool(const ScannedMap&)> beforeBuild;
};

struct ConversionSummary {
    bool built = false;          // false when beforeBuild stopped it
    std::string name;            // as the indexed map holds it
    bool nameFound = false;
    int32_t mapBytes = 0;        // of the loaded text
    int32_t widenedLineEnds = 0; // bare line feeds the load read as CR LF
    int32_t cells = 0;
    int32_t records = 0;
    int64_t bytes = 0;           // of the indexed map, its 12 trailing zero bytes included
    // The indexed map (`bytes` long) and the loaded text as the build left
    // it (objects written are zeroed out of it).
    ByteView output;
    ByteView textLeft;
    // Where each cell header stands in `output`, in the order appended.
    std::span<const int32_t> cellHeaderOffsets;
};

// Loads the map file at `path` (standard input and other streams the caller
// reads to their end and hands over as bytes), scans it and builds its
// indexed map. Raises what loading raises (EFOpenError, EStreamError,
// EMapTooLargeError) and EOutputOverflowError when the indexed map does not fit.
ConversionSummary Convert(const std::string& path, const ConversionOptions& options = {});
// The same for a map held in memory, converted as a file of these bytes
// would be; `name` stands for the file in messages.
ConversionSummary Convert(std::span<const unsigned char> bytes, const std::string& name,
                          const ConversionOptions& options = {});

// Puts the engine back as a freshly started program holds it, as
// asFreshProgram does before a conversion.
void StartAfresh();

// Sets the engine's byte order from the memory layout of the value 1.234567
// (the window runs it on every tick of its opening animation).
void ProbeByteOrder();

} // namespace gridmint
