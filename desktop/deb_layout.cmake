# Run by cpack between installing into its staging folder and packing
# (CPACK_PRE_BUILD_SCRIPTS). For the Debian package only:
# - Debian keeps the programs of games in /usr/games (Policy 11.11): the
#   program moves there from the install tree's bin/, and the menu entry's
#   Exec follows it;
# - the program is stripped as Debian's own tools strip it, without the
#   .comment and .note sections;
# - a lintian override says that the demo's list file is data, not documentation.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(from "${usr}/${CPACK_VAVEDODOV_BINDIR}/vavedodov")
set(to "${usr}/games/vavedodov")

file(MAKE_DIRECTORY "${usr}/games")
file(RENAME "${from}" "${to}")
file(GLOB left "${usr}/${CPACK_VAVEDODOV_BINDIR}/*")
if(NOT left)
  file(REMOVE_RECURSE "${usr}/${CPACK_VAVEDODOV_BINDIR}")
endif()
execute_process(COMMAND "${CPACK_VAVEDODOV_STRIP}" --remove-section=.comment --remove-section=.note "${to}"
                COMMAND_ERROR_IS_FATAL ANY)

set(entry "${usr}/${CPACK_VAVEDODOV_DESKTOP_FILE}")
file(READ "${entry}" text)
string(REPLACE "\nExec=${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_VAVEDODOV_BINDIR}/vavedodov "
               "\nExec=${CPACK_PACKAGING_INSTALL_PREFIX}/games/vavedodov " moved "${text}")
if(moved STREQUAL text)
  message(FATAL_ERROR "${entry}: no Exec line of the installed program to move")
endif()
file(WRITE "${entry}" "${moved}")

file(WRITE "${usr}/share/lintian/overrides/vavedodov"
  "# The list of the demo's pictures, read by the game.\n"
  "vavedodov: package-contains-documentation-outside-usr-share-doc [usr/share/vavedodov/demo/seznam.txt]\n")
