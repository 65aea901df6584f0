# Writes the service worker of the web page: cmake -DTEMPLATE=... -DOUTPUT=... -DFILES=a;b;...
# -P web_service_worker.cmake. The cache's name is a digest of every file of the site, so it
# changes with each build that changes anything.
set(digests "")
set(names "")
foreach(file IN LISTS FILES)
  file(SHA256 ${file} digest)
  get_filename_component(name ${file} NAME)
  string(APPEND digests "${name}:${digest}\n")
  list(APPEND names "'${name}'")
endforeach()
string(SHA256 site "${digests}")
string(SUBSTRING ${site} 0 16 VORLANE_SITE_ID)
list(JOIN names ", " VORLANE_SITE_FILE_LIST)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
