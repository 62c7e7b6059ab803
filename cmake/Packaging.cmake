# Installation and the Debian package.
#
# `cmake --install` (or `make install`) puts the demo under
# CMAKE_INSTALL_PREFIX, honouring DESTDIR for staging: the executable in
# bin/, data.pak in share/yulemark/, the menu entry, the icon at three sizes,
# the manual page and the package's copyright and changelog. CPack builds a
# Debian package of the same files under /usr, its Depends computed from the
# libraries the executable links (dpkg-shlibdeps).
#
# CMake's install_manifest.txt leaves DESTDIR out and is rewritten by every
# install from the tree, CPack's included, so `make install` keeps its own
# record of the files it wrote for `make uninstall` (cmake/installed_files.sh).
#
# Installing and packaging take what the build made and never build it
# again themselves, so that packaging from a configured tree does not compile
# every test first; the top-level Makefile builds the installed targets before
# it installs or packages.
include(GNUInstallDirs)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(YULEMARK_INSTALLED_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/yulemark)
file(RELATIVE_PATH YULEMARK_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${YULEMARK_INSTALLED_DATA_DIR})

# The demo looks for data.pak in its installation's data folder too, reached
# from the executable's folder through YULEMARK_DATA_FROM_BIN. Only the file
# that searches includes this header, so a new prefix rebuilds just it.
configure_file(${PROJECT_SOURCE_DIR}/program/InstalledData.h.in ${CMAKE_BINARY_DIR}/generated/program/InstalledData.h @ONLY)
target_include_directories(program PUBLIC ${CMAKE_BINARY_DIR}/generated)

set(YULEMARK_ICON_SIZES 48 128 256)
set(DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
set(DIST_BUILD_DIR ${CMAKE_BINARY_DIR}/dist)

# The icon, painted by the picture tools.
set(ICON_FILES "")
foreach(size ${YULEMARK_ICON_SIZES})
  list(APPEND ICON_FILES ${DIST_BUILD_DIR}/yulemark-${size}.png)
endforeach()
add_custom_command(OUTPUT ${ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_BUILD_DIR}
  COMMAND makeicons ${DIST_BUILD_DIR} ${YULEMARK_ICON_SIZES}
  DEPENDS makeicons
  COMMENT "Painting the desktop icon")

# The manual page and the changelog carry the version; both are compressed
# the way Debian keeps them (-n: no name or time stamp in the file, so the
# same sources give the same bytes).
configure_file(${DIST_DIR}/yulemark.6.in ${DIST_BUILD_DIR}/yulemark.6 @ONLY)
configure_file(${DIST_DIR}/changelog.in ${DIST_BUILD_DIR}/changelog @ONLY)
foreach(page yulemark.6 changelog)
  add_custom_command(OUTPUT ${DIST_BUILD_DIR}/${page}.gz
    COMMAND gzip -9 -n -f -k ${DIST_BUILD_DIR}/${page}
    DEPENDS ${DIST_BUILD_DIR}/${page}
    COMMENT "Compressing ${page}")
endforeach()
add_custom_target(dist_files ALL DEPENDS ${ICON_FILES} ${DIST_BUILD_DIR}/yulemark.6.gz ${DIST_BUILD_DIR}/changelog.gz)

install(TARGETS yulemark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/data.pak DESTINATION ${CMAKE_INSTALL_DATADIR}/yulemark)
install(FILES ${DIST_DIR}/yulemark.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${YULEMARK_ICON_SIZES})
  install(FILES ${DIST_BUILD_DIR}/yulemark-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME yulemark.png)
endforeach()
install(FILES ${DIST_BUILD_DIR}/yulemark.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${DIST_DIR}/copyright ${DIST_BUILD_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yulemark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ostrel <yulemark@ostrel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time Christmas demo with snow, scenes and carols")
set(CPACK_PACKAGE_DESCRIPTION
  "A demo in the demoscene sense by the fictional group Ostrel: four scenes
drawn frame by frame in time with a tracker module of public-domain carols,
with snow falling over everything and soft wipes between the scenes.
Escape ends it; it can also write itself to a video file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian keeps the section "games" for programs installed in /usr/games; the
# demo installs into bin/ like any other program.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps names libSDL-1.2.so.0 by its classic package,
# libsdl1.2debian, and on a machine without it apt would install that rather
# than sdl12-compat, which the demo is built and tested against (its scaling
# and window settings among them). The compat package provides the classic
# name, so asking for it by name as well settles the choice.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl1.2-compat-shim")
include(CPack)
