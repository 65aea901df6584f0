# Window front-end figures, run on demand: cmake --build build --target bench_window
if(VORLANE_WINDOW)
  add_executable(vorlane_window_floor ${CMAKE_CURRENT_LIST_DIR}/window_floor.cpp)
  target_link_libraries(vorlane_window_floor PRIVATE PkgConfig::SDL2 vorlane_options)
  add_custom_target(bench_window
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/window_bench.py $<TARGET_FILE:vorlane>
            $<TARGET_FILE:vorlane_window_floor> 200 -- --scale 1
    DEPENDS vorlane_window_floor vorlane
    USES_TERMINAL
    COMMENT "Window front-end: CPU per key and per cursor blink, beside an SDL floor")
endif()
