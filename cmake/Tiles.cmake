# The table render/Tiles.def as CMake reads it, for the front ends that build the tiles into
# their programs: TOVALEN_TILE_INDICES and TOVALEN_TILE_FILES, two lists in the table's order,
# each tile's index and its file's path in the source tree. A change to the table configures
# again. A script (cmake -P) may include it too, for the lists alone.
get_filename_component(tovalen_tile_source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(STRINGS ${tovalen_tile_source}/render/Tiles.def tovalen_tile_lines REGEX "^TILE\\(")
set(TOVALEN_TILE_INDICES)
set(TOVALEN_TILE_FILES)
foreach(line IN LISTS tovalen_tile_lines)
  if(NOT line MATCHES "^TILE\\(([0-9]+), \"/([^\"]+)\"")
    message(FATAL_ERROR "render/Tiles.def: cannot read the line: ${line}")
  endif()
  list(APPEND TOVALEN_TILE_INDICES ${CMAKE_MATCH_1})
  list(APPEND TOVALEN_TILE_FILES ${tovalen_tile_source}/${CMAKE_MATCH_2})
endforeach()
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/render/Tiles.def)
endif()
