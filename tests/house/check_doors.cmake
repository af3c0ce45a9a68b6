# SPDX-License-Identifier: MIT
# cmake -DSOURCE=. -DDOORS=build/house/doors.txt -P check_doors.cmake
cmake_minimum_required(VERSION 3.25)
# Fails on an include of an engine header outside engine/ and tests/ that is
# not a door's: the compiler refuses engine/internal/ already, but a header
# that a door gathers (engine/bounds_scan.h, reached through map_survey.h)
# would compile where it should not, and a relative path ("../engine/...")
# reaches anything. doors.txt lists, per room, the headers of the doors its
# targets link (tests/house/list_the_house.cmake).
file(STRINGS ${DOORS} doors)
file(GLOB rooms LIST_DIRECTORIES true RELATIVE ${SOURCE} ${SOURCE}/*)
set(crossings "")
foreach(room ${rooms})
  if(NOT IS_DIRECTORY ${SOURCE}/${room} OR room MATCHES "^(\\.|build)" OR room STREQUAL engine OR room STREQUAL tests)
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${room}/*.h ${SOURCE}/${room}/*.cpp ${SOURCE}/${room}/*.hpp)
  foreach(file ${files})
    file(STRINGS ${SOURCE}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*engine/")
    foreach(include ${includes})
      string(REGEX REPLACE "^[^<\"]*[<\"]([^>\"]*)[>\"].*$" "\\1" path "${include}")
      string(REGEX REPLACE "^engine/" "" header "${path}")
      if(NOT path MATCHES "^engine/[^/]+$" OR NOT "${room} ${header}" IN_LIST doors)
        list(APPEND crossings "${file}: #include \"${path}\"")
      endif()
    endforeach()
  endforeach()
endforeach()
if(crossings)
  list(JOIN crossings "\n  " crossings)
  message(FATAL_ERROR "Includes of the engine that pass by its doors:\n  ${crossings}\n"
                      "A room includes engine.h (or a header it gathers) when it links gridmint_engine, and "
                      "engine/map_survey.h when it links gridmint_map_survey; nothing else of the engine.")
endif()
message(STATUS "Every include of the engine outside engine/ and tests/ goes through a door")
