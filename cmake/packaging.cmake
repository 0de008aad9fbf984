# A Debian package of KELMOR: what the "program" component installs (the
# program and its manual pages), compressed where Debian wants it so, with the
# package's own changelog, copyright file and lintian overrides.
#
#   cpack -G DEB --config <build>/CPackConfig.cmake
#
# writes kelmor_<version>_<arch>.deb into the build directory, and works in
# the build directory only (-B <dir> puts both elsewhere), so that running it
# from the source tree leaves nothing there.

set(CPACK_PACKAGE_NAME "kelmor")
set(CPACK_PACKAGE_VENDOR "KELMOR")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "diode matrix settings of a YAESU FTC-2640 transceiver for a frequency")
set(CPACK_PACKAGE_DESCRIPTION
    "KELMOR tells a radio amateur which of the 16 diodes of a YAESU FTC-2640\n\
transceiver to open for a wanted transmit or receive frequency. The\n\
dialogue is in Spanish; manual pages in English and Spanish.\n\
kelmor-plan does the same for whole channel plans: repeater bands, CHIRP\n\
channel files, decoding a board, as text, CSV, JSON, a printable SVG\n\
sheet or PDF pages; kelmor.html is the same in a web page that works offline.")
set(CPACK_PACKAGE_CONTACT "KELMOR maintainers <kelmor@example.org>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "kelmor")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_STRIP_FILES ON)
# Only the program's own files and the package's documents, nothing that
# another part of the build installs.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};program;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
# Manual pages and changelogs compressed, executables without the compiler's
# notes: cmake/debian_staging.cmake, on the staged files.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/debian_staging.cmake")
set(CPACK_KELMOR_OBJCOPY "${CMAKE_OBJCOPY}")

# The package's documents, in the package only (a plain cmake --install
# leaves them out): the changelog, the copyright file in Debian's
# machine-readable format with the licence text of LICENSE, and the overrides
# of lintian's checks that do not apply.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" KELMOR_LICENSE_TEXT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
string(FIND "${KELMOR_LICENSE_TEXT}" "Permission is hereby granted" terms_start)
if(terms_start EQUAL -1)
  message(FATAL_ERROR "LICENSE does not hold the MIT licence's terms")
endif()
string(SUBSTRING "${KELMOR_LICENSE_TEXT}" ${terms_start} -1 KELMOR_LICENSE_TEXT)
string(STRIP "${KELMOR_LICENSE_TEXT}" KELMOR_LICENSE_TEXT)
# In the copyright file every line of the text begins with a blank, and an
# empty line is written as a lone point.
string(REPLACE "\n\n" "\n.\n" KELMOR_LICENSE_TEXT "${KELMOR_LICENSE_TEXT}")
string(REPLACE "\n" "\n " KELMOR_LICENSE_TEXT " ${KELMOR_LICENSE_TEXT}")
configure_file(packaging/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
install(FILES packaging/debian/changelog ${CMAKE_BINARY_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME}
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KELMOR maintainers <kelmor@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION "hamradio")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/kelmor")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependency on the C library is worked out from the program itself.
find_program(KELMOR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KELMOR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

include(CPack)
