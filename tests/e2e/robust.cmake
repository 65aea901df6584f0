# The faults a hostile player meets, on the real binary (robust_e2e.py): in tmux, bytes that
# form no key, the signals that would end a program at the title and on the board, Ctrl-S,
# ESC [ and Alt keys, a stale LINES and COLUMNS, a 30x10 terminal and too few files; under a
# headless X display, a display that goes away and one that cannot be reached; a paste of 10 MB
# at the board under a 64 MB address-space limit; terminal replies at the last question; the
# key wait log where a FIFO or a link stands; a set-group-ID copy run by another user, in the
# terminal and in a window.
if(VORLANE_TERMINAL)
  foreach(vorlane_case invalid_bytes signals_title signals_board flow_control escape_delay stale_size too_small
          file_limit
          paste replies aid_files set_id)
    add_test(NAME terminal.e2e.${vorlane_case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/robust_e2e.py $<TARGET_FILE:vorlane> ${vorlane_case})
    set_tests_properties(terminal.e2e.${vorlane_case} PROPERTIES LABELS e2e TIMEOUT 300 SKIP_RETURN_CODE 77)
  endforeach()
endif()
if(VORLANE_WINDOW)
  foreach(vorlane_case display_gone display_unreachable set_id_window)
    add_test(NAME window.e2e.${vorlane_case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/robust_e2e.py $<TARGET_FILE:vorlane> ${vorlane_case})
    set_tests_properties(window.e2e.${vorlane_case} PROPERTIES LABELS e2e TIMEOUT 300 SKIP_RETURN_CODE 77)
  endforeach()
endif()
