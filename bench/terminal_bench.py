#!/usr/bin/python3
"""Figures of the real vorlane binary on a pseudo-terminal, each beside the same figure for
the floor program (the game on the plainest ncurses console, built with the bench): start-up,
memory, libraries, CPU and wake-ups while waiting, bytes per screen change, a big paste at the
board (how long it takes to read, the memory it takes). Prints figures
and ratios; asserts nothing about time.

CPU and wake-ups come from /proc/PID/task/*/schedstat (nanoseconds on the CPU, times
scheduled), summed over the threads; the CPU of a whole run, threads that ended included,
from the rusage of the ended process.

Usage: terminal_bench.py VORLANE FLOOR [SECONDS_OF_WAITING] [RUNS]
"""
import fcntl
import os
import re
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

COLUMNS, LINES = 80, 25
RIGHT = b"\x1bOC"  # the Right key of xterm in keypad mode
PASTE_BYTES = 10 * 1024 * 1024


class Program:
    """A program on its own pseudo-terminal, its output read and time-stamped as it comes."""

    def __init__(self, argv, env):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", LINES, COLUMNS, 0, 0))
        self.master = master
        self.errors = tempfile.TemporaryFile()
        self.chunks = []  # (time, offset after the chunk)
        self.output = bytearray()
        self.changed = threading.Condition()
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            argv, stdin=slave, stdout=slave, stderr=self.errors, env=env, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.rusage = None
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                data = b""
            with self.changed:
                if not data:
                    self.chunks.append((None, len(self.output)))
                    self.changed.notify_all()
                    return
                self.output += data
                self.chunks.append((time.monotonic(), len(self.output)))
                self.changed.notify_all()

    @property
    def pid(self):
        return self.process.pid

    def mark(self):
        with self.changed:
            return len(self.output)

    def wait_for(self, pattern, since=0, seconds=30):
        """The time the output since `since` first held `pattern`."""
        deadline = time.monotonic() + seconds
        with self.changed:
            while True:
                found = self.output.find(pattern, since)
                if found >= 0:
                    end = found + len(pattern)
                    return next(t for t, offset in self.chunks if offset >= end)
                if self.chunks and self.chunks[-1][0] is None:
                    raise SystemExit("the program ended before showing %r: %s" % (pattern, self.error_text()))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise SystemExit("waited %ss for %r; last output: %r" % (seconds, pattern, bytes(self.output[-300:])))
                self.changed.wait(left)

    def settle(self, quiet=0.5, seconds=30):
        """Waits until nothing has been written for `quiet` seconds; returns the output length."""
        deadline = time.monotonic() + seconds
        with self.changed:
            while time.monotonic() < deadline:
                last = self.chunks[-1][0] if self.chunks else self.started
                if last is None:
                    break
                left = last + quiet - time.monotonic()
                if left <= 0:
                    break
                self.changed.wait(left)
            return len(self.output)

    def send(self, data):
        os.write(self.master, data)

    def bytes_for(self, action, quiet=0.3):
        """The bytes the program sends in answer to `action`."""
        before = self.settle(quiet)
        action()
        time.sleep(0.05)
        return self.settle(quiet) - before

    def end(self):
        """Ends the program with SIGTERM; returns its rusage."""
        if self.rusage is None:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            _, _, self.rusage = os.wait4(self.pid, 0)
            self.process.returncode = 0
            self.reader.join(5)
            os.close(self.master)
        return self.rusage

    def error_text(self):
        self.errors.seek(0)
        return self.errors.read().decode(errors="replace").strip()


def threads(pid):
    """{thread: (ns on the CPU, times scheduled)} of a running process."""
    found = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                run, _, count = f.read().split()
            found[task] = (int(run), int(count))
        except (FileNotFoundError, ProcessLookupError, ValueError):
            pass
    return found


def idle(program, seconds):
    """(% of a core, wake-ups per second, threads) while the program waits `seconds`."""
    before = threads(program.pid)
    time.sleep(seconds)
    after = threads(program.pid)
    ns = sum(run - before.get(task, (0, 0))[0] for task, (run, _) in after.items())
    runs = sum(count - before.get(task, (0, 0))[1] for task, (_, count) in after.items())
    return 100.0 * ns / 1e9 / seconds, runs / seconds, len(after)


