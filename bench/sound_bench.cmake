# The tones of a recorded game on the terminal, the window and the page, idle and under load,
# run on demand: cmake --build build --target bench_sound (the page from e2e.web.build).
if(TARGET vorlane_replay_terminal AND VORLANE_WINDOW)
  add_custom_target(bench_sound
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/sound_bench.py $<TARGET_FILE:vorlane>
            $<TARGET_FILE:vorlane_replay_terminal> $<TARGET_FILE:vorlane_replay> ${CMAKE_SOURCE_DIR}/build-web
    DEPENDS vorlane vorlane_replay_terminal vorlane_replay
    USES_TERMINAL
    COMMENT "Sound: gaps inside cues and the picture's lead, idle and with stress-ng's load")
endif()
