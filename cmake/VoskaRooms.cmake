# The rooms of the tree, from the bottom up. Each folder builds one library named after its
# path ("runtime/window/gtk" builds runtime_window_gtk; app/ builds the program voska), and a
# room links only rooms listed before it. voska_check_rooms() enforces both at configure time;
# the test rooms_include_test holds the sources' includes to the same order.
set(VOSKA_ROOMS
  runtime/core runtime/values runtime/lists runtime/files runtime/sql
  runtime/pages runtime/printer runtime/report runtime/window runtime/window/gtk
  appdata appdata/delivery schedule form loanform app/host serve/accounts app/setup app)

function(voska_room_target room out)
  if(room STREQUAL "app")
    set(${out} voska PARENT_SCOPE)
  else()
    string(REPLACE "/" "_" name "${room}")
    set(${out} ${name} PARENT_SCOPE)
  endif()
endfunction()

function(voska_check_rooms)
  set(below "")
  foreach(room IN LISTS VOSKA_ROOMS)
    voska_room_target(${room} target)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "The room ${room} builds no target ${target}.")
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    if(NOT folder STREQUAL "${PROJECT_SOURCE_DIR}/${room}")
      message(FATAL_ERROR "${target} is built in ${folder}, not in its room ${room}.")
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${target} ${property})
      if(NOT links)
        continue()
      endif()
      foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        list(FIND VOSKA_ROOM_TARGETS "${link}" index)
        if(index GREATER_EQUAL 0 AND NOT link IN_LIST below)
          message(FATAL_ERROR "${target} (${room}) links ${link}, which is not a room below it.")
        endif()
      endforeach()
    endforeach()
    list(APPEND below ${target})
  endforeach()
endfunction()

set(VOSKA_ROOM_TARGETS "")
foreach(room IN LISTS VOSKA_ROOMS)
  voska_room_target(${room} target)
  list(APPEND VOSKA_ROOM_TARGETS ${target})
endforeach()
