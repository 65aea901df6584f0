# The Debian package and the companion program, checked on the real binary.
add_test(NAME e2e.package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(e2e.package PROPERTIES LABELS e2e TIMEOUT 300)
add_test(NAME e2e.companion COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/companion_test.sh $<TARGET_FILE:vorlane>)
set_tests_properties(e2e.companion PROPERTIES LABELS e2e TIMEOUT 300)
