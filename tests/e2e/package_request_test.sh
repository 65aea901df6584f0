#!/usr/bin/env bash
# scripts/test and scripts/play ask for every missing package in one request, npm with the
# Debian packages when the browser tests need it and no npm is there. They run in a copy of
# scripts/ with nothing but stubs on PATH: dpkg-query answers that the packages named in
# STUB_MISSING are not installed, id gives STUB_UID, apt-get writes its arguments to a log.
# Usage: package_request_test.sh SOURCE_DIR
set -uo pipefail

source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$work/repo" "$work/bin"
cp -r "$source_dir/scripts" "$source_dir/package.json" "$work/repo/"
for tool in bash dirname; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for package; do :; done
case " $STUB_MISSING " in *" $package "*) exit 1 ;; esac
printf 'install ok installed'
STUB
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
echo "$STUB_UID"
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "$*" >>"$STUB_LOG"
STUB
printf '#!/bin/sh\nexit 1\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

# Runs a script of the copy as user (uid 1000) or root (uid 0) with the packages missing;
# "npm" among them takes the npm stub off PATH. Sets out (stderr) and log (apt-get's calls).
run() {
  local uid=$1 missing=$2
  shift 2
  rm -f "$work/apt.log" && touch "$work/apt.log"
  rm -f "$work/bin/npm"
  [[ " $missing " == *" npm "* ]] || printf '#!/bin/sh\nexit 1\n' >"$work/bin/npm"
  chmod +x "$work/bin/"*
  out=$(cd "$work/repo" && env -i PATH="$work/bin" STUB_MISSING="$missing" STUB_UID="$uid" \
    STUB_LOG="$work/apt.log" /usr/bin/env bash "$@" 2>&1 >/dev/null)
  log=$(cat "$work/apt.log")
}

# What a user is told: one line naming every package, then nothing else is tried.
#   script and option | missing | the line
cases=(
  "scripts/test|libgtest-dev lintian npm|sudo apt-get install -y libgtest-dev lintian npm"
  "scripts/test|libgtest-dev|sudo apt-get install -y libgtest-dev"
  "scripts/play|libsdl2-dev npm|sudo apt-get install -y libsdl2-dev"
  "scripts/play --web|emscripten python3|sudo apt-get install -y emscripten python3"
)
for case in "${cases[@]}"; do
  IFS='|' read -r command missing expected <<<"$case"
  # shellcheck disable=SC2086
  run 1000 "$missing" $command
  requests=$(grep -c 'apt-get install' <<<"$out")
  grep -qxF "  $expected" <<<"$out" && [ "$requests" = 1 ] ||
    fail "$command with $missing missing asks:
$out"
  [ -z "$log" ] || fail "$command ran apt-get as a user: $log"
done

# As root the same packages go to one apt-get install.
run 0 "libgtest-dev lintian npm" scripts/test
installs=$(grep '^install ' <<<"$log")
[ "$installs" = "install -y -qq --no-install-recommends libgtest-dev lintian npm" ] ||
  fail "as root, apt-get was run with:
$log"

# Each npm package of package.json, installed at the version it pins.
install_node_package() {
  mkdir -p "$work/repo/node_modules/$1"
  printf '{\n  "name": "%s",\n  "version": "%s",\n  "scripts": {\n    "version": "echo x"\n  }\n}\n' "$1" "$2" \
    >"$work/repo/node_modules/$1/package.json"
}
pinned=$(grep -A10 '"devDependencies"' "$source_dir/package.json" | grep -o '"[^"]*": "[^"]*"' | tr -d '"' | tr -d ':')

# With one npm package of package.json missing (a checkout from before it was added), npm is
# still needed to install it.
while read -r name version; do install_node_package "$name" "$version"; done <<<"$(tail -n +2 <<<"$pinned")"
run 1000 "libgtest-dev npm" scripts/test
grep -qxF "  sudo apt-get install -y libgtest-dev npm" <<<"$out" || fail "with a package of node_modules missing, \
scripts/test asks:
$out"

# With every npm package installed at its version, npm is not needed.
while read -r name version; do install_node_package "$name" "$version"; done <<<"$pinned"
run 1000 "libgtest-dev npm" scripts/test
grep -qxF "  sudo apt-get install -y libgtest-dev" <<<"$out" || fail "with node_modules, scripts/test asks:
$out"

[ $failures -eq 0 ] && echo "package request: all checks passed"
exit $((failures > 0))
