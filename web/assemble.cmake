cmake_minimum_required(VERSION 3.25)
# Puts the page together: web/page.html with the style, the scripts, the
# module and the Spanish catalogue put in its places, as one file.
#
#   cmake -DWEB_DIR=web -DMODULE=kelmor-plan.wasm -DCATALOGUE=kelmor-plan.mo
#         -DBASE64=base64 -DMEMORY_PAGES=9 -DMEMORY_CEILING=4096 -DVERSION=2.0
#         -DOUTPUT=kelmor.html
#         -P web/assemble.cmake
#
# The module and the catalogue go in as base64 text inside script elements
# that the browser never runs (their type is no script's), so the page needs
# nothing from outside itself.

foreach(value WEB_DIR MODULE CATALOGUE BASE64 MEMORY_PAGES MEMORY_CEILING VERSION OUTPUT)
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

read_base64(${MODULE} module)
read_base64(${CATALOGUE} catalogue)
file(READ ${WEB_DIR}/page.html page)
file(READ ${WEB_DIR}/page.css style)
# The page's script: its parts in this order, each of which uses only those
# before it.
set(script_parts wasi words tool language board sheet plans page)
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

string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@MODULE@" "${module}" page "${page}")
string(REPLACE "@CATALOGUE@" "${catalogue}" page "${page}")
string(REPLACE "@MEMORY_PAGES@" "${MEMORY_PAGES}" page "${page}")
string(REPLACE "@MEMORY_CEILING@" "${MEMORY_CEILING}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
