# The command line of the real binary: a table of argument lists, their status and output.
add_test(NAME app.e2e.command-line
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/command_line_e2e.py $<TARGET_FILE:vorlane>)
set_tests_properties(app.e2e.command-line PROPERTIES LABELS e2e TIMEOUT 120)
