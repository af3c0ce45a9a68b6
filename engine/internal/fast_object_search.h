// SPDX-License-Identifier: MIT
// The fast object search: the walk's ObjectFinder that finds, cell by cell,
// exactly the objects the plain search finds, in the same order, without
// passing over the whole text once per cell and once per object. How it works
// is told at the top of engine/fast_object_search.cpp.
#pragma once

#include "engine/internal/object_finder.h"
