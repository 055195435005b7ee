# The Windows build's settings, read by the top CMakeLists.txt before anything
# else is set up.

# A Windows install is one folder: the program, the DLLs it needs and the
# demo side by side, as the zip unpacks and as the installer lays it out.
set(CMAKE_INSTALL_BINDIR "." CACHE PATH "Programs, relative to the install folder")

# Built on Linux, the programs run under wine: the tests through CTest, and
# the test lists, which gtest_discover_tests reads while building. One script
# of this build folder runs them, in a wine prefix of the build's own, with
# the Qt and compiler DLLs on wine's PATH (see wine_run.sh.in).
if(CMAKE_CROSSCOMPILING)
  set(VAVEDODOV_WINE_RUN "${CMAKE_BINARY_DIR}/wine_run.sh")
  set(VAVEDODOV_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
      "The wine prefix that the tests of this build run in; made on first use")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VAVEDODOV_WINE_RUN}")
endif()

# The compiler's runtime DLLs, which every program of this build needs beside
# it: the C++ library, the unwinder and the threads of the posix flavour.
set(VAVEDODOV_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "the compiler has no ${dll}")
  endif()
  cmake_path(NORMAL_PATH found)
  list(APPEND VAVEDODOV_RUNTIME_DLLS "${found}")
endforeach()

# wine_path(OUT PATH): the Windows path of a path of this machine, on the
# drive Z: that wine gives to its root.
function(wine_path out path)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# Writes the script that runs this build's programs under wine, once Qt has
# been found: at the end of the top CMakeLists.txt.
function(vavedodov_write_wine_run)
  get_target_property(core Qt6::Core LOCATION)
  cmake_path(GET core PARENT_PATH qt_bin)
  set(dirs "${qt_bin}")
  foreach(dll IN LISTS VAVEDODOV_RUNTIME_DLLS)
    cmake_path(GET dll PARENT_PATH dir)
    list(APPEND dirs "${dir}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(wine_path)
  foreach(dir IN LISTS dirs)
    wine_path(dir "${dir}")
    list(APPEND wine_path "${dir}")
  endforeach()
  # The font of the program's texts, as on Linux, for the offscreen platform.
  wine_path(wine_font_dir /usr/share/fonts/truetype/liberation2)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine_run.sh.in ${VAVEDODOV_WINE_RUN} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endfunction()
if(CMAKE_CROSSCOMPILING)
  cmake_language(DEFER CALL vavedodov_write_wine_run)
endif()

# The program's icon, version and manifest (desktop/windows/vavedodov.rc.in).
enable_language(RC)
