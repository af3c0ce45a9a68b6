// SPDX-License-Identifier: MIT
// The engine behind its door, for the tests that prove its routines one by
// one: the process-wide workspace and the steps a conversion runs in order.
// Programs convert through engine/conversion.h and never include this.
#pragma once

#include "engine/bounds_scan.h"
#include "engine/coordinate_parser.h"
#include "engine/engine.h"
#include "engine/grid_walk.h"
#include "engine/index_chain.h"
#include "engine/indexed_output.h"
#include "engine/name_and_bounds.h"
#include "engine/record_encoding.h"
#include "engine/workspace.h"
