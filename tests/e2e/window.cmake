# The window front-end end to end: vorlane --window on a headless X display, driven by
# xdotool key presses, its screenshots compared with the frames it renders.
foreach(vorlane_window_case title board scaled aspect fill narrow resize close no-display idle)
  add_test(NAME e2e.window.${vorlane_window_case}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/window_e2e.py $<TARGET_FILE:vorlane> ${vorlane_window_case})
  set_tests_properties(e2e.window.${vorlane_window_case} PROPERTIES LABELS e2e TIMEOUT 300)
endforeach()
