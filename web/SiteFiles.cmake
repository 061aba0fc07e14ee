# Makes the site from the page's files once every one of them is in place:
# cmake -DPAGE=FOLDER -DSITE=FOLDER -DNAMES=FILE -DWORKER=sw.js -DMODULES=main.js,game.js,... \
#       -P SiteFiles.cmake
#
# PAGE holds the build's files under their own names (main.js, tovalen.wasm, Levels/...). SITE
# gets each of them under a name that holds a hash of its content (main.0123456789ab.js), and
# every file that names another (an import, a fetch, the checker's worker, a program's
# WebAssembly) names it so: a page that started on one build can only ever be given that build's
# files, whatever is deployed meanwhile. A file's hash is taken once the names in it are written,
# so a change to a file changes the name of every file that leads to it. Only three files keep
# their names, and are replaced by each build: index.html (the address the page is opened at),
# sw.js (the service worker, which the browser looks for under one address) and
# manifest.webmanifest (which the browser looks at again under its own address).
#
# - index.html: the preload of tovalen.wasm gains those of the modules the first box waits for,
#   so that they come in side by side from the page's first bytes rather than each module once
#   its importer has been read; the tiles are never fetched for the game (its program holds
#   them, see BuiltInTiles.cmake), and levels.json is not preloaded: the page asks for it once
#   the first box is up; and the build's name, which the page tells its worker;
# - sw.js: the service worker, with every file of the build and the SHA-256 of its content, and
#   a build name taken from their contents and its own, so that any change to any file
#   (including files added later to the site) gives a new name and an update that replaces the
#   kept copy whole, and a file the server answers with other content is refused;
# - NAMES: the build's name and each file's name in the site, read by the tests and the
#   measuring scripts, and by the next build: SITE keeps the files of this build and of the one
#   before (a page opened before the last deploy still finds its files), and no older ones.

cmake_minimum_required(VERSION 3.21)

# The files whose names stay, and the types of file that may name others.
set(kept_names index.html sw.js manifest.webmanifest)
set(naming_types .js .css .html .json .webmanifest)