def memory_kb(pid, field):
    """VmRSS (resident now) or VmHWM (the most resident so far) of a running process."""
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(field + r":\s+(\d+)", f.read()).group(1))


def bytes_read(pid):
    with open("/proc/%d/io" % pid) as f:
        return int(re.search(r"rchar:\s+(\d+)", f.read()).group(1))


def paste(program, size):
    """Types `size` bytes of a key the board ignores at once, as a paste does: (seconds until
    the program has read them all, resident MB before, most resident MB after)."""
    resident = memory_kb(program.pid, "VmRSS")
    before = bytes_read(program.pid)
    started = time.monotonic()
    data = memoryview(b"z" * size)
    while data:
        data = data[os.write(program.master, data[:65536]):]
    while bytes_read(program.pid) - before < size:
        time.sleep(0.01)
    return time.monotonic() - started, resident / 1024, memory_kb(program.pid, "VmHWM") / 1024


def libraries(pid):
    with open("/proc/%d/maps" % pid) as f:
        return {line.split()[-1] for line in f if re.search(r"\.so(\.|$)", line.split()[-1])}


def waiting(program, seconds):
    """What a program costs while it waits `seconds`, and what it holds meanwhile."""
    cpu, wakeups, threads_now = idle(program, seconds)
    return {"cpu": cpu, "wakeups": wakeups, "threads": threads_now, "rss": memory_kb(program.pid, "VmRSS"),
            "libraries": len(libraries(program.pid)), "hwm": memory_kb(program.pid, "VmHWM")}


def cpu_ms(usage):
    return (usage.ru_utime + usage.ru_stime) * 1000


class Figures:
    def __init__(self):
        self.rows = []

    def add(self, name, game, floor, unit, digits=1):
        self.rows.append((name, game, floor, unit, digits))
        print("  %-48s %s" % (name, self.format(game, floor, unit, digits)), flush=True)

    def add_waiting(self, measured):
        """The rows of a wait, from waiting() of each program."""
        game, floor = measured["vorlane"], measured["floor"]
        self.add("CPU", game["cpu"], floor["cpu"], "%", 3)
        self.add("wake-ups", game["wakeups"], floor["wakeups"], "/s")
        self.add("threads", game["threads"], floor["threads"], "", 0)
        self.add("RSS", game["rss"] / 1024, floor["rss"] / 1024, "MB")
        self.add("libraries mapped", game["libraries"], floor["libraries"], "", 0)
        self.add("most RSS so far", game["hwm"] / 1024, floor["hwm"] / 1024, "MB")

    @staticmethod
    def format(game, floor, unit, digits):
        text = "%10.*f %-5s  floor %10.*f" % (digits, game, unit, digits, floor)
        if floor > 0:
            text += "   x%.2f" % (game / floor)
        return text


def environment(audio_driver=None):
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_CTYPE", "NO_COLOR", "SDL_AUDIODRIVER")}
    env.update({"TERM": "xterm-256color", "LANG": "C.UTF-8"})
    if audio_driver:
        env["SDL_AUDIODRIVER"] = audio_driver
    return env


def start_to_question(binary, runs):
    """Medians over `runs` monochrome starts: start to the title's prompt, its key to the sound
    question, and the CPU of the run up to the question."""
    title, question, cpu = [], [], []
    for _ in range(runs):
        program = Program([binary, "--mono"], environment())
        shown = program.wait_for(b"PRESS ANY KEY TO CONTINUE")
        title.append(shown - program.started)
        mark = program.mark()
        program.send(b"x")
        pressed = time.monotonic()
        asked = program.wait_for(b"Y=Yes", mark)
        question.append(asked - pressed)
        cpu.append(cpu_ms(program.end()))
    return statistics.median(title) * 1000, statistics.median(question) * 1000, statistics.median(cpu)


def version_run(binary, runs):
    """Medians of `binary --version`: CPU ms and minor page faults. (Its maximum RSS would
    include the pages of the forking Python process.)"""
    cpu, faults = [], []
    for _ in range(runs):
        process = subprocess.Popen([binary, "--version"], stdout=subprocess.DEVNULL)
        _, _, usage = os.wait4(process.pid, 0)
        process.returncode = 0
        cpu.append(cpu_ms(usage))
        faults.append(usage.ru_minflt)
    return statistics.median(cpu), statistics.median(faults)


