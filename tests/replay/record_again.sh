#!/usr/bin/env bash
# Records the games of tests/replays again, each with the command written in it, after a
# deliberate change of what the game shows or sounds. Review the diff before committing.
#
#   tests/replay/record_again.sh BUILD_DIR [RECORDING...]   (all of tests/replays by default)
set -euo pipefail
tool="$(cd "$1" && pwd)/tests/replay/vorlane_replay"
shift
cd "$(dirname "$0")/../replays"
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(*.txt)
for file in "${files[@]}"; do
  file=$(basename "$file")
  command=$(sed -n 's/^# recorded with: vorlane_replay record //p' "$file")
  [ -n "$command" ] || { echo "$file: no 'recorded with' line" >&2; exit 1; }
  notes=()
  while IFS= read -r note; do notes+=(--note "$note"); done < <(sed -n '/^# recorded with: /d; s/^# //p' "$file")
  # The command as written, without its notes (they are taken from the file) and its output name.
  eval "set -- $command"
  args=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --note) shift 2 ;;
      --mono) args+=("$1"); shift ;;
      --clock) args+=("$1" "$2"); shift 2 ;;
      *) break ;;
    esac
  done
  shift  # the output file
  echo "$file:"
  "$tool" record "${args[@]}" "${notes[@]}" "$file" "$@"
done
