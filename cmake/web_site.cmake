# The web page as a static folder, VORLANE_SITE_DIR: the program (vorlane.js, vorlane.wasm),
# the page's own files, its icons from the icon generator, and a service worker that names
# every one of them under a cache named after this build. Nothing else is written there.
set(VORLANE_WEB_ICON_SIZES 64 192 512)
set(site_icons "")
foreach(size IN LISTS VORLANE_WEB_ICON_SIZES)
  list(APPEND site_icons ${VORLANE_SITE_DIR}/vorlane-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${site_icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLANE_SITE_DIR}
  COMMAND ${VORLANE_ICONGEN} ${VORLANE_SITE_DIR} ${VORLANE_WEB_ICON_SIZES}
  DEPENDS ${VORLANE_ICONGEN_DEPENDS}
  COMMENT "Drawing the page's icons"
  VERBATIM)

set(site_page "")
foreach(file IN LISTS VORLANE_PAGE_FILES)
  get_filename_component(name ${file} NAME)
  add_custom_command(
    OUTPUT ${VORLANE_SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${VORLANE_SITE_DIR}/${name}
    DEPENDS ${file}
    VERBATIM)
  list(APPEND site_page ${VORLANE_SITE_DIR}/${name})
endforeach()

set(site_files ${site_page} ${site_icons} ${VORLANE_SITE_DIR}/vorlane.js ${VORLANE_SITE_DIR}/vorlane.wasm)
add_custom_command(
  OUTPUT ${VORLANE_SITE_DIR}/service_worker.js
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${VORLANE_SERVICE_WORKER_TEMPLATE} -DOUTPUT=${VORLANE_SITE_DIR}/service_worker.js
          "-DFILES=${site_files}" -P ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
  DEPENDS ${site_page} ${site_icons} vorlane ${VORLANE_SERVICE_WORKER_TEMPLATE}
          ${CMAKE_SOURCE_DIR}/cmake/web_service_worker.cmake
  COMMENT "Naming the site's files in the service worker"
  VERBATIM)
add_custom_target(vorlane_site ALL DEPENDS ${VORLANE_SITE_DIR}/service_worker.js)
