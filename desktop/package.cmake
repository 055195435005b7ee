# The Debian package: cpack -G DEB in the build folder makes
# vavedodov_<version>_<arch>.deb, installed to /usr.
set(CPACK_PACKAGE_NAME vavedodov)
set(CPACK_PACKAGE_VENDOR "tým Vavedodov")
set(CPACK_PACKAGE_CONTACT "tým Vavedodov <hra@vavedodov.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vavedodov.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding fifteen-tile puzzle on a photograph")
set(CPACK_PACKAGE_DESCRIPTION
  "Pick a picture from your list; it is laid over a board of four by four\n\
tiles, the bottom-right tile is taken away and the board is shuffled.\n\
Restore the picture by clicking the tiles beside the empty slot. Moves are\n\
counted, and the game tells you when the picture is whole again.\n\
.\n\
A short settings file names the list of pictures and the window's colours;\n\
files written on Windows are read as they are. A demo folder of six\n\
pictures comes with the game. All texts of the game are Czech.")
# Debian's layout and stripping, done on the staged files.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/deb_layout.cmake)
set(CPACK_VAVEDODOV_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_VAVEDODOV_DESKTOP_FILE ${CMAKE_INSTALL_DATADIR}/applications/${VAVEDODOV_ID}.desktop)
set(CPACK_VAVEDODOV_STRIP ${CMAKE_STRIP})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries that dpkg-shlibdeps finds: the font the windows are
# laid out for; recommended, the picture formats beyond Qt's own, and Qt's
# Wayland platform. Without that platform the game still starts on a Wayland
# desktop, through XWayland (Qt falls back to X11), but there a scaled output
# enlarges a picture drawn at scale 1, and the game's windows are X11's: the
# platform is what a Wayland player wants, not what the game needs to run.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_GENERATOR DEB)
include(CPack)
