# A Debian package of KELMOR: the program and its two manual pages.
#
#   cpack -G DEB --config <build>/CPackConfig.cmake
#
# writes kelmor_<version>_<arch>.deb into the current directory.

set(CPACK_PACKAGE_NAME "kelmor")
set(CPACK_PACKAGE_VENDOR "KELMOR")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "diode matrix settings of a YAESU FTC-2640 transceiver for a frequency")
set(CPACK_PACKAGE_DESCRIPTION
    "KELMOR tells a radio amateur which of the 16 diodes of a YAESU FTC-2640\n\
transceiver to open for a wanted transmit or receive frequency. The\n\
dialogue is in Spanish; manual pages in English and Spanish.")
set(CPACK_PACKAGE_CONTACT "KELMOR maintainers <kelmor@example.org>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "kelmor")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
# Only the program's own files, nothing that another part of the build installs.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};program;/")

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
