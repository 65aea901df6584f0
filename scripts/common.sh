# Shared by scripts/play and scripts/test: Debian packages, configure and build.
# Sourced, not run.

# What building and playing need (the default build configures the tests too: GoogleTest, and
# libvterm, the terminal emulator the terminal's updates are replayed into).
VORLANE_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libncurses-dev libsdl2-dev
  libfreetype-dev libpng-dev fonts-pc libgtest-dev libvterm-dev)
# What the tests need besides: tmux and more terminal descriptions (xterm-direct) for the
# terminal, a headless X display, a window manager and key presses for the window, and the
# tools that check the package, the man page and the desktop entry.
VORLANE_TEST_PACKAGES=(tmux ncurses-term xvfb openbox xdotool x11-apps x11-utils imagemagick sox python3
  procps dpkg-dev file lintian man-db desktop-file-utils)
# The formatter and linter that scripts/check-style runs on the changed code.
VORLANE_TEST_PACKAGES+=(clang-format clang-tidy)
# The web page: emscripten builds it, and its tests drive chromium headless.
VORLANE_WEB_PACKAGES=(emscripten)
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
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    echo "then run this command again." >&2
    exit 1
  fi
}

# Configures (once) and builds into build/ with the default preset.
vorlane_build() {
  cd "$vorlane_root" || exit 1
  if [ ! -f build/build.ninja ]; then
    cmake --preset default >/dev/null || { echo "error: cmake could not configure the build" >&2; exit 1; }
  fi
  cmake --build build -j "$(nproc)" "$@" || { echo "error: the build failed" >&2; exit 1; }
}

# The npm packages of the browser tests (playwright-core, which drives the system's chromium
# and downloads no browser), as package-lock.json pins them.
vorlane_install_node_packages() {
  cd "$vorlane_root" || exit 1
  [ -f node_modules/playwright-core/package.json ] && return 0
  command -v npm >/dev/null || vorlane_install_packages npm
  echo "Installing the npm packages of the browser tests"
  npm ci --no-audit --no-fund --loglevel=error || { echo "error: npm could not install the test packages" >&2; exit 1; }
}

# Configures (once) and builds the web page into build-web/ with the web preset.
vorlane_build_web() {
  cd "$vorlane_root" || exit 1
  if [ ! -f build-web/build.ninja ]; then
    cmake --preset web >/dev/null || { echo "error: cmake could not configure the web build" >&2; exit 1; }
  fi
  cmake --build --preset web "$@" || { echo "error: the web build failed" >&2; exit 1; }
}
