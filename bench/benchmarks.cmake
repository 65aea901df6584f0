# Terminal front-end figures of the real binary beside a floor program, run on demand:
# cmake --build build --target bench_terminal
if(VORLANE_TERMINAL)
  # The floor: the game on the plainest ncurses console, linking nothing but ncursesw.
  add_executable(vorlane_bench_floor ${CMAKE_CURRENT_LIST_DIR}/floor_console.cpp
    ${CMAKE_SOURCE_DIR}/platform/terminal/terminal_screen.cpp
    ${CMAKE_SOURCE_DIR}/platform/terminal/terminal_colours.cpp
    ${CMAKE_SOURCE_DIR}/platform/terminal/curses_keys.cpp
    ${CMAKE_SOURCE_DIR}/platform/terminal/terminfo.cpp)
  target_link_libraries(vorlane_bench_floor PRIVATE vorlane_flow PkgConfig::NCURSESW)
  add_custom_target(bench_terminal
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/terminal_bench.py $<TARGET_FILE:vorlane>
            $<TARGET_FILE:vorlane_bench_floor> 10 5
    DEPENDS vorlane_bench_floor vorlane
    USES_TERMINAL
    COMMENT "Terminal front-end: the real vorlane beside the floor program")
endif()
