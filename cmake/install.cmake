# Installing KELMOR: the program and its manual pages, in English and in
# Spanish (the language of the program's dialogue).
#
#   cmake --install <build> --prefix <prefix>
#
# puts <prefix>/bin/kelmor, <prefix>/share/man/man1/kelmor.1 and
# <prefix>/share/man/es/man1/kelmor.1 in place.

include(GNUInstallDirs)

# A fully static program, for old or rescue machines that lack a fitting C
# library. It is the same program: the same code and the same platform layer,
# linked with -static. It needs only the C library's static archive (Debian
# libc6-dev), which every build machine with a C++ compiler has. The
# option KELMOR_STATIC is declared in the top CMakeLists.txt.

if(KELMOR_STATIC)
  add_executable(kelmor-static)
  target_link_libraries(kelmor-static PRIVATE kelmor_program)
  set_property(TARGET kelmor-static PROPERTY INTERPROCEDURAL_OPTIMIZATION ${KELMOR_LINK_TIME_OPTIMIZATION})
  target_link_options(kelmor-static PRIVATE -static)
endif()

install(TARGETS kelmor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/man/kelmor.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/man/es/kelmor.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/es/man1 COMPONENT program)
