# Writes OUTPUT, the page's built-in tiles for web/BuiltInTiles.cpp to include: for each tile of
# render/Tiles.def its path in the game's files and its bytes, so that the page's program has
# its tiles the moment it starts instead of waiting for them to be fetched.
#
#   cmake -DOUTPUT=FILE -P web/BuiltInTiles.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/Tiles.cmake)
set(text "// Made by web/BuiltInTiles.cmake from render/Tiles.def and the tiles; not to be edited.\n")
set(entries "")
set(number 0)
foreach(file ${TOVALEN_TILE_FILES})
  file(RELATIVE_PATH path ${tovalen_tile_source} ${file})
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "constexpr std::uint8_t kTile${number}[] = {${bytes}};\n")
  string(APPEND entries "    {\"/${path}\", kTile${number}},\n")
  math(EXPR number "${number} + 1")
endforeach()
string(APPEND text "constexpr BuiltInFile kBuiltInTiles[] = {\n${entries}};\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
