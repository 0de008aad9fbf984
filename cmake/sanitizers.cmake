# Builds under the sanitizers, and the fuzz targets.
#
#   -DKELMOR_SANITIZE=ON  every target (program and tests) under
#                         AddressSanitizer + UndefinedBehaviorSanitizer; a
#                         finding ends the process with a failure.
#   -DKELMOR_FUZZ=ON      the libFuzzer targets of fuzz/ (Clang only).
#
# The options are declared in the top CMakeLists.txt, with KELMOR_STATIC,
# which is OFF whenever KELMOR_SANITIZE is ON.

if(KELMOR_SANITIZE)
  message(STATUS "KELMOR_SANITIZE: kelmor-static is left out (AddressSanitizer "
                 "cannot run in a fully static executable)")
  # The sanitizer run-time libraries are linked whole (Clang links them
  # statically), so -Wl,--as-needed on the program drops nothing they need.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(KELMOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KELMOR_FUZZ needs Clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # The fuzz targets take the program's sources from kelmor_core, which is
  # defined after this file: add them once the top directory is read.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${CMAKE_SOURCE_DIR}/fuzz/fuzz.cmake)
endif()
