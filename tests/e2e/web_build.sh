#!/usr/bin/env bash
# Builds the web page for the browser tests: cmake --preset web, the site into build-web/ of
# the source tree given. Skips (77) only on a machine without emscripten or chromium; scripts/test
# installs both, and playwright-core (npm ci).
#
#   web_build.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if ! command -v emcc >/dev/null || ! { [ -n "${VORLANE_CHROMIUM:-}" ] || command -v chromium >/dev/null; }; then
  echo "skipped: the web page needs emscripten and chromium (scripts/test installs them)"
  exit 77
fi
if [ ! -f node_modules/playwright-core/package.json ]; then
  echo "FAILED: playwright-core is not installed here: run npm ci (scripts/test does)" >&2
  exit 1
fi
# A build-web/ that holds a build of its own is from the layout before the site had its own
# folder.
[ -f build-web/CMakeCache.txt ] && rm -rf build-web
cmake --preset web >/dev/null
cmake --build --preset web
