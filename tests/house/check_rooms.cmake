# SPDX-License-Identifier: MIT
# cmake -DROOMS=build/house/rooms.txt -DHACKING=HACKING.md -P check_rooms.cmake
cmake_minimum_required(VERSION 3.25)
# Fails when HACKING.md's table of rooms and arrows is not the build's: a
# room missing or left over, an arrow missing or left over. A line of the
# table is four spaces, the room, and "-> OTHER, OTHER" when it has arrows;
# what follows in brackets, and the lines indented further, are notes.
file(STRINGS ${ROOMS} built)
file(READ ${HACKING} text)
string(FIND "${text}" "## The rooms and the arrows between them" at)
if(at LESS 0)
  message(FATAL_ERROR "${HACKING} has no section \"The rooms and the arrows between them\"")
endif()
string(SUBSTRING "${text}" ${at} -1 text)
# One list element a line: the notes' own semicolons and brackets would cut
# or join elements.
string(REGEX REPLACE "[][;]" " " text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(told "")
set(inTable FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^    ([a-z]+)( +-> +([a-z, ]*[a-z]))?( +\\(.*)?$")
    set(inTable TRUE)
    set(entry ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_3)
      string(REGEX REPLACE " *, *" ";" arrows "${CMAKE_MATCH_3}")
      list(SORT arrows)
      list(JOIN arrows ", " arrows)
      set(entry "${entry} -> ${arrows}")
    endif()
    list(APPEND told "${entry}")
  elseif(inTable AND NOT line MATCHES "^      ")
    break() # the table ends at the first line that is neither an entry nor a note
  endif()
endforeach()
list(SORT told)
list(SORT built)
if(NOT told STREQUAL built)
  set(missing ${built})
  list(REMOVE_ITEM missing ${told})
  set(extra ${told})
  list(REMOVE_ITEM extra ${built})
  list(JOIN missing "\n  " missing)
  list(JOIN extra "\n  " extra)
  message(FATAL_ERROR "HACKING.md's table of rooms is not the build's.\n"
                      "The build has, and the table lacks:\n  ${missing}\n"
                      "The table has, and the build lacks:\n  ${extra}\n"
                      "(the build's rooms and arrows: ${ROOMS})")
endif()
list(LENGTH built count)
message(STATUS "HACKING.md tells the ${count} rooms and their arrows as the build links them")
