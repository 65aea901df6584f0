#!/usr/bin/env bash
# Starts from a copy of the sources in which only `scripts/play --build-only` has run (the game
# built alone, no tests configured), runs the README's install and package commands there (the
# install into a staging directory), and checks what a player would get from the package
# unpacked into a temporary root: what lintian says of it, the control fields, the files, the
# copyright and changelog, the hardening of the executable, the unpacked game's --version and
# --help, the manual page, the desktop entry, the AppStream entry and the icons.
# Usage: package_test.sh SOURCE_DIR PROJECT_VERSION
set -uo pipefail
# Checks read what they test from a variable (a here-string or [[ ]]), never from a pipe: under
# pipefail, `echo "$out" | grep -q` fails whenever grep has its match and exits before echo has
# written everything, and echo dies of SIGPIPE.

source_dir=$(cd "$1" && pwd)
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The sources as they stand, committed or not, without anything built or installed by hand.
tree="$work/tree"
mkdir "$tree"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -C "$tree" -xf -
else
  tar -C "$source_dir" --exclude=./build --exclude='./build-*' --exclude=./node_modules -cf - . | tar -C "$tree" -xf -
fi
[ -x "$tree/scripts/play" ] || { echo "FAIL: no copy of the sources in $tree" >&2; exit 1; }

# What scripts/play leaves: the game built alone, in a build/ configured without the tests.
if ! (cd "$tree" && scripts/play --build-only) >"$work/play.log" 2>&1; then
  cat "$work/play.log" >&2
  echo "FAIL: scripts/play --build-only" >&2
  exit 1
fi
grep -qx 'VORLANE_BUILD_TESTS:BOOL=OFF' "$tree/build/CMakeCache.txt" || fail "scripts/play configured the tests"
[ -x "$tree/build/vorlane" ] || fail "scripts/play built no game"
# Nothing of what is installed beside the game is built yet: the commands below must build it.
for generated in docs/changelog.gz docs/vorlane.6.gz icons/vorlane-64.png; do
  [ -e "$tree/build/$generated" ] && fail "scripts/play built $generated already"
done

# The README's commands, each as a user types it. Packaging runs first, straight after
# scripts/play; the install goes into a staging directory instead of the system.
readme_commands=$(sed -n '/^## Installing/,/^## [^I]/p' "$tree/README.md" | sed -n '/^```sh$/,/^```$/p' |
  sed -e '/^```/d' -e 's/ *#.*$//' -e 's/ *$//')
for command in 'cmake --build build' 'sudo cmake --install build --prefix /usr/local' '(cd build && cpack -G DEB)' \
  'sudo apt install ./build/vorlane_*.deb'; do
  grep -qxF -- "$command" <<<"$readme_commands" || fail "the README's Installing section lacks the line: $command"
done
if ! (cd "$tree/build" && cpack -G DEB) >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not build the package from the tree scripts/play left" >&2
  exit 1
fi
(cd "$tree" && cmake --build build) >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "cmake --build build"; }
stage="$work/stage"
if (cd "$tree" && DESTDIR="$stage" cmake --install build --prefix /usr/local) >"$work/install.log" 2>&1; then
  installed=$(cd "$stage" && find . ! -type d | sort)
  expected_installed="./usr/local/games/vorlane
./usr/local/share/applications/vorlane.desktop
./usr/local/share/doc/vorlane/changelog.gz
./usr/local/share/doc/vorlane/copyright
./usr/local/share/icons/hicolor/128x128/apps/vorlane.png
./usr/local/share/icons/hicolor/256x256/apps/vorlane.png
./usr/local/share/icons/hicolor/64x64/apps/vorlane.png
./usr/local/share/man/man6/vorlane.6.gz
./usr/local/share/metainfo/org.example.vorlane.metainfo.xml"
  [ "$installed" = "$expected_installed" ] || fail "cmake --install installs:
$installed"
else
  cat "$work/install.log" >&2
  fail "cmake --install build --prefix /usr/local"
fi

arch=$(dpkg --print-architecture)
deb="$tree/build/vorlane_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$tree/build" >&2; echo "FAIL: no $deb" >&2; exit 1; }

