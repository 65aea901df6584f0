#!/usr/bin/python3
"""A recorded game replayed on the real program's window, under Xvfb.

vorlane --window runs with the recording's clock (VORLANE_TIME_OF_DAY) and options, says when
it waits for a key (VORLANE_KEY_WAITS), writes each new frame's screen (VORLANE_FRAME_DUMP)
and sounds through SDL's disk driver, every opening of the device kept (tests/e2e/disk_audio.py). At each wait the screen of the frame shown
is taken, then the recorded key is typed with xdotool; at the end `vorlane_replay compare`
holds the screens and the tones heard to the recording and names the first wait that
differs.

    window_replay.py VORLANE_BINARY VORLANE_REPLAY_TOOL RECORDING

Exits 0 when the replay matched, 1 when it did not, 77 without Xvfb or xdotool.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from polling import DEADLINE, Failure  # noqa: E402
from window_e2e import Session  # noqa: E402

from disk_audio import DiskAudio  # noqa: E402
from replay_file import Recording, replay_text  # noqa: E402

SKIP = 77
# xdotool's names of the recording's keys; a character stands for itself.
XDOTOOL_KEYS = {"Up": "Up", "Down": "Down", "Left": "Left", "Right": "Right", "Enter": "Return",
                "Escape": "Escape", "Space": "space", "Backspace": "BackSpace", "Tab": "Tab",
                "PageDown": "Next"}


def wait_count(path):
    try:
        with open(path) as f:
            return f.read().count("\n")
    except FileNotFoundError:
        return 0


def replay(binary, tool, path):
    recording = Recording(path)
    started = time.time()
    screens = []
    scratch = tempfile.mkdtemp(prefix="vorlane-replay-")
    waits = os.path.join(scratch, "waits")
    audio = DiskAudio()
    env = {"VORLANE_TIME_OF_DAY": ",".join(recording.clock), "VORLANE_KEY_WAITS": waits, "NO_COLOR": "",
           **audio.env()}
    with audio, Session(binary, args=recording.options, env=env) as session:
        for i, key in enumerate(recording.keys):
            deadline = time.time() + DEADLINE
            while wait_count(waits) <= i:
                if session.game.poll() is not None or time.time() > deadline:
                    break
                time.sleep(0.02)
            if wait_count(waits) <= i:
                break
            with open(session.prefix + ".txt", encoding="utf-8") as f:
                screens.append(f.read().split("\n", 1)[1])
            if key:
                session.key(XDOTOOL_KEYS.get(key, key))
        try:
            status = session.game.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            status = None
        samples = audio.stop()
        ending = recording.ending if status == 0 and len(screens) == len(recording.keys) else ""
        seen = os.path.join(scratch, "seen.txt")
        with open(seen, "w", encoding="utf-8") as f:
            f.write(replay_text(screens, recording.keys, ending))
        result = subprocess.run([tool, "compare", path, seen, "--samples", samples], capture_output=True, text=True)
        if result.returncode != 0:
            message = (result.stdout + result.stderr).strip()
            if status not in (0, None):
                message += f" (the program ended with status {status})"
            if "heard" in message and os.path.exists(samples):
                kept = scratch + ".raw"
                os.rename(samples, kept)
                message += f"; the samples are in {kept}"
            shutil.rmtree(scratch, ignore_errors=True)
            audio.remove()
            raise Failure(message.replace(path + ": ", "") or "compare failed")
    shutil.rmtree(scratch, ignore_errors=True)
    audio.remove()
    late = f" ({result.stdout.strip()})" if result.stdout.strip() else ""
    print(f"{path}: {len(screens)} waits matched on the window in {time.time() - started:.1f} s{late}")


def main():
    binary, tool, path = sys.argv[1:4]
    for program in ("Xvfb", "xdotool"):
        if shutil.which(program) is None:
            print(f"skipped: no {program}")
            return SKIP
    try:
        replay(binary, tool, path)
    except Failure as failure:
        print(f"{path}: window: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
