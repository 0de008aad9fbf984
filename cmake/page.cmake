# The page kelmor.html: kelmor-plan compiled to WebAssembly (src/web, with
# cmake/wasm32-wasi.cmake) and put with the page's own files (web/) into one
# self-contained file. Built with everything else when the wasm tool chain is
# installed; without it the build says it left the page out.
#
# The module is an external project: a tool chain file decides the compiler
# of a whole configure, and the module's compiler, flags and libraries share
# nothing with the host's (no sanitizers, no link-time optimization, another
# C library). The page itself is put together in this build by a CMake
# script. Only the default target builds either, so `--target kelmor` does
# not wait for them.

include(ExternalProject)

set(KELMOR_PAGE_TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake)
set(KELMOR_PAGE ${PROJECT_BINARY_DIR}/kelmor.html)
# The module's memory at its start, in pages of 64 KiB: its stack of 512 KiB
# and its data (under 128 KiB, the built-in rig profiles' files among it; the
# link fails if it ever outgrows this). The
# heap lies beyond, in memory the module grows as the tool asks for it, up to
# the ceiling the page sets.
set(KELMOR_PAGE_MEMORY_PAGES 10)
# How far the page lets the module's memory grow, in pages: 256 MiB. The
# module is linked with it as its maximum, and the page grows it no further.
set(KELMOR_PAGE_MEMORY_CEILING_PAGES 4096)

# The tool chain is tried once by building a small program with it; a
# success is kept, a failure is tried again at the next configure (the
# packages may have been installed since).
if(NOT KELMOR_PAGE_TOOLCHAIN_WORKS)
  set(probe_dir ${PROJECT_BINARY_DIR}/wasm-probe)
  file(REMOVE_RECURSE ${probe_dir})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR}/cmake/wasm_probe -B ${probe_dir}
            -DCMAKE_TOOLCHAIN_FILE=${KELMOR_PAGE_TOOLCHAIN}
    RESULT_VARIABLE configured OUTPUT_QUIET ERROR_QUIET)
  set(built 1)
  if(configured EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${probe_dir}
                    RESULT_VARIABLE built OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(configured EQUAL 0 AND built EQUAL 0)
    set(KELMOR_PAGE_TOOLCHAIN_WORKS ON CACHE INTERNAL "The wasm32-wasi tool chain builds C++")
  endif()
endif()
find_program(KELMOR_BASE64 base64)
# The module goes into the page gzip-compressed; the page unpacks it with the
# browser's own DecompressionStream.
find_program(KELMOR_GZIP gzip)

set(KELMOR_PAGE_BUILT OFF)
if(NOT KELMOR_PAGE_TOOLCHAIN_WORKS)
  message(STATUS "The page kelmor.html is skipped: no wasm32-wasi tool chain (Debian packages clang, "
                 "lld, wasi-libc, libc++-14-dev-wasm32, libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32)")
elseif(NOT KELMOR_PLAN_CATALOGUE)
  message(STATUS "The page kelmor.html is skipped: it carries the Spanish catalogue, and msgfmt "
                 "(package gettext) is missing")
elseif(NOT KELMOR_BASE64)
  message(STATUS "The page kelmor.html is skipped: base64 (package coreutils) is missing")
elseif(NOT KELMOR_GZIP)
  message(STATUS "The page kelmor.html is skipped: gzip (package gzip) is missing")
else()
  set(KELMOR_PAGE_BUILT ON)
endif()

if(KELMOR_PAGE_BUILT)
  # kelmor-plan's own sources as the native build compiles them, so that the
  # module is always the same tool.
  set(module_sources)
  foreach(target_and_dir "kelmor_arith;${PROJECT_SOURCE_DIR}" "kelmor_rig;${PROJECT_SOURCE_DIR}"
                         "kelmor_plan_core;${PROJECT_SOURCE_DIR}/src/plan"
                         "kelmor-plan;${PROJECT_SOURCE_DIR}/src/plan")
    list(GET target_and_dir 0 target)
    list(GET target_and_dir 1 dir)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE ${source})
        set(source ${dir}/${source})
      endif()
      list(APPEND module_sources ${source})
    endforeach()
  endforeach()
  string(REPLACE ";" "|" module_sources "${module_sources}")

  set(module_dir ${PROJECT_BINARY_DIR}/web-module)
  set(module ${module_dir}/kelmor-plan.wasm)
  # The module reads profiles when the tool does. toml++'s folder is named
  # to it alone, through a folder of its own: the folder that holds it is
  # the host's include folder, whose C library headers must stay out.
  set(module_toml "")
  if(KELMOR_PLAN_READS_PROFILES)
    set(module_toml ${PROJECT_BINARY_DIR}/web-module-toml)
    file(MAKE_DIRECTORY ${module_toml})
    file(CREATE_LINK ${KELMOR_TOMLPP_INCLUDE}/toml++ ${module_toml}/toml++ SYMBOLIC)
  endif()
  ExternalProject_Add(kelmor-page-module
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/src/web
    BINARY_DIR ${module_dir}
    LIST_SEPARATOR |
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${KELMOR_PAGE_TOOLCHAIN}
               -DKELMOR_PLAN_SOURCES=${module_sources}
               -DKELMOR_VERSION=${PROJECT_VERSION}
               -DKELMOR_PLAN_GENERATED=${PROJECT_BINARY_DIR}/generated/plan
               -DKELMOR_WEB_MEMORY_PAGES=${KELMOR_PAGE_MEMORY_PAGES}
               -DKELMOR_WEB_MEMORY_CEILING_PAGES=${KELMOR_PAGE_MEMORY_CEILING_PAGES}
               -DKELMOR_WEB_TOML_INCLUDE=${module_toml}
    # The sub-build decides what is out of date.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${module}
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD OFF)
  add_dependencies(kelmor-page-module kelmor-rig-profiles)

  set(catalogue ${KELMOR_PLAN_BUILD_LOCALEDIR}/es/LC_MESSAGES/kelmor-plan.mo)
  file(GLOB page_parts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.css
       ${PROJECT_SOURCE_DIR}/web/*.html)
  add_custom_command(OUTPUT ${KELMOR_PAGE}
    COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${PROJECT_SOURCE_DIR}/web -DMODULE=${module}
            -DCATALOGUE=${catalogue} -DBASE64=${KELMOR_BASE64} -DGZIP=${KELMOR_GZIP} -DMEMORY_PAGES=${KELMOR_PAGE_MEMORY_PAGES}
            -DMEMORY_CEILING=${KELMOR_PAGE_MEMORY_CEILING_PAGES}
            -DVERSION=${PROJECT_VERSION} -DPLAN=$<TARGET_FILE:kelmor-plan> -DOUTPUT=${KELMOR_PAGE}
            -P ${PROJECT_SOURCE_DIR}/web/assemble.cmake
    DEPENDS ${module} ${catalogue} ${page_parts} ${PROJECT_SOURCE_DIR}/web/assemble.cmake kelmor-page-module
            kelmor-plan
    COMMENT "Putting the page together: kelmor.html")
  add_custom_target(kelmor-page ALL DEPENDS ${KELMOR_PAGE})
  add_dependencies(kelmor-page kelmor-plan-catalogue)

  install(FILES ${KELMOR_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/kelmor COMPONENT program)
endif()

if(BUILD_TESTING)
  add_subdirectory(${PROJECT_SOURCE_DIR}/web/tests ${PROJECT_BINARY_DIR}/web-tests)
endif()
