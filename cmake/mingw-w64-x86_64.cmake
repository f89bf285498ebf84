# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads), used by
# tools/windows/build.sh for Quenda and for every library it builds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUENDA_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${QUENDA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUENDA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUENDA_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${QUENDA_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${QUENDA_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Libraries and packages only from the cross prefixes (the cache of built dependencies), programs
# from the build machine.
# QUENDA_WINDOWS_CACHE is the folder of the built libraries (tools/windows/common.sh).
set(CMAKE_FIND_ROOT_PATH /usr/${QUENDA_MINGW_TRIPLE} $ENV{QUENDA_WINDOWS_CACHE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
