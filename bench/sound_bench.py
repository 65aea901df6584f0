#!/usr/bin/python3
"""The tones of the recorded games as each front-end places them, idle and on a busy machine.

Runs recorded games (tests/replays/*.txt) with sound on the terminal, the window and the web
page through their replay runners, each with VORLANE_TONE_LOG, in which the speaker notes where
every tone went on its audio clock. First on the machine as it is, then with the machine
loaded as a busy laptop is (stress-ng with CPU, memory, fork and I/O workers, bounded by its
own --timeout and stopped when the game is over). Prints for each front-end and load:

  gaps in cues   the longest silence between two tones of one cue that the cue does not ask
                 for, and how many such silences are over 2 ms;
  cue lengths    how far the longest-drawn cue runs over the length its tones give;
  picture lead   how long before its tone starts the picture drawn before it is shown, the
                 largest and the smallest (a negative lead would be a picture behind its tone);
                 the device's buffer is counted in, as that is how far it runs ahead of what
                 is heard.

Asserts nothing: the figures are printed beside their limits (2 ms, 60 ms).

    sound_bench.py VORLANE VORLANE_REPLAY_TERMINAL VORLANE_REPLAY SITE_DIR [--seconds N]
                   [--front-ends terminal,window,page] [--loads idle,loaded] [RECORDING...]
"""
import argparse
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile

SOURCE = pathlib.Path(__file__).resolve().parent.parent
REPLAYS = SOURCE / "tests" / "replays"
TICKS_PER_SECOND = 18.2
SILENCE_HZ = 32767
BEEP_MS = 250.0
GAP_LIMIT_MS = 2.0
LEAD_LIMIT_MS = 60.0


def recorded_tones(path):
    """Each wait's tones and what came between them, in order: ("tone", hz, ms), ("draw",), ("pause",)."""
    lists = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("tones"):
                continue
            items = []
            for word in line.split()[1:]:
                if word == "draw":
                    items.append(("draw",))
                elif word.startswith("pause:"):
                    items.append(("pause",))
                elif word == "beep":
                    items.append(("tone", 800, BEEP_MS))
                else:
                    hz, ticks = word.split("/")
                    hz = int(hz)
                    items.append(("tone", 0 if hz == SILENCE_HZ else hz, float(ticks) * 1000 / TICKS_PER_SECOND))
            lists.append(items)
    return lists


def logged_tones(path):
    """The tones of a VORLANE_TONE_LOG: (hz, start, end, called) in ms, None for one kept in silence;
    with the device's buffer in ms (the largest, when the speaker was opened more than once)."""
    tones, latency = [], 0.0
    with open(path) as f:
        for line in f:
            words = line.split()
            if words[0] == "clock":
                latency = max(latency, float(words[1]))
            elif words[0] == "tone":
                tones.append(None if words[2] == "unplaced" else tuple(float(w) for w in words[1:5]))
    return tones, latency


class Figures:
    def __init__(self):
        self.gaps = []         # silences inside cues not asked for, ms
        self.overruns = []     # per cue: its length heard minus its tones' length, ms
        self.leads = []        # picture before its tone, ms
        self.slacks = []       # sound still queued when the game asked for the next tone of a cue, ms
        self.tones = 0
        self.problems = []

    def add(self, recording, log):
        lists = recorded_tones(recording)
        placed, latency = logged_tones(log)
        wanted = [item for items in lists for item in items if item[0] == "tone"]
        if len(wanted) != len(placed):
            self.problems.append(f"{recording.name}: {len(placed)} tones placed, {len(wanted)} recorded")
            return
        at = 0
        for items in lists:
            before = None  # the tone before in this list
            drawn = paused = False  # what came between it and the next
            cue = []  # the tones of the cue under way
            for item in items + [("end",)]:
                if item[0] != "tone":
                    drawn = drawn or item[0] == "draw"
                    paused = paused or item[0] == "pause"
                    if cue:
                        self.close_cue(cue)
                        cue = []
                    continue
                tone = placed[at]
                at += 1
                self.tones += 1
                if tone is not None and before is not None and not drawn and not paused:
                    # Within a cue every tone follows the one before at once; a rest is a tone.
                    self.gaps.append(max(0.0, tone[1] - before[2]))
                    self.slacks.append(before[2] - tone[3])
                if tone is not None and drawn and not paused:
                    self.leads.append(tone[1] - tone[3] + latency)
                cue.append((item, tone))
                before = tone
                drawn = paused = False

    def close_cue(self, cue):
        if any(tone is None for _, tone in cue):
            return
        heard = cue[-1][1][2] - cue[0][1][1]
        self.overruns.append(heard - sum(item[2] for item, _ in cue))

    def lines(self):
        over = sum(1 for g in self.gaps if g > GAP_LIMIT_MS)
        longest = max(self.gaps, default=0.0)
        overrun = max(self.overruns, default=0.0)
        underrun = min(self.overruns, default=0.0)
        lead = max(self.leads, default=0.0)
        least = min(self.leads, default=0.0)
        return [
            f"{self.tones} tones, {len(self.overruns)} cues, {len(self.gaps)} joins inside cues, "
            f"{len(self.leads)} pictures before a tone",
            f"  gaps in cues: longest {longest:.1f} ms, {over} over {GAP_LIMIT_MS:.0f} ms",
            f"  cue lengths: from {underrun:+.1f} to {overrun:+.1f} ms beside their tones' (limit 2 ms)",
            f"  queued ahead when the game came back for a cue's next tone: least {min(self.slacks, default=0.0):.1f} ms"
            f" (the device's clock; below 0 is a gap)",
            f"  picture lead: largest {lead:.1f} ms (limit {LEAD_LIMIT_MS:.0f} ms), smallest {least:.1f} ms "
            "(never below 0)",
        ] + [f"  problem: {p}" for p in self.problems]


