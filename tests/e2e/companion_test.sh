#!/usr/bin/env bash
# The companion program, end to end in a tmux pane: the player quits a game and declines
# another, and the program that VORLANE_COMPANION names (or the lobbyrun beside the game)
# starts once, after the terminal was restored; with none of them the game exits 0.
# Usage: companion_test.sh PATH_TO_VORLANE
set -uo pipefail

game=$(realpath "$1")
work=$(mktemp -d)
# Each game gets a tmux server of its own, on a socket in this run's own directory: a server
# being shut down never meets the next one, and no other test's server is ever reached.
run=0
export TMUX_TMPDIR=$work
unset TMUX
tmux_() { tmux -S "$work/tmux-$run" -f /dev/null "$@"; }
# Ends the current server and waits until it has gone, so nothing of it outlives the test.
stop_server() {
  local pid
  pid=$(tmux_ display-message -p '#{pid}' 2>/dev/null) || return 0
  tmux_ kill-server 2>/dev/null
  for _ in $(seq 1 200); do
    # The state follows the parenthesised name, which holds a space ("tmux: server").
    [[ $(sed 's/.*) //; s/ .*//' "/proc/$pid/stat" 2>/dev/null) =~ ^[^Z]$ ]] || return 0
    sleep 0.1
  done
}
trap 'stop_server; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

screen() { tmux_ capture-pane -p -J -t play 2>/dev/null; }

# Waits (two minutes at most: the machine may be busy) until the pane shows `text`, sending
# `key` every half second meanwhile (when given).
wait_for() {
  local text=$1 key=${2:-}
  local deadline=$((SECONDS + 120))
  while ((SECONDS < deadline)); do
    [[ $(screen) == *"$text"* ]] && return 0
    [ -n "$key" ] && tmux_ send-keys -t play "$key" 2>/dev/null
    sleep 0.5
  done
  fail "the pane never showed '$text'; it shows:"
  screen >&2
  return 1
}

# The companion: records that it ran, how the terminal was at that moment (line mode, echo,
# the main screen and a visible cursor), and ends with status 0.
companion="$work/companion dir/lobby"
mkdir -p "$work/companion dir"
cat >"$companion" <<'SCRIPT'
#!/bin/sh
{
  echo "run $#"
  stty -a | tr '\n' ' '
  echo
  tmux display-message -p 'alternate=#{alternate_on} cursor=#{cursor_flag}'
} >>"$VORLANE_TEST_MARKER"
SCRIPT
chmod +x "$companion"

# Plays one game to its end in an 80x25 pane: past the title and both questions, Q to quit,
# N at the play-again question. `program` is the game to run, the rest are environment settings.
# Leaves the exit status in $work/status and the last screen in $work/screen.
play_and_decline() {
  local program=$1
  shift
  rm -f "$work/status" "$work/marker"
  stop_server
  run=$((run + 1))
  tmux_ new-session -d -s play -x 80 -y 25 \
    env -u VORLANE_COMPANION "$@" VORLANE_TEST_MARKER="$work/marker" \
    sh -c '"$0"; echo "exit=$?" >"$1"; sleep 600' "$program" "$work/status" ||
    { fail "tmux could not start the game"; return 1; }
  # Any key ends the title; a key that is not an answer only asks the sound question again.
  wait_for "Do you want sound? Y=Yes N=No" x || return 1
  tmux_ send-keys -t play n
  wait_for "Do you need instructions? Y=Yes N=No" || return 1
  tmux_ send-keys -t play n
  wait_for "cards left" || return 1
  tmux_ send-keys -t play q
  wait_for "PLAY AGAIN? Y=Yes N=No" || return 1
  tmux_ send-keys -t play n
  local deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    [ -s "$work/status" ] && break
    sleep 0.25
  done
  screen >"$work/screen"
  [ -s "$work/status" ] || { fail "the game did not end after N"; cat "$work/screen" >&2; return 1; }
}

# Checks that the companion ran exactly once, with no arguments, in a restored terminal.
check_companion_ran() {
  local what=$1
  [ -f "$work/marker" ] || { fail "$what: the companion did not run"; return; }
  [ "$(grep -c '^run' "$work/marker")" = 1 ] || fail "$what: the companion ran $(grep -c '^run' "$work/marker") times"
  grep -qx 'run 0' "$work/marker" || fail "$what: the companion got arguments: $(head -1 "$work/marker")"
  local modes
  modes=$(sed -n 2p "$work/marker")
  for mode in icanon echo icrnl opost; do
    [[ " $modes " == *" $mode "* ]] || fail "$what: the terminal was not restored ($mode missing): $modes"
  done
  grep -qx 'alternate=0 cursor=1' "$work/marker" ||
    fail "$what: the companion started before the screen was restored: $(sed -n 3p "$work/marker")"
  grep -qx 'exit=0' "$work/status" || fail "$what: $(cat "$work/status"), not the companion's status 0"
}

# 1. VORLANE_COMPANION names the companion (its path has a space: it is never parsed).
if play_and_decline "$game" VORLANE_COMPANION="$companion"; then
  check_companion_ran "VORLANE_COMPANION"
fi

# 2. Nothing configured and nothing beside the game: the program ends with status 0.
if play_and_decline "$game"; then
  [ -f "$work/marker" ] && fail "nothing configured, yet a companion ran"
  grep -qx 'exit=0' "$work/status" || fail "nothing configured: $(cat "$work/status"), not exit=0"
fi

# 3. A lobbyrun installed beside the game is started when nothing is configured.
mkdir -p "$work/games"
cp "$game" "$work/games/vorlane"
cp "$companion" "$work/games/lobbyrun"
if play_and_decline "$work/games/vorlane"; then
  check_companion_ran "lobbyrun beside the game"
fi

# 4. A companion that cannot be started: one line on the restored screen, status 1.
if play_and_decline "$game" VORLANE_COMPANION="$work/missing"; then
  grep -qx 'exit=1' "$work/status" || fail "missing companion: $(cat "$work/status"), not exit=1"
  grep -qF "vorlane: cannot start the companion program $work/missing: No such file or directory" "$work/screen" ||
    { fail "missing companion: no line says why; the pane shows:"; cat "$work/screen" >&2; }
fi

[ $failures -eq 0 ] && echo "companion: all checks passed"
exit $((failures > 0))
