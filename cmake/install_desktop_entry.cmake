# Run by `cmake --install` (and by cpack): installs docs/vorlane.desktop with its Exec line
# naming the game where this install puts it. A desktop starts the entry with the user's own
# PATH, and root's has no games directory in it: a bare "vorlane" would not start for everyone.
# Set by install.cmake before this runs: VORLANE_DESKTOP_SOURCE, VORLANE_DESKTOP_STAGED (where the
# entry is written first), VORLANE_GAMES_DIR and VORLANE_APPLICATIONS_DIR (each relative to the
# prefix unless absolute).
set(game "${VORLANE_GAMES_DIR}/vorlane")
if(NOT IS_ABSOLUTE "${game}")
  set(game "${CMAKE_INSTALL_PREFIX}/${game}")
endif()
# A path with more than the plain characters is quoted as the desktop entry's Exec key wants:
# inside double quotes, \ " ` and $ take a backslash, and every backslash of the value is
# doubled once more for the key's string.
if(NOT game MATCHES "^[A-Za-z0-9/._+-]+$")
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" game "${game}")
  endforeach()
  string(REPLACE "\\" "\\\\" game "${game}")
  set(game "\"${game}\"")
endif()
file(READ "${VORLANE_DESKTOP_SOURCE}" entry)
string(FIND "${entry}" "\nExec=vorlane " at)
if(at LESS 0)
  message(FATAL_ERROR "${VORLANE_DESKTOP_SOURCE} has no line Exec=vorlane to name the installed game in")
endif()
string(REPLACE "\nExec=vorlane " "\nExec=${game} " entry "${entry}")
file(WRITE "${VORLANE_DESKTOP_STAGED}" "${entry}")
set(applications "${VORLANE_APPLICATIONS_DIR}")
if(NOT IS_ABSOLUTE "${applications}")
  set(applications "${CMAKE_INSTALL_PREFIX}/${applications}")
endif()
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${VORLANE_DESKTOP_STAGED}")
