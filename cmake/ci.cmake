# KELMOR_UNDER_CI: whether the build runs under CI. CI installs every
# package of .ci/packages.txt, so there a part of the build or a test that is
# left out for want of a tool is a failure, where on any other machine it is
# only said.
#
# The rule, in one place: CI in the environment with any value but those of
# KELMOR_CI_OFF_VALUES (empty, false or 0). The tests follow the same list:
# tests/support/ci_rule.h is made from it (tests/support/CMakeLists.txt) and
# read by tools::under_ci.
include_guard(GLOBAL)
set(KELMOR_CI_OFF_VALUES "" "false" "0")
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" IN_LIST KELMOR_CI_OFF_VALUES)
  set(KELMOR_UNDER_CI TRUE)
else()
  set(KELMOR_UNDER_CI FALSE)
endif()
