# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) once the package's files are in the
# staging directory and before the .deb is made from them: what Debian asks
# of the files of a binary package that a plain install leaves as they are.
#
#   - every manual page is compressed with gzip -9n, and a link to a page
#     becomes a link to the compressed page;
#   - every changelog under share/doc is compressed the same way;
#   - every executable loses its .comment and .note sections (the compiler's
#     name and version), as Debian's own packages do.
#
# It works on whatever the package holds, so that a further program, its
# pages or its documents need nothing here.

set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${stage}")
  message(FATAL_ERROR "the staging directory ${stage} is missing")
endif()

# Compresses `file` in place into file.gz; a symbolic link is made again,
# pointing to the compressed form of its target.
function(compress_in_place file)
  if(IS_SYMLINK "${file}")
    file(READ_SYMLINK "${file}" target)
    file(REMOVE "${file}")
    file(CREATE_LINK "${target}.gz" "${file}.gz" SYMBOLIC)
    return()
  endif()
  execute_process(COMMAND gzip -9n "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file} failed: ${status}")
  endif()
endfunction()

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${stage}/share/man/*")
file(GLOB changelogs LIST_DIRECTORIES false "${stage}/share/doc/*/changelog*")
foreach(file IN LISTS pages changelogs)
  if(NOT file MATCHES "\\.gz$")
    compress_in_place("${file}")
  endif()
endforeach()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${stage}/*")
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_KELMOR_OBJCOPY}" --remove-section=.comment
                            --remove-section=.note "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "objcopy on ${file} failed: ${status}")
    endif()
  endif()
endforeach()
