# KELMOR_UNDER_CI: whether the build runs under CI, by the rule the tests
# follow (tests/support/tools.h): CI in the environment with any value but
# empty, false or 0. CI installs every package of .ci/packages.txt, so there
# a part of the build or a test that is left out for want of a tool is a
# failure, where on any other machine it is only said.
include_guard(GLOBAL)
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" MATCHES "^(|false|0)$")
  set(KELMOR_UNDER_CI TRUE)
else()
  set(KELMOR_UNDER_CI FALSE)
endif()
