// SPDX-License-Identifier: MIT
#include "split/whole_grid_check.h"

#include <cstdio>
#include <cstdlib>

namespace gridmint::split {

void WholeGridCheck::OnObject(const ObjectOutcome& outcome) {
    if (outcome.written || !outcome.hasPair ||
        (outcome.reason != LeftOutReason::kOutsideGrid && outcome.reason != LeftOutReason::kOnCellEdge)) {
        return;
    }
    if (!CellsHolding(wholeGrid_, outcome.latitude, outcome.longitude).empty()) {
        ++leftOutByTileExtent_;
    }
}

std::string WholeGridArgument(float top, float left, float bottom, float right) {
    char text[160];
    std::snprintf(text, sizeof text, "%a,%a,%a,%a", static_cast<double>(top), static_cast<double>(left),
                  static_cast<double>(bottom), static_cast<double>(right));
    return text;
}

std::optional<GridLines> ParseWholeGridArgument(const std::string& text) {
    float edges[4];
    const char* at = text.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        edges[i] = std::strtof(at, &end);
        if (end == at || *end != (i == 3 ? '\0' : ',')) {
            return std::nullopt;
        }
        at = end + 1;
    }
    return StepGridLines(edges[0], edges[1], edges[2], edges[3]);
}

} // namespace gridmint::split
