# Terminal front-end figures, run on demand: cmake --build build --target bench_terminal
if(VORLANE_TERMINAL)
  add_executable(vorlane_terminal_bench ${CMAKE_CURRENT_LIST_DIR}/terminal_bench.cpp)
  target_link_libraries(vorlane_terminal_bench PRIVATE vorlane_terminal vorlane_flow)
  add_custom_target(bench_terminal
    COMMAND vorlane_terminal_bench 10
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/terminal_bench.py $<TARGET_FILE:vorlane>
    DEPENDS vorlane_terminal_bench vorlane
    USES_TERMINAL
    COMMENT "Terminal front-end: bytes sent, idle CPU, time to the first question")
endif()
