# Installing vorlane as a game of the system, and the Debian package built from that.
include(GNUInstallDirs)

# Debian keeps games in <prefix>/games, apart from the other programs.
set(VORLANE_INSTALL_GAMESDIR "games" CACHE STRING "Directory of the game executable, relative to the prefix")
set(VORLANE_MAINTAINER "VORLANE developers <vorlane@example.org>" CACHE STRING "Maintainer of the Debian package")

# The icon is the game's own king of hearts, drawn by the game's code at build time, for the
# desktop entry that starts the window (and the page's icons): a build without a front-end that
# draws glyphs installs neither (the terminal alone installs the game, its manual page and docs).
set(VORLANE_ICON_SIZES 64 128 256)
set(VORLANE_ICONS "")
if(VORLANE_GLYPHS)
  find_package(PNG REQUIRED)
  add_executable(vorlane_icongen ${CMAKE_SOURCE_DIR}/tools/icon_generator.cpp)
  target_link_libraries(vorlane_icongen PRIVATE vorlane_display vorlane_options PNG::PNG)
  set(VORLANE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
  foreach(size IN LISTS VORLANE_ICON_SIZES)
    list(APPEND VORLANE_ICONS ${VORLANE_ICON_DIR}/vorlane-${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${VORLANE_ICONS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLANE_ICON_DIR}
    COMMAND vorlane_icongen ${VORLANE_ICON_DIR} ${VORLANE_ICON_SIZES}
    DEPENDS vorlane_icongen
    COMMENT "Drawing the icon"
    VERBATIM)
endif()

# Debian ships manual pages compressed, without a time stamp in the gzip header.
set(VORLANE_MAN_PAGE ${CMAKE_BINARY_DIR}/docs/vorlane.6.gz)
add_custom_command(
  OUTPUT ${VORLANE_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/docs
  COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/docs/vorlane.6 ${VORLANE_MAN_PAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/vorlane.6
  COMMENT "Compressing the manual page"
  VERBATIM)
# The changelog of a native package, compressed as Debian wants it.
set(VORLANE_CHANGELOG ${CMAKE_BINARY_DIR}/docs/changelog.gz)
add_custom_command(
  OUTPUT ${VORLANE_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/docs
  COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/docs/changelog ${VORLANE_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(vorlane_install_files ALL DEPENDS ${VORLANE_ICONS} ${VORLANE_MAN_PAGE} ${VORLANE_CHANGELOG})

# Installing builds what it installs: neither `cmake --install` nor cpack builds anything of its
# own, and a tree set up by scripts/play has built the game alone.
install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\"
  --target vorlane vorlane_install_files COMMAND_ERROR_IS_FATAL ANY)")
install(TARGETS vorlane RUNTIME DESTINATION ${VORLANE_INSTALL_GAMESDIR})
# As Debian's packaging strips a program: besides the symbols (CPACK_STRIP_FILES below), the
# compiler's notes, which only tell how it was built.
if(CMAKE_STRIP)
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VORLANE_INSTALL_GAMESDIR}/vorlane\" COMMAND_ERROR_IS_FATAL ANY)")
endif()
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${VORLANE_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${VORLANE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
if(VORLANE_WINDOW)
  # The desktop entry, its Exec line naming the game by the path it is installed at.
  install(CODE "set(VORLANE_DESKTOP_SOURCE \"${CMAKE_SOURCE_DIR}/docs/vorlane.desktop\")
    set(VORLANE_DESKTOP_STAGED \"${CMAKE_BINARY_DIR}/docs/vorlane.desktop\")
    set(VORLANE_GAMES_DIR \"${VORLANE_INSTALL_GAMESDIR}\")
    set(VORLANE_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATAROOTDIR}/applications\")")
  install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install_desktop_entry.cmake)
  # What software centres list of the game (AppStream).
  install(FILES ${CMAKE_SOURCE_DIR}/docs/org.example.vorlane.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
  foreach(size IN LISTS VORLANE_ICON_SIZES)
    install(FILES ${VORLANE_ICON_DIR}/vorlane-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
      RENAME vorlane.png)
  endforeach()
endif()

# The Debian package: cpack -G DEB in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VORLANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "patience card game for the text screen")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORLANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (ncursesw, SDL2, the C++ library) come from what the executable links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL is loaded when the speaker or the window first needs it, so the executable does not
# name it; the newest SDL function the game calls (SDL_GetTicks64) is from SDL 2.0.18.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.18)")
# The long description below the summary; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"VORLANE is a single-player patience game of the DOS text screen: four
columns of cards drawn in box-drawing characters, dealt a row at a time.
Remove a card when another column's bottom card of the same suit outranks
it, move cards into empty columns, and win with the four aces on top.

It plays in a terminal (ncursesw) or in a window of its own (SDL2), with
the tones of the PC speaker.")
include(CPack)
