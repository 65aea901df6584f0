# Shared by scripts/play and scripts/test: Debian packages, configure and build.
# Sourced, not run.

# What building the game and playing it in the terminal need (the speaker sounds through SDL,
# loaded when it first sounds): all a build with -DVORLANE_WINDOW=OFF asks for.
VORLANE_TERMINAL_PACKAGES=(cmake ninja-build g++ pkg-config libncurses-dev libsdl2-dev)
# What the window and the page need besides: X11 for the window's display, FreeType and fonts-pc
# for the VGA glyphs rasterised at build time, libpng for the icon of the desktop entry.
VORLANE_GLYPH_PACKAGES=(libx11-dev libfreetype-dev libpng-dev fonts-pc)
# What building and playing need: every front-end.
VORLANE_BUILD_PACKAGES=("${VORLANE_TERMINAL_PACKAGES[@]}" "${VORLANE_GLYPH_PACKAGES[@]}")
# What the tests need besides: GoogleTest, and libvterm (the terminal emulator the terminal's
# updates are replayed into) to build them; tmux and more terminal descriptions (xterm-direct)
# for the terminal, a headless X display, a window manager and key presses for the window,
# and the tools that check the package, the man page, the desktop entry and the AppStream entry.
VORLANE_TEST_PACKAGES=(libgtest-dev libvterm-dev tmux ncurses-term xvfb openbox xdotool x11-apps x11-utils
  imagemagick sox python3 procps dpkg-dev file lintian man-db desktop-file-utils appstream)
# The formatter and linter that scripts/check-style runs on the changed code.
VORLANE_TEST_PACKAGES+=(clang-format clang-tidy)
# The load the sound benchmark puts the machine under (never used by a test).
VORLANE_TEST_PACKAGES+=(stress-ng)
# The fuzz targets: clang and its libFuzzer runtime (scripts/fuzz, which CI runs).
VORLANE_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
VORLANE_TEST_PACKAGES+=("${VORLANE_FUZZ_PACKAGES[@]}")
# The web page: emscripten builds it, terser makes its scripts smaller, zopfli its gzip
# copies, and its tests drive chromium headless.
VORLANE_WEB_PACKAGES=(emscripten node-terser zopfli)
VORLANE_WEB_TEST_PACKAGES=(chromium)

vorlane_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs the Debian packages that are missing: with apt-get when running as root,
# otherwise prints the line to run and stops.
vorlane_install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) != 'install ok installed' ]]; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing the Debian packages that are missing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    apt-get install -y -qq --no-install-recommends "${missing[@]}" || {
      echo "error: apt-get could not install: ${missing[*]}" >&2
      exit 1
    }
  else
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with:" >&2
    if command -v sudo >/dev/null; then
      echo "  sudo apt-get install -y ${missing[*]}" >&2
    else
      # Without sudo, root's password opens the way.
      echo "  su -c 'apt-get install -y ${missing[*]}'" >&2
    fi
    echo "then run this command again." >&2
    exit 1
  fi
}

# Configures build/ with the default preset, the tests in (ON) or out (OFF), when it is not yet
# configured or, for the tests, when it was configured without them. Quiet unless it fails.
vorlane_configure() {
  local tests=$1
  cd "$vorlane_root" || exit 1
  if [ -f build/build.ninja ]; then
    [ "$tests" = OFF ] && return 0
    grep -qx 'VORLANE_BUILD_TESTS:BOOL=ON' build/CMakeCache.txt 2>/dev/null && return 0
  fi
  local log
  log=$(mktemp)
  if ! cmake --preset default -DVORLANE_BUILD_TESTS="$tests" >"$log" 2>&1; then
    echo >&2
    cat "$log" >&2
    rm -f "$log"
    echo "error: cmake could not configure the build" >&2
    exit 1
  fi
  rm -f "$log"
}

# Builds into build/ (everything, or the targets given), configured with the tests.
vorlane_build() {
  vorlane_configure ON
  cmake --build build -j "$(nproc)" "$@" || { echo "error: the build failed" >&2; exit 1; }
}

