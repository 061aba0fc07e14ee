# Cross-building the Windows programs (64-bit) with Debian's mingw-w64, POSIX thread model.
# Every program is linked statically against libstdc++, libgcc and winpthread, so it needs no
# DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(tovalen_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${tovalen_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tovalen_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${tovalen_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${tovalen_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
