# The web page's figures, run on demand: cmake --build build --target bench_web (the page from
# the web end-to-end tests' build, build-web/; Node.js and chromium).
find_program(VORLANE_BENCH_NODE NAMES node nodejs)
if(VORLANE_BENCH_NODE)
  add_custom_target(bench_web
    COMMAND ${VORLANE_BENCH_NODE} ${CMAKE_CURRENT_LIST_DIR}/web_bench.mjs ${CMAKE_SOURCE_DIR}/build-web 20
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    USES_TERMINAL
    COMMENT "Web page: CPU at a question and on the board, first frame on a slow link, beside an empty page")
endif()
