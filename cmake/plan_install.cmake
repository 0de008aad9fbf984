# Installing kelmor-plan: the tool, its manual pages in English and Spanish
# and its bash completion, all in the "program" component that the .deb
# carries. (Its Spanish message catalogue is installed where it is built, in
# src/plan/CMakeLists.txt.)
#
#   cmake --install <build> --prefix <prefix>
#
# puts <prefix>/bin/kelmor-plan, <prefix>/share/man/man1/kelmor-plan.1,
# <prefix>/share/man/es/man1/kelmor-plan.1 and
# <prefix>/share/bash-completion/completions/kelmor-plan in place, and,
# where the build has -f pdf, the page renderer
# <prefix>/<libdir>/kelmor-plan/kelmor-plan-pdf.so, which the tool finds from
# its own place.

include(GNUInstallDirs)

install(TARGETS kelmor-plan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
if(TARGET kelmor-plan-pdf)
  # A module that is opened, not run: no execute bit, as Debian wants of
  # shared objects.
  install(TARGETS kelmor-plan-pdf LIBRARY DESTINATION ${KELMOR_PLAN_PDF_MODULE_DIR} COMPONENT program
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/man/kelmor-plan.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/man/es/kelmor-plan.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/es/man1 COMPONENT program)
# The format of the rig profiles.
install(FILES ${PROJECT_SOURCE_DIR}/man/kelmor-rig.5
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man5 COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/man/es/kelmor-rig.5
        DESTINATION ${CMAKE_INSTALL_MANDIR}/es/man5 COMPONENT program)
# Where bash-completion looks for the completion of a command by its name.
install(FILES ${PROJECT_SOURCE_DIR}/completions/kelmor-plan
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions COMPONENT program)
# The built-in rig profiles as files, for users to start their own from.
install(FILES ${KELMOR_RIG_PROFILES} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/kelmor/rigs COMPONENT program)
