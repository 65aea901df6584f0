# End-to-end tests of the real binary; each front-end registers its own, labelled e2e.
include(${CMAKE_CURRENT_LIST_DIR}/terminal.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/window.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/package.cmake OPTIONAL)