# Lintian, as Debian checks a package: no error and no warning. (It says on stderr that it would
# rather not run as root; that is not about the package.)
lintian_out=$(lintian --info --pedantic "$deb" 2>"$work/lintian.err"); status=$?
tags=$(grep -E '^[EW]: ' <<<"$lintian_out")
[ -z "$tags" ] || fail "lintian reports:
$tags"
[ $status -eq 0 ] || fail "lintian exits $status: $(cat "$work/lintian.err")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorlane ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', not $arch"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
grep -Eq '^[^<]+ <[^@>]+@[^>]+>$' <<<"$(field Maintainer)" || fail "Maintainer is '$(field Maintainer)'"
depends=$(field Depends)
for library in libncursesw6 libtinfo6 'libsdl2-2\.0-0' 'libstdc\+\+6' libc6; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done
# The fonts are compiled into the game: nothing of FreeType is needed to play.
[[ $depends == *freetype* ]] && fail "Depends names FreeType: $depends"

# Exactly the files of an installed game.
expected_files="./usr/games/vorlane
./usr/share/applications/vorlane.desktop
./usr/share/doc/vorlane/changelog.gz
./usr/share/doc/vorlane/copyright
./usr/share/icons/hicolor/128x128/apps/vorlane.png
./usr/share/icons/hicolor/256x256/apps/vorlane.png
./usr/share/icons/hicolor/64x64/apps/vorlane.png
./usr/share/man/man6/vorlane.6.gz
./usr/share/metainfo/org.example.vorlane.metainfo.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected_files" ] || fail "the package holds:
$files"

root="$work/root"
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x" >&2; exit 1; }
game="$root/usr/games/vorlane"
[ -x "$game" ] || fail "usr/games/vorlane is not executable"
grep -q 'ELF.*, stripped' <<<"$(file "$game")" || fail "the game is not a stripped executable: $(file "$game")"
# Stripped as Debian strips: no compiler notes either.
sections=$(readelf -SW "$game")
for section in .comment .note; do
  grep -Eq " \\$section +" <<<"$sections" && fail "the game keeps its $section section"
done
# Debian's hardening: read-only relocations bound at start, the stack protector, checked
# string functions.
grep -q 'BIND_NOW' <<<"$(readelf -dW "$game")" || fail "the game is not linked with -z now"
grep -q 'GNU_RELRO' <<<"$(readelf -lW "$game")" || fail "the game is not linked with -z relro"
symbols=$(readelf --dyn-syms -W "$game")
[[ $symbols == *__stack_chk_fail* ]] || fail "the game has no stack protector"
grep -Eq '__[a-z]+_chk@' <<<"$symbols" || fail "the game calls no fortified function"

# The copyright file is the repository's LICENSE (the code under MIT, the compiled-in glyphs
# under the font pack's CC-BY-SA-4.0 with its attribution); the changelog is Debian's, of
# this version, compressed without a time stamp.
cmp -s "$root/usr/share/doc/vorlane/copyright" "$tree/LICENSE" || fail "the copyright file is not LICENSE"
copyright=$(cat "$root/usr/share/doc/vorlane/copyright")
for needed in 'License: Expat' 'License: CC-BY-SA-4.0' 'Copyright: 2015-2016 VileR' fonts-pc; do
  [[ $copyright == *"$needed"* ]] || fail "the copyright file lacks '$needed'"
done
changelog="$root/usr/share/doc/vorlane/changelog.gz"
[[ $(head -1 < <(gzip -dc "$changelog")) == "vorlane ($version) "* ]] || fail "the changelog does not start at $version"
[[ $(od -An -tu4 -j4 -N4 "$changelog" | tr -d ' ') == 0 ]] || fail "the changelog's gzip header has a time stamp"

# --version and --help of the unpacked game, with no terminal and no display.
out=$("$game" --version </dev/null 2>&1); status=$?
[ $status -eq 0 ] || fail "--version exits $status"
[[ $out == *"$version"* ]] || fail "--version does not print $version: $out"
[[ $out == *"VORLANE - VER881121QR"* ]] || fail "--version lacks the game's version line: $out"
out=$(DISPLAY= "$game" --help </dev/null 2>&1); status=$?
[ $status -eq 0 ] || fail "--help exits $status"
for option in --terminal --window --mono --narrow --aspect --scale -h --help --version; do
  [[ $out == *"$option"* ]] || fail "--help does not name $option: $out"
done
"$game" --no-such-option </dev/null >/dev/null 2>&1; status=$?
[ $status -eq 2 ] || fail "an unknown option exits $status, not 2"

# The manual page renders without a warning.
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/vorlane.6.gz" 2>&1 >/dev/null)
status=$?
[ $status -eq 0 ] && [ -z "$man_warnings" ] || fail "man -l ($status): $man_warnings"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man6/vorlane.6.gz" 2>/dev/null)
[[ $page == *"vorlane $version"* ]] || fail "the manual page is not of version $version"
for section in SYNOPSIS OPTIONS KEYS RULES ENVIRONMENT FILES 'EXIT STATUS' AUTHORS COPYRIGHT 'SEE ALSO'; do
  grep -q "^$section" <<<"$page" || fail "the manual page has no $section section"
