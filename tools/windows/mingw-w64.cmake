# CMake toolchain file: cross-compile for 64-bit Windows with Debian's
# mingw-w64 (posix thread model). Used for Qt itself and for the game.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${MINGW_TRIPLET}-windres)

# Look for libraries and headers only in the target sysroot (and in any
# CMAKE_PREFIX_PATH such as the cross-built Qt), but run build programs
# from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
# With the ONLY modes below CMake re-roots every search prefix under the
# roots listed here, so prefixes given on the command line (the cross-built
# Qt) must be roots themselves to be searched as they are.
if(CMAKE_PREFIX_PATH)
    list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs (CTest, gtest_discover_tests) are run through wine. The game's
# project puts a script of its build folder in wine's place, which gives wine
# its prefix, the Qt and compiler DLLs' folders and the tests' settings
# (tools/windows/project.cmake, wine_run.sh.in). Wine does not hand QT_*
# variables to Windows programs; give them as WINEQT_* instead
# (WINEQT_QPA_PLATFORM=offscreen, ...). The programs need the mingw runtime
# DLLs beside them or on wine's PATH:
#   /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll, libgcc_s_seh-1.dll
#   /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll
if(EXISTS /usr/bin/wine)
    set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/wine)
endif()
