# The program's front-ends. A front-end NAME is its folder platform/NAME/ (whose CMakeLists.txt
# makes the library vorlane_NAME and finds what it needs), the option VORLANE_NAME, and one row
# of the program's table in app/front_ends.cpp. From the list follow the folders built, what
# the program links and defines (VORLANE_HAVE_NAME, 1 or 0), the layer check's rule and the
# tests included (tests/platform/NAME/, tests/e2e/NAME.cmake).
#
# VORLANE_FRONT_ENDS: every front-end; VORLANE_BUILT_FRONT_ENDS: those this build makes (none in
# the web page's build, which is a program of its own).
function(vorlane_front_end name summary)
  string(TOUPPER ${name} upper)
  option(VORLANE_${upper} "Build ${summary}" ON)
  set(VORLANE_FRONT_ENDS ${VORLANE_FRONT_ENDS} ${name} PARENT_SCOPE)
  if(VORLANE_${upper} AND NOT VORLANE_WEB)
    set(VORLANE_BUILT_FRONT_ENDS ${VORLANE_BUILT_FRONT_ENDS} ${name} PARENT_SCOPE)
  endif()
endfunction()
