# GoogleTest for the Windows build, read by the top CMakeLists.txt in place of
# find_package(GTest): Debian's built library is for Linux, so it is built here
# from Debian's source of it (libgtest-dev), with the targets that
# find_package gives (GTest::gtest, GTest::gtest_main).
set(VAVEDODOV_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VAVEDODOV_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

