#!/usr/bin/python3
"""Figures of `vorlane --window` on a headless X display, beside a floor program (an SDL
window that fills and sends its whole surface for every key) driven the same way: CPU per
key while the pointer moves on the board, and CPU per blink of the text cursor at a
question. CPU is read from /proc/PID/task/*/schedstat (nanoseconds on the CPU, all threads).

Usage: window_bench.py VORLANE FLOOR [KEYS] [-- VORLANE_OPTIONS...]
"""
import os
import select
import subprocess
import sys
import time

BLINK_MS = 229


def cpu_ns(pid, main_thread_only=False):
    total = 0
    for task in [str(pid)] if main_thread_only else os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


class Display:
    def __init__(self, screen="1280x1024x24"):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                                      "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], 20)
            if not ready:
                raise SystemExit("Xvfb did not start")
            number += os.read(read_end, 16)
        os.close(read_end)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(), SDL_AUDIODRIVER="dummy")
        for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "VORLANE_FRAME_DUMP"):
            self.env.pop(name, None)

    def start(self, command, title):
        process = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        window = subprocess.run(["xdotool", "search", "--sync", "--name", title], env=self.env, check=True,
                                capture_output=True, timeout=30).stdout.split()[0].decode()
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.env, check=True, timeout=30)
        return process

    def shares(self):
        """The share of the questions' colours (black and light grey) and of the board's blue
        among the display's pixels."""
        xwd = subprocess.run(["xwd", "-root", "-silent"], env=self.env, check=True, capture_output=True,
                             timeout=60).stdout
        rgb = subprocess.run(["convert", "xwd:-", "-sample", "10%", "rgb:-"], input=xwd, check=True,
                             capture_output=True, timeout=60).stdout
        pixels = [rgb[i:i + 3] for i in range(0, len(rgb), 3)]
        return (sum(p in (b"\0\0\0", b"\xaa\xaa\xaa") for p in pixels) / len(pixels),
                sum(p == b"\0\0\xaa" for p in pixels) / len(pixels))

    def press_until(self, key, reached, timeout=60):
        """Presses `key` until the display shows what `reached` looks for (a key typed while
        the game is still drawing may be flushed)."""
        deadline = time.monotonic() + timeout
        while not reached(*self.shares()):
            if time.monotonic() > deadline:
                raise SystemExit("the game never got past %s" % key)
            self.keys(key)
            time.sleep(1)

    def keys(self, *names, delay=25):
        subprocess.run(["xdotool", "key", "--delay", str(delay), *names], env=self.env, check=True, timeout=600)

    def close(self):
        self.xvfb.terminate()
        self.xvfb.wait()


def settle(pid, quiet_ms=8.0, period=0.4, timeout=30):
    """Waits until the process uses less than quiet_ms of CPU in a period: it waits for a key."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        before = cpu_ns(pid)
        time.sleep(period)
        if (cpu_ns(pid) - before) / 1e6 < quiet_ms:
            return
    raise SystemExit("the program never settled")


def idle_rate(pid, seconds, main_thread_only=False):
    """CPU nanoseconds per second while the program waits."""
    before, began = cpu_ns(pid, main_thread_only), time.monotonic()
    time.sleep(seconds)
    return (cpu_ns(pid, main_thread_only) - before) / (time.monotonic() - began)


def per_key(display, pid, count):
    """(CPU ms per key press and release of alternating Right and Left, less what the same
    time costs idle; the idle CPU in ns per second)."""
    settle(pid)
    idle = idle_rate(pid, 3)
    before, began = cpu_ns(pid), time.monotonic()
    display.keys(*(["Right", "Left"] * (count // 2)))
    time.sleep(0.5)
    used = cpu_ns(pid) - before - idle * (time.monotonic() - began)
    return used / count / 1e6, idle


def main():
    args = sys.argv[1:]
    options = []
    if "--" in args:
        options = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    vorlane, floor = os.path.abspath(args[0]), os.path.abspath(args[1])
    count = int(args[2]) if len(args) > 2 else 200
    display = Display()
    try:
        game = display.start([vorlane, "--window", *options], "^VORLANE$")
        settle(game.pid)  # the title's last picture, waiting for a key
        # The questions are light grey on black; the board is blue.
        display.press_until("space", lambda plain, blue: plain > 0.999)
        settle(game.pid)
        # At the sound question the cursor blinks and nothing else happens; on the board the
        # cursor is hidden. The difference on the thread that draws is the blink.
        question_idle = idle_rate(game.pid, 5, main_thread_only=True)
        display.keys("n")
        settle(game.pid)
        display.press_until("n", lambda plain, blue: blue > 0.1)
        settle(game.pid)
        game_ms, board_idle = per_key(display, game.pid, count)
        board_drawing_idle = idle_rate(game.pid, 5, main_thread_only=True)
        blink_ms = (question_idle - board_drawing_idle) / 1e6 * BLINK_MS / 1000
        game.kill()
        game.wait()

        floor_process = display.start([floor], "^VORLANE floor$")
        floor_ms, _ = per_key(display, floor_process.pid, count)
        floor_process.kill()
        floor_process.wait()
    finally:
        display.close()
    print("window (%s), %d keys, CPU of all threads:" % (" ".join(["--window"] + options), count))
    print("  CPU per key, pointer moves on the board   %6.3f ms" % game_ms)
    print("  floor: SDL full fill and update per key  %6.3f ms" % floor_ms)
    print("  ratio to the floor                        %6.2f" % (game_ms / floor_ms if floor_ms > 0 else float("nan")))
    print("  idle CPU on the board (no cursor)         %6.3f %% of a core" % (board_idle / 1e7))
    print("  CPU per cursor blink at a question        %6.3f ms (the drawing thread, less its idle on the board)"
          % blink_ms)
    return 0


if __name__ == "__main__":
    sys.exit(main())
