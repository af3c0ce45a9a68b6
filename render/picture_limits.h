// SPDX-License-Identifier: MIT
// The sizes a picture may take, shared with the command line, which checks
// them before the drawing program starts.
#pragma once

namespace gridmint::render {

constexpr int kDefaultWidth = 1600;
constexpr int kMinimumWidth = 200;
// Pictures stay within this many pixels each way: a map taller than its
// width allows is drawn narrower, in the middle, keeping its proportions.
constexpr int kMaximumSide = 8192;

} // namespace gridmint::render
