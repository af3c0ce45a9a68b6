// SPDX-License-Identifier: MIT
#include "engine/build_outcomes.h"

#include <algorithm>
#include <stdexcept>

#include "engine/internal/outcome_announcer.h"
#include "engine/internal/workspace.h"

namespace gridmint {

std::string_view ObjectOutcome::header() const {
    if (headerText == nullptr) {
        return {};
    }
    // Position 0 is the object's own "[", and the view's length makes every byte from
    // `headerReach` on read as zero.
    return SectionHeaderAt(ByteView{headerText, headerReach}, 0);
}

void SubscribeToBuilds(BuildListener& listener) {
    // Listeners are told apart by address; the test comes before the append, so a refused
    // subscription leaves the list unchanged.
    if (std::find(buildListeners.begin(), buildListeners.end(), &listener) != buildListeners.end()) {
        throw std::logic_error("a build listener subscribed twice");
    }
    buildListeners.push_back(&listener);
}

void UnsubscribeFromBuilds(BuildListener& listener) {
    const auto found = std::find(buildListeners.begin(), buildListeners.end(), &listener);
    // Erasing end() would be undefined; one erase is enough, since subscribing refuses duplicates.
    if (found != buildListeners.end()) {
        buildListeners.erase(found);
    }
}

} // namespace gridmint
