# The line-by-line front-end, played from its output alone by a player who sees nothing
# (lines_e2e.py): a win through a pipe and a loss on a pseudo-terminal, the board believed
# held against the real one at every wait (vorlane_lines_truth plays the same game on the
# virtual console); a flood of keys, bytes that are no key, a closed input, the output gone,
# every signal, and a stop and continue from outside.
add_executable(vorlane_lines_truth ${CMAKE_CURRENT_LIST_DIR}/lines_truth.cpp)
target_link_libraries(vorlane_lines_truth PRIVATE vorlane_test_support)
foreach(vorlane_case win_pipe loss_pty flood invalid_bytes closed_input output_gone signals continued)
  add_test(NAME lines.e2e.${vorlane_case}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/lines_e2e.py $<TARGET_FILE:vorlane>
                   $<TARGET_FILE:vorlane_lines_truth> ${vorlane_case})
  set_tests_properties(lines.e2e.${vorlane_case} PROPERTIES LABELS e2e TIMEOUT 300)
endforeach()
