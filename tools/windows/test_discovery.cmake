# Read by tests/CMakeLists.txt after include(GoogleTest) in the Windows build.
# Listing a test program's tests starts wine, which takes seconds where a
# Linux program takes milliseconds, more on a busy machine or while the
# build's wine prefix is still being made: every list is given two minutes.
# It comes after the caller's arguments, so it wins over a DISCOVERY_TIMEOUT
# of the caller's own.
function(gtest_discover_tests target)
  _gtest_discover_tests(${target} ${ARGN} DISCOVERY_TIMEOUT 120)
endfunction()
