// SPDX-License-Identifier: MIT
// The conversion engine: free routines over the workspace of engine/workspace.h.
// A conversion is LoadMapFile, ScanNameAndBounds, BuildIndexedMap and
// SaveIndexedMap, in this order.
#pragma once

#include "engine/build_outcomes.h"
#include "engine/coordinate_parser.h"
#include "engine/engine_errors.h"
#include "engine/grid_walk.h"
#include "engine/index_chain.h"
#include "engine/indexed_output.h"
#include "engine/map_loading.h"
#include "engine/map_saving.h"
#include "engine/name_and_bounds.h"
#include "engine/record_encoding.h"
#include "engine/workspace.h"
