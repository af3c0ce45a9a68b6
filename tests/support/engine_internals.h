// SPDX-License-Identifier: MIT
// The engine behind its door, for the tests that prove its routines one by
// one: the process-wide workspace and the steps a conversion runs in order.
// Programs convert through engine/conversion.h and never include this.
#pragma once

#include "engine/bounds_scan.h"
#include "engine/coordinate_parser.h"
#include "engine/engine.h"
#include "engine/internal/grid_walk.h"
#include "engine/internal/index_chain.h"
#include "engine/internal/indexed_output.h"
#include "engine/internal/name_and_bounds.h"
#include "engine/internal/record_encoding.h"
#include "engine/internal/workspace.h"
