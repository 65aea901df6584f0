# The Debian package, built from a copy of the sources where only scripts/play has run, and
# unpacked, checked as a player would get it.
add_test(NAME package.e2e.deb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(package.e2e.deb PROPERTIES LABELS e2e TIMEOUT 300)
# scripts/test and scripts/play name every missing package, npm with the Debian ones, at once.
add_test(NAME package.e2e.one_request
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_request_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(package.e2e.one_request PROPERTIES LABELS e2e TIMEOUT 60)