def runner(front_end, args, recording):
    if front_end == "terminal":
        return [args.replay_terminal, args.vorlane, str(recording)]
    if front_end == "window":
        return [sys.executable, str(SOURCE / "tests/replay/window_replay.py"), args.vorlane, args.replay,
                str(recording)]
    node = shutil.which("node") or shutil.which("nodejs")
    return [node, str(SOURCE / "tests/replay/web_replay.mjs"), args.site, args.replay, str(recording)]


def start_load(seconds):
    cores = os.cpu_count() or 1
    command = ["stress-ng", "--cpu", str(cores), "--vm", "4", "--vm-bytes", "512M", "--fork", "4", "--io", "2",
               "--timeout", f"{seconds}s", "--quiet"]
    return subprocess.Popen(command, start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop_load(load):
    if load.poll() is None:
        os.killpg(load.pid, signal.SIGTERM)
    try:
        load.wait(timeout=30)
    except subprocess.TimeoutExpired:
        os.killpg(load.pid, signal.SIGKILL)
        load.wait()


def measure(front_end, loaded, args, recordings, scratch):
    figures = Figures()
    load = start_load(args.seconds) if loaded else None
    try:
        for recording in recordings:
            log = os.path.join(scratch, f"{front_end}-{'loaded' if loaded else 'idle'}-{recording.stem}.log")
            result = subprocess.run(runner(front_end, args, recording), env=dict(os.environ, VORLANE_TONE_LOG=log),
                                    capture_output=True, text=True)
            if result.returncode == 77:
                figures.problems.append(f"{recording.name}: skipped ({result.stdout.strip()})")
                continue
            if result.returncode != 0:
                figures.problems.append(f"{recording.name}: the replay failed: {result.stdout.strip()[-300:]}")
            if os.path.exists(log):
                figures.add(recording, log)
            else:
                figures.problems.append(f"{recording.name}: no tone log")
    finally:
        if load is not None:
            stop_load(load)
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("vorlane")
    parser.add_argument("replay_terminal")
    parser.add_argument("replay")
    parser.add_argument("site")
    parser.add_argument("recordings", nargs="*")
    parser.add_argument("--seconds", type=int, default=60, help="the longest the load may run for one front-end")
    parser.add_argument("--front-ends", default="terminal,window,page")
    parser.add_argument("--loads", default="idle,loaded")
    args = parser.parse_intermixed_args()
    recordings = [pathlib.Path(r) for r in args.recordings] or [REPLAYS / "win_sound_on.txt"]
    loads = args.loads.split(",")
    if "loaded" in loads and shutil.which("stress-ng") is None:
        print("no stress-ng: apt-get install stress-ng (scripts/common.sh lists it)")
        return 2
    scratch = tempfile.mkdtemp(prefix="vorlane-sound-bench-")
    try:
        for front_end in args.front_ends.split(","):
            for load in loads:
                figures = measure(front_end, load == "loaded", args, recordings, scratch)
                lines = figures.lines()
                print(f"{front_end}, {load}: {lines[0]}")
                for line in lines[1:]:
                    print(line)
                sys.stdout.flush()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
