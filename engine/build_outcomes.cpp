// SPDX-License-Identifier: MIT
#include "engine/build_outcomes.h"

#include <algorithm>
#include <stdexcept>

#include "engine/workspace.h"

namespace gridmint {

void SubscribeToBuilds(BuildListener& listener) {
    if (std::find(buildListeners.begin(), buildListeners.end(), &listener) != buildListeners.end()) {
        throw std::logic_error("a build listener subscribed twice");
    }
    buildListeners.push_back(&listener);
}

void UnsubscribeFromBuilds(BuildListener& listener) {
    const auto found = std::find(buildListeners.begin(), buildListeners.end(), &listener);
    if (found != buildListeners.end()) {
        buildListeners.erase(found);
    }
}

} // namespace gridmint