# Builds the game alone, with no tests configured (they need packages that playing does not),
# on one line: "Building VORLANE…", with the build's own progress on a terminal, and nothing
# at all when the game is up to date. On a terminal the line is rewritten in place and taken
# away once the game is built, so the terminal the game gives back is as it was before it.
vorlane_build_game() {
  local line="Building VORLANE…"
  cd "$vorlane_root" || exit 1
  if [ -f build/build.ninja ] && [[ $(cmake --build build --target vorlane -- -n 2>/dev/null) == *"no work to do"* ]]; then
    return 0
  fi
  local log
  log=$(mktemp)
  if [ -t 1 ]; then
    local - columns
    set -o pipefail
    columns=$(tput cols 2>/dev/null || echo 80)
    printf '%s' "${line:0:columns-1}"
    vorlane_configure OFF
    # Ninja's status of each step ([done/total] what), the rest kept for a failure to show.
    if ! NINJA_STATUS="[%f/%t] " cmake --build build -j "$(nproc)" --target vorlane 2>&1 | tee "$log" |
      while IFS= read -r step; do
        [[ $step =~ ^\[[0-9]+/[0-9]+\]\  ]] || continue
        step="$line $step"
        printf '\r\033[K%s' "${step:0:columns-1}"
      done; then
      printf '\r\033[K'
      cat "$log" >&2
      rm -f "$log"
      echo "error: the build failed" >&2
      exit 1
    fi
    printf '\r\033[K'
  else
    echo "$line"
    vorlane_configure OFF
    if ! cmake --build build -j "$(nproc)" --target vorlane >"$log" 2>&1; then
      cat "$log" >&2
      rm -f "$log"
      echo "error: the build failed" >&2
      exit 1
    fi
  fi
  rm -f "$log"
}

# Succeeds when the npm packages of the browser tests are missing and there is no npm to
# install them with, so that the Debian package npm is asked for with all the others.
vorlane_node_packages_need_npm() {
  ! vorlane_node_packages_installed && ! command -v npm >/dev/null
}

# Whether node_modules/ holds every package of package.json at the version it pins (a
# checkout made before a package was added, or pinned anew, needs npm ci again). Bash alone:
# it runs before anything else is known to be installed.
vorlane_node_packages_installed() {
  local line installed listed=0 in_list=0
  [ -f "$vorlane_root/package.json" ] || return 1
  while IFS= read -r line; do
    if [[ $line == *'"devDependencies"'* ]]; then
      in_list=1
    elif [ "$in_list" = 1 ] && [[ $line == *'}'* ]]; then
      break
    elif [ "$in_list" = 1 ] && [[ $line =~ \"([^\"]+)\":\ *\"([^\"]+)\" ]]; then
      listed=1
      installed=$(vorlane_node_package_version "${BASH_REMATCH[1]}")
      [ "$installed" = "${BASH_REMATCH[2]}" ] || return 1
    fi
  done <"$vorlane_root/package.json"
  [ "$listed" = 1 ]
}

# The version of an installed npm package, from its package.json ("" when it is not there).
vorlane_node_package_version() {
  local line
  [ -f "$vorlane_root/node_modules/$1/package.json" ] || return 0
  while IFS= read -r line; do
    if [[ $line =~ ^\ \ \"version\":\ *\"([^\"]+)\" ]]; then
      echo "${BASH_REMATCH[1]}"
      return 0
    fi
  done <"$vorlane_root/node_modules/$1/package.json"
}

# The npm packages of the browser tests (playwright-core, which drives the system's chromium
# and downloads no browser), as package-lock.json pins them.
vorlane_install_node_packages() {
  cd "$vorlane_root" || exit 1
  vorlane_node_packages_installed && return 0
  command -v npm >/dev/null || { echo "error: npm is needed to install the test packages" >&2; exit 1; }
  echo "Installing the npm packages of the browser tests"
  npm ci --no-audit --no-fund --loglevel=error || { echo "error: npm could not install the test packages" >&2; exit 1; }
}

# Configures (once) and builds the web page with the web preset: the build in build-wasm/,
# the site alone in build-web/ (a build-web/ that still holds a build of its own is from an
# earlier layout and is made anew).
vorlane_build_web() {
  cd "$vorlane_root" || exit 1
  [ -f build-web/CMakeCache.txt ] && rm -rf build-web
  if [ ! -f build-wasm/build.ninja ]; then
    cmake --preset web >/dev/null || { echo "error: cmake could not configure the web build" >&2; exit 1; }
  fi
  cmake --build --preset web "$@" || { echo "error: the web build failed" >&2; exit 1; }
}
