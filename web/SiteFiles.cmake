# Finishes the site once every file is in place:
# cmake -DSITE=FOLDER -DWORKER=sw.js -DMODULES=main.js,game.js,... -P SiteFiles.cmake
#
# - index.html: the preload of tovalen.wasm gains those of the other files the page fetches
#   first (levels.json and every tile under Images/) and of the page's modules, so that all come
#   in side by side from the page's first bytes rather than each module once its importer has
#   been read;
# - sw.js: the service worker, with the list of the site's files and a build name taken from
#   their contents and its own, so that any change to any file (including files added later to
#   the site) gives a new name and an update that replaces the kept copy whole.

file(GLOB_RECURSE tiles RELATIVE ${SITE} ${SITE}/Images/*)
list(SORT tiles)
set(wasm_preload [[<link rel="preload" href="tovalen.wasm" as="fetch" crossorigin="anonymous">]])
set(preloads "${wasm_preload}")
foreach(path levels.json ${tiles})
  string(APPEND preloads "\n<link rel=\"preload\" href=\"${path}\" as=\"fetch\" crossorigin=\"anonymous\">")
endforeach()
string(REPLACE "," ";" modules "${MODULES}")
foreach(path ${modules})
  string(APPEND preloads "\n<link rel=\"modulepreload\" href=\"${path}\">")
endforeach()
file(READ ${SITE}/index.html page)
string(FIND "${page}" "${wasm_preload}" at)
if(at LESS 0)
  message(FATAL_ERROR "index.html lacks the line ${wasm_preload}")
endif()
string(REPLACE "${wasm_preload}" "${preloads}" page "${page}")
file(WRITE ${SITE}/index.html "${page}")

file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(contents "")
set(listed "")
foreach(path ${files})
  file(SHA256 ${SITE}/${path} hash)
  string(APPEND contents "${path} ${hash}\n")
  if(NOT listed STREQUAL "")
    string(APPEND listed ", ")
  endif()
  string(APPEND listed "\"${path}\"")
endforeach()
file(READ ${WORKER} worker)
string(SHA256 build "${contents}${worker}")
string(SUBSTRING ${build} 0 16 build)

foreach(line [[const kBuild = "";]] [[const kSiteFiles = [];]])
  string(FIND "${worker}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${WORKER} lacks the line ${line}")
  endif()
endforeach()
string(REPLACE [[const kBuild = "";]] "const kBuild = \"${build}\";" worker "${worker}")
string(REPLACE [[const kSiteFiles = [];]] "const kSiteFiles = [${listed}];" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
