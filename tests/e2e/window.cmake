# The window front-end end to end: vorlane --window on a headless X display, driven by
# xdotool key presses, its screenshots compared with the frames it renders.
foreach(vorlane_window_case title board scaled aspect fill narrow resize close no-display idle)
  add_test(NAME window.e2e.${vorlane_window_case}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/window_e2e.py $<TARGET_FILE:vorlane> ${vorlane_window_case})
  set_tests_properties(window.e2e.${vorlane_window_case} PROPERTIES LABELS e2e TIMEOUT 300)
endforeach()

# The window where its surroundings are hostile (window_robust_e2e.py): an SDL it cannot use,
# empty or dead display variables, a scale larger than the display, a window manager's frame and
# panels round a window that fills the display, a window destroyed by
# another client, full screen without a window manager.
foreach(vorlane_window_case empty-variables scale-too-large framed destroyed full-screen-bare)
  add_test(NAME window.e2e.${vorlane_window_case}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/window_robust_e2e.py $<TARGET_FILE:vorlane> ${vorlane_window_case})
  set_tests_properties(window.e2e.${vorlane_window_case} PROPERTIES LABELS e2e TIMEOUT 300)
endforeach()
add_test(NAME window.e2e.unusable-sdl
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/window_robust_e2e.py $<TARGET_FILE:vorlane> unusable-sdl
          $<TARGET_FILE_DIR:sdl_too_old>)
set_tests_properties(window.e2e.unusable-sdl PROPERTIES LABELS e2e TIMEOUT 300)
