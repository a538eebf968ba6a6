# 64-bit Windows: scripts/build-cross.sh windows. Debian's mingw-w64 compiler in its -posix
# variant (the win32 one has no std::thread), zlib from libz-mingw-w64-dev, and SDL2, libpng,
# pugixml and zstd that the script builds from Debian's sources into VESTREL_WINDOWS_LIBRARIES
# (one prefix per library). What the build runs of its programs, and the tests, run under wine
# (cmake/wine.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VESTREL_CROSS_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VESTREL_CROSS_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VESTREL_CROSS_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VESTREL_CROSS_TRIPLET}-windres)
# Headers and libraries of the target only: the compiler's own folder and the libraries built
# for it; programs (pkg-config, sh) are this machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${VESTREL_CROSS_TRIPLET} ${VESTREL_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only, so the programs need no DLL beside them: zlib's static archive (its
# package has libz.dll.a too), and the C and C++ runtimes and winpthread in each program.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The libraries' pkg-config files (SDL2's), and no file of this machine's.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VESTREL_WINDOWS_LIBRARIES)
set(VESTREL_PKG_CONFIG_PATH /usr/${VESTREL_CROSS_TRIPLET}/lib/pkgconfig)
foreach(prefix IN LISTS VESTREL_WINDOWS_LIBRARIES)
  string(APPEND VESTREL_PKG_CONFIG_PATH ":${prefix}/lib/pkgconfig:${prefix}/share/pkgconfig")
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} ${VESTREL_PKG_CONFIG_PATH})
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine.sh)