done
for word in NO_COLOR VORLANE_COMPANION SDL_AUDIODRIVER VORLANE_FRAME_DUMP lobbyrun 130 Ctrl-Z --scale -h,; do
  [[ $page == *"$word"* ]] || fail "the manual page does not mention $word"
done

# The desktop entry is valid and starts the game of this package in its window, named by its
# path: a desktop starts the entry with the user's PATH, and root's has no games directory in it.
# An install elsewhere names the game where that install put it.
desktop="$root/usr/share/applications/vorlane.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
for entry in "$desktop:/usr/games/vorlane --window" \
  "$stage/usr/local/share/applications/vorlane.desktop:/usr/local/games/vorlane --window"; do
  starts=$(sed -n 's/^Exec=//p' "${entry%%:*}")
  [ "$starts" = "${entry#*:}" ] || fail "${entry%%:*} starts '$starts', not '${entry#*:}'"
done
icon=$(sed -n 's/^Icon=//p' "$desktop")

# The AppStream entry: valid to the letter, for the desktop entry of the package, with the
# pictures of docs/ and a release for each entry of the changelog.
metainfo="$root/usr/share/metainfo/org.example.vorlane.metainfo.xml"
out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -Eq '^[EWIP]: ' <<<"$out" && fail "appstreamcli validate --pedantic says: $out"
out=$(python3 - "$metainfo" "$tree/docs/changelog" <<'PYTHON'
import email.utils, re, sys, xml.etree.ElementTree as ET
component = ET.parse(sys.argv[1]).getroot()
print("launchable", component.findtext("launchable"))
for image in component.iter("image"):
    print("screenshot", image.text)
for release in component.iter("release"):
    print("release", release.get("version"), release.get("date"))
text = open(sys.argv[2], encoding="utf-8").read()
versions = re.findall(r"^vorlane \(([^)]+)\)", text, re.M)
dates = [email.utils.parsedate_to_datetime(d).date().isoformat() for d in re.findall(r"^ -- .*?>  (.+)$", text, re.M)]
for version, date in zip(versions, dates):
    print("changelog", version, date)
PYTHON
)
grep -qx "launchable $(basename "$desktop")" <<<"$out" || fail "the AppStream entry does not launch $(basename "$desktop"): $out"
# The pictures are the repository's own, by their path in it.
screenshots=$(sed -n 's/^screenshot //p' <<<"$out")
[ -n "$screenshots" ] || fail "the AppStream entry shows no screenshot"
for url in $screenshots; do
  [[ $url == https://example.org/vorlane/raw/main/docs/*.png && -f "$tree/${url#*/raw/main/}" ]] ||
    fail "the screenshot $url is not a picture of docs/"
done
releases=$(sed -n 's/^release //p' <<<"$out")
changes=$(sed -n 's/^changelog //p' <<<"$out")
[ -n "$changes" ] && [ "$releases" = "$changes" ] || fail "the AppStream releases
$releases
are not the changelog's
$changes"

# The icons: square PNGs of their directory's size, in the colours of the text screen, with a
# transparent margin round the card's light-grey face.
for size in 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || { fail "no icon $png"; continue; }
  geometry=$(identify -format '%wx%h' "$png" 2>&1)
  [ "$geometry" = "${size}x${size}" ] || fail "icon $size is $geometry"
  # Compressed: a few flat colours take few bytes.
  bytes=$(stat -c %s "$png")
  [ "$bytes" -lt 2048 ] || fail "icon $size takes $bytes bytes"
  corner=$(convert "$png" -format '%[fx:int(255*p{0,0}.a)]' info: 2>&1)
  [ "$corner" = 0 ] || fail "icon $size: the corner is not transparent ($corner)"
  colours=$(convert "$png" -alpha off -unique-colors -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' | sort -u)
  grep -qx AAAAAA <<<"$colours" || fail "icon $size has no light-grey face: $colours"
  for colour in $colours; do
    case $colour in
      000000 | 0000AA | 00AA00 | 00AAAA | AA0000 | AA00AA | AA5500 | AAAAAA | 555555 | 5555FF | 55FF55 | 55FFFF | \
        FF5555 | FF55FF | FFFF55 | FFFFFF) ;;
      *) fail "icon $size has colour $colour, not one of the text screen" ;;
    esac
  done
done

[ $failures -eq 0 ] && echo "package: all checks passed"
exit $((failures > 0))
