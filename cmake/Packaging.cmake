# A Debian package of the installed tree: cpack -G DEB --config build/CPackConfig.cmake
# (run from the build folder), or `cmake --build build --target package`.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "schoolday")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The School Day developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school day of twelve short activities for young children")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The School Day developers <maintainers@schoolday.example>")
# The summary above is the synopsis; this is the long text.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tidying the classroom, a clock and drawing lesson, the music room, puzzles,
the cafeteria, dressing up, the bus wash, a hidden-object search, an exam of
sums, the laboratory, basketball and football, played by tapping and
dragging. Offline, no advertising, nothing to buy.")
# The libraries the program links, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Links and shared photos are handed to the desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, xdg-user-dirs")
# Only the program, its pack and its desktop files go in; not the kit or tests.
set(CPACK_STRIP_FILES ON)
include(CPack)