file(GLOB_RECURSE files RELATIVE ${PAGE} ${PAGE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)

# index.html with the preloads, before any name in it is written.
file(READ ${PAGE}/index.html page)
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

# The text of a file that may name others, as the build gave it.
function(read_text path out)
  if(path STREQUAL "index.html")
    set(${out} "${page}" PARENT_SCOPE)
  else()
    file(READ ${PAGE}/${path} text)
    set(${out} "${text}" PARENT_SCOPE)
  endif()
endfunction()

function(names_another path out)
  get_filename_component(type ${path} LAST_EXT)
  if(type IN_LIST naming_types)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# What each file names: another file of the build in quotes, as it is ("tovalen.wasm",
# 'Levels/01.txt') or beside the file ("./game.js"). Every file but those that keep their names
# gets its site name once all it names have theirs; a loop of names cannot be built.
set(unnamed "")
foreach(path ${files})
  set(named_${path} "")
  names_another(${path} naming)
  if(naming)
    read_text(${path} text)
    foreach(other ${files})
      if(NOT other STREQUAL path AND NOT other IN_LIST kept_names)
        foreach(quote "\"" "'")
          foreach(form "${other}" "./${other}")
            string(FIND "${text}" "${quote}${form}${quote}" at)
            if(at GREATER_EQUAL 0 AND NOT other IN_LIST named_${path})
              list(APPEND named_${path} ${other})
            endif()
          endforeach()
        endforeach()
      endif()
    endforeach()
  endif()
  list(APPEND unnamed ${path})
endforeach()

# The text of a file with the site names of the files it names written in.
function(with_site_names path out)
  read_text(${path} text)
  foreach(other ${named_${path}})
    foreach(quote "\"" "'")
      foreach(beside "" "./")
        string(REPLACE "${quote}${beside}${other}${quote}" "${quote}${beside}${site_${other}}${quote}"
               text "${text}")
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(written "")
while(unnamed)
  set(left "")
  foreach(path ${unnamed})
    set(ready TRUE)
    foreach(other ${named_${path}})
      if(NOT DEFINED site_${other})
        set(ready FALSE)
      endif()
    endforeach()
    if(NOT ready)
      list(APPEND left ${path})
      continue()
    endif()
    if(named_${path})
      with_site_names(${path} text_${path})
      string(SHA256 hash_${path} "${text_${path}}")
    else()
      file(SHA256 ${PAGE}/${path} hash_${path})
    endif()
    if(path IN_LIST kept_names)
      set(site_${path} ${path})
    else()
      string(SUBSTRING ${hash_${path}} 0 12 short)
      string(REGEX REPLACE "(\\.[^./]*)$" ".${short}\\1" site_${path} "${path}")
    endif()
    list(APPEND written ${path})
  endforeach()
  if(left STREQUAL unnamed)
    message(FATAL_ERROR "These files name each other in a loop: ${left}")
  endif()
  set(unnamed "${left}")
endwhile()

# The build's name comes from every file but index.html by its hash, index.html as it is before
# the name is written into it, and the worker's own text; then index.html gets the name (the page
# tells its worker which build it runs), and the worker gets every file with its hash.
set(hashes "")
foreach(path ${files})
  if(NOT path STREQUAL "index.html")
    string(APPEND hashes "${site_${path}} ${hash_${path}}\n")
  endif()
endforeach()
file(READ ${WORKER} worker)
string(SHA256 build "${hashes}${text_index.html}${worker}")
string(SUBSTRING ${build} 0 16 build)

set(build_line [[<meta name="tovalen-build" content="">]])
string(FIND "${text_index.html}" "${build_line}" at)
if(at LESS 0)
  message(FATAL_ERROR "index.html lacks the line ${build_line}")
endif()
string(REPLACE "${build_line}" "<meta name=\"tovalen-build\" content=\"${build}\">"
       text_index.html "${text_index.html}")
string(SHA256 hash_index.html "${text_index.html}")

# The files of the build before, kept beside this one's; a build made again without a change
# keeps the same build before.
set(before_build "")
set(before_files "")
if(EXISTS ${NAMES})
  file(READ ${NAMES} earlier)
  string(JSON earlier_build GET "${earlier}" build)
  if(earlier_build STREQUAL build)
    string(JSON before_files GET "${earlier}" before)
  else()
    string(JSON before_files GET "${earlier}" files)
  endif()
endif()

# The hashed files first, the three named ones last: the site is never left naming a file that
# is not there yet.
file(MAKE_DIRECTORY ${SITE})
set(listed "")
set(names_json "")
set(kept_now "")
foreach(path ${files})
  set(target ${SITE}/${site_${path}})
  if(DEFINED text_${path})
    if(NOT path IN_LIST kept_names)
      get_filename_component(folder ${target} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(WRITE ${target} "${text_${path}}")
    endif()
  elseif(NOT path IN_LIST kept_names)
    get_filename_component(folder ${target} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${PAGE}/${path} ${target})
  endif()
  if(NOT listed STREQUAL "")
    string(APPEND listed ",\n  ")
    string(APPEND names_json ",\n    ")
  endif()
  string(APPEND listed "[\"${site_${path}}\", \"${hash_${path}}\"]")
  string(APPEND names_json "\"${path}\": \"${site_${path}}\"")
  list(APPEND kept_now ${site_${path}})
endforeach()
foreach(path ${kept_names})
  if(path STREQUAL "sw.js")
    continue()
  endif()
  if(DEFINED text_${path})
    file(WRITE ${SITE}/${path} "${text_${path}}")
  else()
    file(COPY_FILE ${PAGE}/${path} ${SITE}/${path})
  endif()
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

# Every file of the site but this build's and the one before's goes.
set(before_list "")
if(NOT before_files STREQUAL "")
  string(JSON count LENGTH "${before_files}")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(at RANGE ${last})
      string(JSON member MEMBER "${before_files}" ${at})
      string(JSON name GET "${before_files}" ${member})
      list(APPEND before_list ${name})
    endforeach()
  endif()
endif()
file(GLOB_RECURSE present RELATIVE ${SITE} ${SITE}/*)
foreach(path ${present})
  if(NOT path IN_LIST kept_now AND NOT path IN_LIST before_list AND NOT path STREQUAL "sw.js")
    file(REMOVE ${SITE}/${path})
  endif()
endforeach()

if(before_files STREQUAL "")
  set(before_files "{}")
endif()
file(WRITE ${NAMES} "{\n  \"build\": \"${build}\",\n  \"files\": {\n    ${names_json}\n  },\n  \"before\": ${before_files}\n}\n")
