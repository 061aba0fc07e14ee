# Finishes the site once every file is in place:
# cmake -DSITE=FOLDER -DWORKER=sw.js -DMODULES=main.js,game.js,... -P SiteFiles.cmake
#
# - index.html: the preload of tovalen.wasm gains those of the page's modules, and the style
#   those of the other files the page fetches first (levels.json and every tile under Images/),
#   so that all come in side by side from the page's first bytes rather than each module once
#   its importer has been read, the program and the modules first; and the build's name, which
#   the page tells its worker;
# - sw.js: the service worker, with every file of the site and the SHA-256 of its content, and a
#   build name taken from their contents and its own, so that any change to any file (including
#   files added later to the site) gives a new name and an update that replaces the kept copy
#   whole, and a file the server answers with other content is refused.

file(GLOB_RECURSE tiles RELATIVE ${SITE} ${SITE}/Images/*)
list(SORT tiles)
file(READ ${SITE}/index.html page)
# Before the style: the program and the page's modules, which everything before the first box
# waits for, so that they take the browser's first connections.
set(wasm_preload [[<link rel="preload" href="tovalen.wasm" as="fetch" crossorigin="anonymous">]])
set(preloads "${wasm_preload}")
string(REPLACE "," ";" modules "${MODULES}")
foreach(path ${modules})
  string(APPEND preloads "\n<link rel=\"modulepreload\" href=\"${path}\">")
endforeach()
# After the style: the files the game reads only once its start-up questions are answered.
set(style [[<link rel="stylesheet" href="style.css">]])
set(later "${style}")
foreach(path levels.json ${tiles})
  string(APPEND later "\n<link rel=\"preload\" href=\"${path}\" as=\"fetch\" crossorigin=\"anonymous\">")
endforeach()
foreach(line "${wasm_preload}" "${style}")
  string(FIND "${page}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "index.html lacks the line ${line}")
  endif()
endforeach()
string(REPLACE "${wasm_preload}" "${preloads}" page "${page}")
string(REPLACE "${style}" "${later}" page "${page}")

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
