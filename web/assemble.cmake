cmake_minimum_required(VERSION 3.25)
# Puts the page together: web/page.html with the style, the scripts, the
# module and the Spanish catalogue put in its places, as one file.
#
#   cmake -DWEB_DIR=web -DMODULE=kelmor-plan.wasm -DCATALOGUE=kelmor-plan.mo
#         -DBASE64=base64 -DGZIP=gzip -DMEMORY_PAGES=9 -DMEMORY_CEILING=4096 -DVERSION=2.0
#         -DPLAN=kelmor-plan -DOUTPUT=kelmor.html
#         -P web/assemble.cmake
#
# The module and the catalogue go in as base64 text inside script elements
# that the browser never runs (their type is no script's), so the page needs
# nothing from outside itself. The module goes in gzip-compressed (it is
# most of the page), for the browser's DecompressionStream to unpack.
#
# The page's Content-Security-Policy runs no script and applies no style
# but its own: it names each by its SHA-256, worked out here from the text
# that goes in. The style of the sheet's pages, which the page puts in as
# the tool writes them, is taken from a sheet of the native tool (PLAN),
# the same code as the module. A text too long for its place is set in a
# smaller font by a style attribute, "font-size: Npx", N below the largest
# size of that style: those attributes are named by their hashes too.

foreach(value WEB_DIR MODULE CATALOGUE BASE64 GZIP MEMORY_PAGES MEMORY_CEILING VERSION PLAN OUTPUT)
  if(NOT DEFINED ${value})
    message(FATAL_ERROR "assemble.cmake needs -D${value}=...")
  endif()
endforeach()

function(read_base64 path variable)
  execute_process(COMMAND ${BASE64} -w 0 ${path} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "base64 could not read ${path}")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# -n: no name or time in the header, so that one module makes one page.
execute_process(COMMAND ${GZIP} -9 -n -c ${MODULE} OUTPUT_FILE ${OUTPUT}.wasm.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${MODULE}")
endif()
read_base64(${OUTPUT}.wasm.gz module)
file(REMOVE ${OUTPUT}.wasm.gz)
read_base64(${CATALOGUE} catalogue)
file(READ ${WEB_DIR}/page.html page)
file(READ ${WEB_DIR}/page.css style)
# The page's script: its parts in this order, each of which uses only those
# before it.
set(script_parts wasi words tool language board rig sheet plans page)
set(script "")
foreach(part IN LISTS script_parts)
  file(READ ${WEB_DIR}/${part}.js text)
  # A script's text must not hold "</script", nor a style's "</style".
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "web/${part}.js: a script may not hold </script")
  endif()
  string(APPEND script "${text}\n")
endforeach()
string(TOLOWER "${style}" lower)
string(FIND "${lower}" "</style" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "web/page.css may not hold </style")
endif()

# The "sha256-..." source of a CSP for `text`, in `variable`.
function(csp_hash text variable)
  string(SHA256 hex "${text}")
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(encoded "")
  string(LENGTH "${hex}" length)
  # Three bytes (six hex digits) make four base64 digits; the 32 bytes end
  # with two, which make three and a "=".
  set(at 0)
  while(at LESS length)
    math(EXPR left "${length} - ${at}")
    if(left GREATER_EQUAL 6)
      string(SUBSTRING "${hex}" ${at} 6 group)
      set(digits 4)
    else()
      string(SUBSTRING "${hex}" ${at} 4 group)
      string(APPEND group "00")
      set(digits 3)
    endif()
    math(EXPR value "0x${group}")
    foreach(shift 18 12 6 0)
      if(digits GREATER 0)
        math(EXPR index "(${value} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 digit)
        string(APPEND encoded "${digit}")
        math(EXPR digits "${digits} - 1")
      endif()
    endforeach()
    math(EXPR at "${at} + 6")
  endwhile()
  string(LENGTH "${encoded}" encoded_length)
  math(EXPR missing "(4 - ${encoded_length} % 4) % 4")
  if(missing GREATER 0)
    string(REPEAT "=" ${missing} padding)
    string(APPEND encoded "${padding}")
  endif()
  set(${variable} "'sha256-${encoded}'" PARENT_SCOPE)
endfunction()

# The style element of the tool's sheet, its text as the page puts it in.
execute_process(COMMAND ${PLAN} -f svg --pages tx 145925 OUTPUT_VARIABLE sheet RESULT_VARIABLE status)
string(FIND "${sheet}" "<style>" style_start)
string(FIND "${sheet}" "</style>" style_end)
if(NOT status EQUAL 0 OR style_start EQUAL -1 OR style_end LESS style_start)
  message(FATAL_ERROR "${PLAN} made no sheet with a style element")
endif()
math(EXPR style_start "${style_start} + 7")
math(EXPR style_length "${style_end} - ${style_start}")
string(SUBSTRING "${sheet}" ${style_start} ${style_length} sheet_style)

set(style "\n${style}")
set(script "\n${script}")
csp_hash("${script}" script_hash)
csp_hash("${style}" style_hash)
csp_hash("${sheet_style}" sheet_style_hash)
string(REGEX MATCHALL "font-size: [0-9]+px" sizes "${sheet_style}")
set(largest 0)
foreach(size IN LISTS sizes)
  string(REGEX REPLACE "[^0-9]" "" size "${size}")
  if(size GREATER largest)
    set(largest ${size})
  endif()
endforeach()
set(smaller_fonts "")
foreach(size RANGE 0 ${largest})
  csp_hash("font-size: ${size}px" size_hash)
  string(APPEND smaller_fonts " ${size_hash}")
endforeach()

string(REPLACE "@SCRIPT_HASH@" "${script_hash}" page "${page}")
string(REPLACE "@STYLE_HASHES@" "${style_hash} ${sheet_style_hash} 'unsafe-hashes'${smaller_fonts}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@MODULE@" "${module}" page "${page}")
string(REPLACE "@CATALOGUE@" "${catalogue}" page "${page}")
string(REPLACE "@MEMORY_PAGES@" "${MEMORY_PAGES}" page "${page}")
string(REPLACE "@MEMORY_CEILING@" "${MEMORY_CEILING}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
