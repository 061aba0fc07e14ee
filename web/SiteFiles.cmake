# Finishes the site once every file is in place:
# cmake -DSITE=FOLDER -DWORKER=sw.js -DMODULES=main.js,game.js,... -P SiteFiles.cmake
#
# - index.html: the preload of tovalen.wasm gains those of the modules the first box waits for,
#   so that they come in side by side from the page's first bytes rather than each module once
#   its importer has been read; the tiles are never fetched for the game (its program holds
#   them, see BuiltInTiles.cmake), and levels.json is not preloaded: the page asks for it once
#   the first box is up; and the build's name, which the page tells its worker;
# - sw.js: the service worker, with every file of the site and the SHA-256 of its content, and a
#   build name taken from their contents and its own, so that any change to any file (including
#   files added later to the site) gives a new name and an update that replaces the kept copy
#   whole, and a file the server answers with other content is refused.

file(READ ${SITE}/index.html page)
set(wasm_preload [[<link rel="preload" href="tovalen.wasm" as="fetch" crossorigin="anonymous">]])
set(preloads "${wasm_preload}")
string(REPLACE "," ";" modules "${MODULES}")
foreach(path ${modules})
  string(APPEND preloads "\n<link rel=\"modulepreload\" href=\"${path}\">")
endforeach()
string(FIND "${page}" "${wasm_preload}" at)
if(at LESS 0)
  message(FATAL_ERROR "index.html lacks the line ${wasm_preload}")
endif()
string(REPLACE "${wasm_preload}" "${preloads}" page "${page}")

# The build's name comes from every file but index.html by its hash, index.html as it is before
# the name is written into it, and the worker's own text; then index.html gets the name (the page
# tells its worker which build it runs), and the worker gets every file with its hash.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(hashes "")
foreach(path ${files})
  if(NOT path STREQUAL "index.html")
    file(SHA256 ${SITE}/${path} hash)
    string(APPEND hashes "${path} ${hash}\n")
  endif()
endforeach()
file(READ ${WORKER} worker)
string(SHA256 build "${hashes}${page}${worker}")
string(SUBSTRING ${build} 0 16 build)

set(build_line [[<meta name="tovalen-build" content="">]])
string(FIND "${page}" "${build_line}" at)
if(at LESS 0)
  message(FATAL_ERROR "index.html lacks the line ${build_line}")
endif()
string(REPLACE "${build_line}" "<meta name=\"tovalen-build\" content=\"${build}\">" page "${page}")
file(WRITE ${SITE}/index.html "${page}")

set(listed "")
foreach(path ${files})
  file(SHA256 ${SITE}/${path} hash)
  if(NOT listed STREQUAL "")
    string(APPEND listed ",\n  ")
  endif()
  string(APPEND listed "[\"${path}\", \"${hash}\"]")
endforeach()

foreach(line [[const kBuild = "";]] [[const kSiteFiles = [];]])
  string(FIND "${worker}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${WORKER} lacks the line ${line}")
  endif()
endforeach()
string(REPLACE [[const kBuild = "";]] "const kBuild = \"${build}\";" worker "${worker}")
string(REPLACE [[const kSiteFiles = [];]] "const kSiteFiles = [\n  ${listed}];" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
