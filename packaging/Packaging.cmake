# The Debian package: `cpack -G DEB` in the build folder.
set(CRYPTARITHM_MAINTAINER "The Cryptarithm developers <cryptarithm@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cryptarithm)
set(CPACK_PACKAGE_VENDOR "The Cryptarithm developers")
set(CPACK_PACKAGE_CONTACT "${CRYPTARITHM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "solver of letter-arithmetic puzzles (cryptarithms)")
set(CPACK_PACKAGE_DESCRIPTION
"A window with three word fields and four operators: the program tries every
assignment of distinct digits to the letters (at most nine) and lists those
under which word1 op word2 = word3 holds, with no number starting with zero.
The search runs in short slices, so it can be watched, stopped and continued.
The interface is in Russian.

The console twin cryptarithm-solve prints the same transcript for one puzzle
or for a whole file of puzzles.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Library dependencies come from dpkg-shlibdeps; what the window loads by name
# at run time (its fonts, Qt's Russian texts for the standard buttons) is added.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
