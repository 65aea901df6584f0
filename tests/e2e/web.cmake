# The web page in headless chromium, driven by Playwright (web_e2e.mjs). The first test builds
# the page with the web preset into build-web/ of the source tree; the cases then play it and
# compare its canvas with the frames that vorlane_web_reference renders natively.
add_executable(vorlane_web_reference ${CMAKE_CURRENT_LIST_DIR}/web_reference.cpp)
target_link_libraries(vorlane_web_reference PRIVATE vorlane_platform)

add_test(NAME web.e2e.build COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/web_build.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(web.e2e.build PROPERTIES LABELS e2e TIMEOUT 900 SKIP_RETURN_CODE 77
  FIXTURES_SETUP vorlane_web_page)
# Node.js runs the cases; emscripten needs it too, so without it the page cannot be built.
find_program(VORLANE_NODE NAMES node nodejs)
if(NOT VORLANE_NODE)
  message(STATUS "No Node.js: the web page's end-to-end tests are left out")
  return()
endif()
foreach(vorlane_web_case game scale phones taps controls offline builds hosts errors hidden tones flood figures
    words axe describe motion)
  add_test(NAME web.e2e.${vorlane_web_case}
    COMMAND ${VORLANE_NODE} ${CMAKE_CURRENT_LIST_DIR}/web_e2e.mjs ${CMAKE_SOURCE_DIR}/build-web
            $<TARGET_FILE:vorlane_web_reference> ${vorlane_web_case})
  set_tests_properties(web.e2e.${vorlane_web_case} PROPERTIES LABELS e2e TIMEOUT 300 SKIP_RETURN_CODE 77
    FIXTURES_REQUIRED vorlane_web_page)
endforeach()
