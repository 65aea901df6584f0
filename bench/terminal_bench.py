#!/usr/bin/python3
"""Figures of the real vorlane binary in a tmux pane: the time from start to the sound
question in monochrome mode, and the CPU it uses in 10 s of waiting at that question.

Usage: terminal_bench.py BINARY
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

# A tmux server of its own, on a socket in a directory of its own.
WORK = tempfile.mkdtemp(prefix="vorlane-bench-")
SOCKET = os.path.join(WORK, "tmux")
TMUX_ENV = dict(os.environ, TMUX_TMPDIR=WORK)
TMUX_ENV.pop("TMUX", None)


def tmux(*args):
    return subprocess.run(["tmux", "-S", SOCKET] + list(args), capture_output=True, text=True, env=TMUX_ENV).stdout


def screen():
    return tmux("capture-pane", "-p", "-t", "b")


def wait_for(text, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if text in screen():
            return time.monotonic()
        time.sleep(0.002)
    raise SystemExit("waited %ss for %r:\n%s" % (seconds, text, screen()))


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def main():
    binary = os.path.abspath(sys.argv[1])
    tmux("-f", "/dev/null", "new-session", "-d", "-s", "b", "-x", "80", "-y", "25", "sleep 600")
    try:
        # What tmux itself takes to start a program in the pane and show its first line.
        start = time.monotonic()
        tmux("respawn-pane", "-k", "-t", "b", "sh -c 'echo PRESS ANY KEY TO CONTINUE; exec sleep 600'")
        baseline = wait_for("PRESS ANY KEY TO CONTINUE") - start
        tmux("respawn-pane", "-k", "-t", "b", "sleep 600")
        wait_for("")
        time.sleep(0.2)
        start = time.monotonic()
        tmux("respawn-pane", "-k", "-t", "b", "env TERM=tmux-256color %s --mono" % binary)
        title = wait_for("PRESS ANY KEY TO CONTINUE")
        tmux("send-keys", "-t", "b", "x")
        pressed = time.monotonic()
        question = wait_for("Do you want sound? Y=Yes N=No")
        print("monochrome start (as seen by tmux polling every 2 ms):")
        print("  start to the title's prompt      %6.0f ms (a shell's echo in a new pane: %.0f ms)"
              % ((title - start) * 1000, baseline * 1000))
        print("  key to the sound question        %6.0f ms" % ((question - pressed) * 1000))
        print("  start to the sound question      %6.0f ms (the title waits for a key in between)"
              % ((question - start) * 1000))
        pid = int(tmux("display", "-p", "-t", "b", "#{pane_pid}").strip())
        hz = os.sysconf("SC_CLK_TCK")
        before = cpu_ticks(pid)
        time.sleep(10)
        used = (cpu_ticks(pid) - before) / hz
        print("CPU in 10 s of waiting at the sound question: %.2f s = %.2f %% of a core (clock ticks of %d ms)"
              % (used, used * 10, 1000 // hz))
    finally:
        tmux("kill-server")
        shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    main()
