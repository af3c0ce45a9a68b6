// SPDX-License-Identifier: MIT
// The conversion engine as the programs built on it see it: Convert, the door
// (conversion.h); the save of its output and the default output's name
// (map_saving.h); the loader, for a front that loads a map before it converts
// it (map_loading.h); the grid the last conversion walked (grid_geometry.h);
// the sizes of its buffers (engine_limits.h) and its exceptions; and its
// allocator of large arrays, for a listener that keeps an entry per object
// (huge_page_allocator.h). A program that reads maps larger than the
// workspace in pieces has a second door, map_survey.h. The routines
// behind the doors work on the process-wide workspace of
// engine/internal/workspace.h, which no other room's include path reaches.
#pragma once

#include "engine/build_outcomes.h"
#include "engine/conversion.h"
#include "engine/engine_errors.h"
#include "engine/engine_limits.h"
#include "engine/grid_geometry.h"
#include "engine/huge_page_allocator.h"
#include "engine/map_loading.h"
#include "engine/map_saving.h"
