# npm ci of the page's test tools into DESTINATION, from SOURCE's
# package.json and package-lock.json. A failure (no network, no registry) is
# said and leaves the tools out; the build goes on.
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${DESTINATION})
file(COPY ${SOURCE}/package.json ${SOURCE}/package-lock.json DESTINATION ${DESTINATION})
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --ignore-scripts --loglevel=error
                WORKING_DIRECTORY ${DESTINATION} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(WARNING "npm ci failed: the page's browser test will say that it lacks playwright-core and axe-core")
  file(REMOVE_RECURSE ${DESTINATION}/node_modules)
endif()
file(TOUCH ${DESTINATION}/installed)
