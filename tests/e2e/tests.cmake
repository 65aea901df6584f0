# End-to-end tests of the real binary; each front-end registers its own, labelled e2e.
# Each is named <front-end or part>.e2e.<case>, as the unit tests start with their layer, so
# `ctest -R '^terminal\.'` runs everything of the terminal, `ctest -R '^terminal\.e2e\.'` its
# end-to-end tests and `ctest -L e2e` all of them. Every case makes its own temporary directory,
# tmux server or X display: they run side by side under `ctest -j`.
include(${CMAKE_CURRENT_LIST_DIR}/app.cmake)
foreach(vorlane_front_end IN LISTS VORLANE_BUILT_FRONT_ENDS)
  include(${CMAKE_CURRENT_LIST_DIR}/${vorlane_front_end}.cmake OPTIONAL)
endforeach()
if(VORLANE_TERMINAL AND VORLANE_WINDOW)
  include(${CMAKE_CURRENT_LIST_DIR}/package.cmake OPTIONAL)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/robust.cmake)
# The web page, built with emscripten by the test itself (skipped where it is not installed), and
# compared with the frames of the pixel renderer (built where a front-end draws glyphs).
if(VORLANE_GLYPHS)
  include(${CMAKE_CURRENT_LIST_DIR}/web.cmake OPTIONAL)
endif()
