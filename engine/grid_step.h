// SPDX-License-Identifier: MIT
// The 0.1-degree step of the grid: the double nearest to 0.1 is added or
// subtracted in double precision and the result rounded to single precision.
// Edges are always stepped from the previous value, never computed as a
// start plus a multiple of 0.1: the rounding errors accumulate on purpose.
#pragma once

namespace gridmint {

constexpr double kGridStep = 0.1;

inline float StepUp(float value) {
    return static_cast<float>(static_cast<double>(value) + kGridStep);
}

inline float StepDown(float value) {
    return static_cast<float>(static_cast<double>(value) - kGridStep);
}

} // namespace gridmint
