# Makes the es_ES.UTF-8 locale for the tests of kelmor-plan in Spanish, once
# per test run, into LOCALES (their LOCPATH): no root and no system locale
# needed. Where localedef or the locale's sources are missing it makes
# nothing and only says so: each test that needs the locale then skips or
# fails by the rule of tests/support/tools.h.
#
#   cmake -DLOCALES=<folder> -P make_spanish_locale.cmake
if(NOT LOCALES)
  message(FATAL_ERROR "make_spanish_locale.cmake: LOCALES is not set")
endif()
# Made afresh each run: a locale left by an earlier run, perhaps of another
# C library, is never used.
file(REMOVE_RECURSE "${LOCALES}/es_ES.UTF-8")
file(MAKE_DIRECTORY "${LOCALES}")
find_program(localedef localedef NO_CACHE)
if(NOT localedef)
  message("es_ES.UTF-8 not made: localedef is not installed (Debian package libc-bin)")
  return()
endif()
if(NOT EXISTS /usr/share/i18n/locales/es_ES)
  message("es_ES.UTF-8 not made: the sources of the locale are not installed (Debian package locales)")
  return()
endif()
execute_process(COMMAND ${localedef} -i es_ES -f UTF-8 ${LOCALES}/es_ES.UTF-8
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
# localedef ends with status 1 after a mere warning; the locale is made all
# the same.
if(NOT EXISTS ${LOCALES}/es_ES.UTF-8/LC_CTYPE)
  message(FATAL_ERROR "localedef made no es_ES.UTF-8 (status ${status}):\n${output}")
endif()
message("es_ES.UTF-8 made in ${LOCALES}")
