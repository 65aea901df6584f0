# The web page as a static folder, VORLANE_SITE_DIR: the program (vorlane.js, vorlane.wasm),
# the page's own files and its icons from the icon generator, stamped with one build's id,
# with the list of them (build_list.json), the service worker and a gzip copy of each
# (web_site.py, with terser and zopfli). Nothing else is written there.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(VORLANE_ZOPFLI zopfli REQUIRED DOC "zopfli, which makes the site's gzip copies")
find_program(VORLANE_SITE_NODE NAMES node nodejs REQUIRED DOC "Node.js, which runs terser on the site's scripts")
find_path(VORLANE_TERSER_DIR terser/package.json PATHS /usr/share/nodejs /usr/lib/nodejs REQUIRED NO_CMAKE_FIND_ROOT_PATH
  DOC "The folder that holds terser (Debian's node-terser), which makes the site's scripts smaller")
set(VORLANE_WEB_ICON_SIZES 64 192 512)
set(site_icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(site_icons "")
foreach(size IN LISTS VORLANE_WEB_ICON_SIZES)
  list(APPEND site_icons ${site_icon_dir}/vorlane-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${site_icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site_icon_dir}
  COMMAND ${VORLANE_ICONGEN} ${site_icon_dir} ${VORLANE_WEB_ICON_SIZES}
  DEPENDS ${VORLANE_ICONGEN_DEPENDS}
  COMMENT "Drawing the page's icons"
  VERBATIM)

set(site_program ${VORLANE_PROGRAM_DIR}/vorlane.js ${VORLANE_PROGRAM_DIR}/vorlane.wasm)
add_custom_command(
  OUTPUT ${VORLANE_SITE_DIR}/build_list.json
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/web_site.py ${VORLANE_SITE_DIR}
          ${VORLANE_SERVICE_WORKER_TEMPLATE} ${VORLANE_ZOPFLI} ${VORLANE_SITE_NODE}
          ${VORLANE_TERSER_DIR} ${VORLANE_PAGE_FILES} ${site_icons} ${site_program}
  DEPENDS ${VORLANE_PAGE_FILES} ${site_icons} vorlane ${VORLANE_SERVICE_WORKER_TEMPLATE}
          ${CMAKE_SOURCE_DIR}/cmake/web_site.py ${CMAKE_SOURCE_DIR}/cmake/web_minify.cjs
  COMMENT "Assembling the site as one build"
  VERBATIM)
add_custom_target(vorlane_site ALL DEPENDS ${VORLANE_SITE_DIR}/build_list.json)
