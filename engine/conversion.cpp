// SPDX-License-Identifier: MIT
#include "engine/conversion.h"

#include "engine/internal/index_chain.h"
#include "engine/map_loading.h"
#include "engine/internal/name_and_bounds.h"
#include "engine/internal/workspace.h"

namespace gridmint {

namespace {

// The listeners of one build: subscribed in order, and unsubscribed again
// however the build ends.
class Subscriptions {
public:
    explicit Subscriptions(const std::vector<BuildListener*>& listeners) {
        subscribed_.reserve(listeners.size());
        for (BuildListener* listener : listeners) {
            SubscribeToBuilds(*listener);
            subscribed_.push_back(listener);
        }
    }
    ~Subscriptions() {
        for (BuildListener* listener : subscribed_) {
            UnsubscribeFromBuilds(*listener);
        }
    }
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;

private:
    std::vector<BuildListener*> subscribed_;
};

void Prepare(const ConversionOptions& options) {
    if (options.asFreshProgram) {
        StartAfresh();
    }
    objectSearch = options.search;
    parallelFromBytes = options.parallelFromBytes;
}

// Scans the loaded map and builds it.
ConversionSummary ScanAndBuild(const ConversionOptions& options) {
    if (options.afterLoad) {
        options.afterLoad();
    }
    ScanNameAndBounds();
    ConversionSummary summary;
    summary.name = reinterpret_cast<const char*>(mapName);
    // Asked before the build, which cuts objects out of the text; a map may
    // well be called "ERROR" itself.
    summary.nameFound = MapNameStart(MapTextView()) >= 0;
    summary.mapBytes = mapTextLength;
    summary.widenedLineEnds = widenedLineEnds;
    if (options.beforeBuild && !options.beforeBuild(ScannedMap{MapTextView(), summary.name, summary.nameFound})) {
        // No build follows: what the scan kept for it goes now.
        fastSearchIndex.scanned.Drop();
        return summary;
    }
    {
        const Subscriptions subscriptions(options.listeners);
        BuildIndexedMap();
    }
    summary.built = true;
    summary.cells = cellHeaderCount;
    summary.records = recordCount;
    summary.bytes = int64_t{outputLength} + kTrailingBytes;
    summary.output = ByteView{indexedMap, summary.bytes};
    summary.textLeft = MapTextView();
    summary.cellHeaderOffsets = std::span<const int32_t>(cellHeaderOffsets, static_cast<size_t>(cellHeaderCount));
    return summary;
}

} // namespace

void StartAfresh() { ResetWorkspace(); }

ConversionSummary Convert(const std::string& path, const ConversionOptions& options) {
    Prepare(options);
    LoadMapFile(path);
    return ScanAndBuild(options);
}

ConversionSummary Convert(std::span<const unsigned char> bytes, const std::string& name,
                          const ConversionOptions& options) {
    Prepare(options);
    LoadMapBytes(bytes.data(), static_cast<int64_t>(bytes.size()), name);
    return ScanAndBuild(options);
}

} // namespace gridmint
