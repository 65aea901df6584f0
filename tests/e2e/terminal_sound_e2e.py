#!/usr/bin/python3
"""The real vorlane's sound in a tmux pane, recorded through SDL's disk audio driver.

Usage: terminal_sound_e2e.py BINARY CASE [VORLANE_REPLAY]   (CASE: sound, no-thread, flood)

sound: a terminal game loads SDL (and the audio libraries behind it) only when it first
sounds: --version and the game at its questions map none of it. With sound on, the shuffle
and the cards of the first deal are heard; the game ends as usual and leaves the terminal
restored.
no-thread: a game that may start no thread (the audio needs one) plays in silence, to its
ordinary end.
flood: thousands of keys typed while a deal's cues sound: they are typed during the tones and
dropped, the game plays on, and what is heard is every tone of the shuffle and the deals in
order (as `vorlane_replay heard` finds them in the samples).
"""
import array
import os
import shutil
import subprocess
import sys
import tempfile

from disk_audio import DiskAudio
from terminal_e2e import (SKIP, Failure, Pane, expect, through_title, until, quit_and_leave, run_case,
                          sanitized, sanitizer_options)

# Libraries a game that has not sounded must not have mapped.
AUDIO_LIBRARIES = ("libSDL2", "libasound", "libpulse", "libX11", "libdbus")


def mapped(pid):
    with open("/proc/%d/maps" % pid) as f:
        return {line.split()[-1] for line in f if ".so" in line}


def audio_libraries(paths):
    return sorted(p for p in paths if any(os.path.basename(p).startswith(name) for name in AUDIO_LIBRARIES))


def check_version(binary):
    # The dynamic loader names each library it starts.
    out = subprocess.run([binary, "--version"], env=dict(os.environ, LD_DEBUG="libs"), capture_output=True,
                         text=True)
    loaded = [line.split("calling init: ")[1] for line in out.stderr.splitlines() if "calling init: " in line]
    if out.returncode != 0 or not loaded:
        raise Failure("--version under LD_DEBUG=libs: status %d, %s" % (out.returncode, out.stderr[-500:]))
    found = audio_libraries(loaded)
    if found:
        raise Failure("--version loads %s" % found)


def loudest(path):
    """The largest sample of a recording of 32-bit floats (0 when there is none)."""
    samples = array.array("f")
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return 0.0
    samples.frombytes(data[:len(data) - len(data) % 4])
    return max((abs(s) for s in samples), default=0.0)


def to_the_board_with_sound(pane, at_the_question=lambda: None):
    through_title(pane)
    at_the_question()
    pane.keys("y")
    pane.wait_for("Do you need instructions? Y=Yes N=No")
    pane.keys("n")
    pane.wait_for("48 cards left")


def check_nothing_of_sdl(pane):
    found = audio_libraries(mapped(pane.game_pid()))
    expect(not found, "the game maps %s before it has sounded" % found, pane)


def case_sound(binary):
    check_version(binary)
    recording = os.path.join(tempfile.mkdtemp(prefix="vorlane-sound-"), "tones.raw")
    pane = Pane(binary, 80, 25, env="SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='%s'" % recording)
    try:
        to_the_board_with_sound(pane, at_the_question=lambda: check_nothing_of_sdl(pane))
        pid = pane.game_pid()
        expect(any("libSDL2" in p for p in mapped(pid)), "no SDL mapped after the shuffle's sound", pane)
        # The disk driver writes as the device plays: the shuffle's burst of 48 Hz and 40 Hz.
        expect(until(lambda: loudest(recording) > 0.1), "nothing sounded: the loudest sample is %g"
               % loudest(recording), pane)
        quit_and_leave(pane)
    finally:
        pane.close()
        shutil.rmtree(os.path.dirname(recording), ignore_errors=True)


def heard_pitches(replay_tool, recording):
    out = subprocess.run([replay_tool, "heard", recording], capture_output=True, text=True, check=True).stdout
    return [round(float(line.split()[2])) for line in out.splitlines() if line.strip()]


def case_flood(binary, replay_tool):
    audio = DiskAudio().__enter__()
    pane = Pane(binary, 80, 25, env=" ".join("%s='%s'" % item for item in audio.env().items()))
    try:
        to_the_board_with_sound(pane)
        # A key the board ignores, thousands of times, right behind the Enter that deals.
        pane.keys("Enter")
        pane.keys("-l", "x" * 3000)
        pane.wait_for("44 cards left")
        pane.keys("Enter")
        pane.wait_for("40 cards left")
        expect("36 cards left" not in pane.screen(), "the flood dealt a row", pane)
        quit_and_leave(pane)
    finally:
        pane.close()
    try:
        pitches = heard_pitches(replay_tool, audio.stop())
    finally:
        audio.remove()
    # The shuffle's three bursts, then three deals of four card cues.
    expected = [48, 40] * 30 + [44, 48] * 12
    if pitches != expected:
        raise Failure("heard %s, expected %s" % (pitches, expected))


def case_no_thread(binary):
    # The process limit binds root only as another user; the limit is lowered last.
    work = tempfile.mkdtemp(prefix="vorlane-no-thread-")
    wrapper = os.path.join(work, "vorlane")
    drop = "setpriv --reuid=65534 --regid=65534 --clear-groups " if os.geteuid() == 0 else ""
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec %sprlimit --nproc=0:0 '%s' \"$@\"\n" % (drop, binary))
    os.chmod(wrapper, 0o755)
    env = "SDL_AUDIODRIVER=dummy"
    if sanitized(binary):
        # LeakSanitizer checks for leaks at exit from a thread of its own, which the limit forbids.
        print("sanitized build: no leak check in this case (LeakSanitizer needs a thread at exit);"
              " every other case checks for leaks")
        env += " " + sanitizer_options("ASAN_OPTIONS", "detect_leaks=0")
    pane = Pane(wrapper, 80, 25, env=env)
    try:
        to_the_board_with_sound(pane)
        quit_and_leave(pane)
    finally:
        pane.close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    cases = {"sound": case_sound, "no-thread": case_no_thread, "flood": case_flood}
    if len(sys.argv) not in (3, 4) or sys.argv[2] not in cases or (sys.argv[2] == "flood") != (len(sys.argv) == 4):
        print(__doc__)
        return 2
    for tool in ("tmux", "prlimit", "setpriv"):
        if shutil.which(tool) is None:
            print("%s is not installed (scripts/test installs it)" % tool)
            return SKIP
    binary, case = os.path.abspath(sys.argv[1]), sys.argv[2]
    extra = [os.path.abspath(a) for a in sys.argv[3:]]
    return run_case(case, lambda: cases[case](binary, *extra))


if __name__ == "__main__":
    sys.exit(main())