def to_the_board(program, sound):
    """From the start (colour) to the board, answering the sound question with `sound`."""
    program.settle(1.0)  # the title's show is over
    mark = program.mark()
    program.send(b"x")
    program.wait_for(b"Y=Yes", mark)
    mark = program.mark()
    program.send(sound)
    program.wait_for(b"instructions?", mark)
    mark = program.mark()
    program.send(b"N")
    program.wait_for(b"cards", mark)
    program.settle(1.0)


def main():
    vorlane, floor = (os.path.abspath(p) for p in sys.argv[1:3])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    programs = {"vorlane": vorlane, "floor": floor}
    figures = Figures()
    print("vorlane beside the floor (the game on the plainest ncurses console), %dx%d xterm-256color "
          "pseudo-terminal; medians of %d runs, %g s of waiting" % (COLUMNS, LINES, runs, seconds))

    print("start-up (monochrome):")
    starts = {name: start_to_question(path, runs) for name, path in programs.items()}
    figures.add("start to the title's prompt", starts["vorlane"][0], starts["floor"][0], "ms")
    figures.add("key to the sound question", starts["vorlane"][1], starts["floor"][1], "ms")
    figures.add("start to the sound question", starts["vorlane"][0] + starts["vorlane"][1],
                starts["floor"][0] + starts["floor"][1], "ms")
    figures.add("CPU from start to the sound question", starts["vorlane"][2], starts["floor"][2], "ms")
    versions = {name: version_run(path, runs) for name, path in programs.items()}
    figures.add("--version: CPU", versions["vorlane"][0], versions["floor"][0], "ms")
    figures.add("--version: minor page faults", versions["vorlane"][1], versions["floor"][1], "", 0)

    print("waiting at the sound question (colour, no audio device chosen):")
    at_question = {}
    for name, path in programs.items():
        program = Program([path], environment())
        program.settle(1.0)
        mark = program.mark()
        program.send(b"x")
        program.wait_for(b"Y=Yes", mark)
        program.settle(0.5)
        at_question[name] = waiting(program, seconds)
        program.end()
    figures.add_waiting(at_question)

    for answer, label in ((b"N", "N"), (b"Y", "Y")):
        print("waiting on the board after %s to the sound question (SDL_AUDIODRIVER=dummy):" % label)
        on_board = {}
        sent = {}
        pasted = {}
        for name, path in programs.items():
            program = Program([path], environment("dummy"))
            to_the_board(program, answer)
            time.sleep(3)  # whatever the speaker does after its last tone
            on_board[name] = waiting(program, seconds)
            if answer == b"N":
                # Medians of three: the cards dealt differ from run to run.
                moves = [program.bytes_for(lambda: program.send(RIGHT)) for _ in range(3)]
                deals = [program.bytes_for(lambda: program.send(b"\r")) for _ in range(3)]
                sent[name] = (statistics.median(moves), statistics.median(deals),
                              program.bytes_for(lambda: os.kill(program.pid, signal.SIGCONT)))
                pasted[name] = paste(program, PASTE_BYTES)
            program.end()
        figures.add_waiting(on_board)
        if sent:
            print("bytes sent on the board (256 colours):")
            figures.add("pointer move (Right)", sent["vorlane"][0], sent["floor"][0], "B", 0)
            figures.add("a dealt row (Enter)", sent["vorlane"][1], sent["floor"][1], "B", 0)
            figures.add("full repaint (SIGCONT)", sent["vorlane"][2], sent["floor"][2], "B", 0)
            print("a paste of %d MB at the board:" % (PASTE_BYTES // (1024 * 1024)))
            figures.add("seconds until it is read", pasted["vorlane"][0], pasted["floor"][0], "s", 2)
            figures.add("RSS before", pasted["vorlane"][1], pasted["floor"][1], "MB")
            figures.add("most RSS after", pasted["vorlane"][2], pasted["floor"][2], "MB")


if __name__ == "__main__":
    main()
