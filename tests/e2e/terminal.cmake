# The terminal front-end played in tmux: a whole game, a SIGTERM mid-game (under the C
# locale), Ctrl-C at a question (monochrome), Ctrl-Z and continuing, a pane that starts too small and grows,
# the command line (options, NO_COLOR, no terminal), direct-colour terminals, and old terminals
# that pad their control strings.
foreach(vorlane_case play sigterm interrupt suspend resize options direct padded)
  add_test(NAME terminal.e2e.${vorlane_case}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/terminal_e2e.py $<TARGET_FILE:vorlane> ${vorlane_case})
  set_tests_properties(terminal.e2e.${vorlane_case} PROPERTIES LABELS e2e TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()
# A flood of keys while a deal's cues sound; the tones heard are found by the replay tool.
add_test(NAME terminal.e2e.sound_flood
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/terminal_sound_e2e.py $<TARGET_FILE:vorlane> flood
                 $<TARGET_FILE:vorlane_replay>)
set_tests_properties(terminal.e2e.sound_flood PROPERTIES LABELS e2e TIMEOUT 300 SKIP_RETURN_CODE 77)
# The companion program, started after a game in tmux.
add_test(NAME terminal.e2e.companion COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/companion_test.sh $<TARGET_FILE:vorlane>)
set_tests_properties(terminal.e2e.companion PROPERTIES LABELS e2e TIMEOUT 600)
# Sound in the terminal, recorded through SDL's disk driver (SDL is loaded only once the game
# sounds), and a game that can start no thread, played in silence.
foreach(vorlane_case sound no-thread)
  add_test(NAME terminal.e2e.${vorlane_case}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/terminal_sound_e2e.py $<TARGET_FILE:vorlane> ${vorlane_case})
  set_tests_properties(terminal.e2e.${vorlane_case} PROPERTIES LABELS e2e TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()
