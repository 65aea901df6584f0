# The Debian package, built and unpacked, checked as a player would get it.
add_test(NAME e2e.package.deb
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(e2e.package.deb PROPERTIES LABELS e2e TIMEOUT 300)
