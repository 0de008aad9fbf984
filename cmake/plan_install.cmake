# Installing kelmor-plan: the tool, its manual pages in English and Spanish
# and its bash completion, all in the "program" component that the .deb
# carries. (Its Spanish message catalogue is installed where it is built, in
# src/plan/CMakeLists.txt.)
#
#   cmake --install <build> --prefix <prefix>
#
# puts <prefix>/bin/kelmor-plan, <prefix>/share/man/man1/kelmor-plan.1,
# <prefix>/share/man/es/man1/kelmor-plan.1 and
# <prefix>/share/bash-completion/completions/kelmor-plan in place.

include(GNUInstallDirs)

install(TARGETS kelmor-plan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/man/kelmor-plan.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/man/es/kelmor-plan.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/es/man1 COMPONENT program)
# Where bash-completion looks for the completion of a command by its name.
install(FILES ${PROJECT_SOURCE_DIR}/completions/kelmor-plan
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions COMPONENT program)
