#!/usr/bin/python3
"""The line-by-line front-end (vorlane --lines) of the real binary, played by a player who
sees nothing: it reads the program's output alone, a sentence a line, keeps the board it
believes from the words, chooses its keys from that board (the best move there is, as a
player who knows the rules would) and plays whole games. At every wait for a key the board
it believes must be the board the game holds: the same game, with the same clock and keys, is
played again on the virtual console by vorlane_lines_truth, which prints the real board at
each wait. Then the faults: a flood of keys, bytes that are no key, a closed input and every
signal that ends a program, each ending as in the terminal, with its modes given back; the output
going away (its reader stopped, or full); and a stop and continue from outside, after which the
game takes its own modes back.

    lines_e2e.py VORLANE LINES_TRUTH CASE
    cases: win_pipe, loss_pty, flood, invalid_bytes, closed_input, output_gone, signals, continued
"""
import fcntl
import os
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_e2e import sanitized  # noqa: E402

DEADLINE = 60
# The clocks of recorded games whose best play wins and loses (tests/replays/).
WIN_CLOCK = "10:00:55"
LOSS_CLOCK = "10:00:59"
RANKS = {"ace": 1, "jack": 11, "queen": 12, "king": 13, **{str(n): n for n in range(2, 11)}}
SUITS = {"hearts": 1, "diamonds": 2, "clubs": 3, "spades": 4}
# Keys as a terminal sends them, for the player on a pseudo-terminal.
TYPED = {"Left": b"\x1b[D", "Right": b"\x1b[C", "Up": b"\x1b[A", "Down": b"\x1b[B", "Enter": b"\r", "?": b"?"}
# Signals whose default action ends a program, beside the faults. (SIGPIPE is ignored: the output
# gone is told by the write that fails, see case_output_gone.)
ENDING = ["SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT", "SIGUSR1", "SIGUSR2", "SIGALRM", "SIGVTALRM",
          "SIGPROF", "SIGXCPU", "SIGXFSZ", "SIGTRAP", "SIGSYS", "SIGIO"]


class Failure(Exception):
    pass


def card(name):
    rank, suit = name.split(" of ")
    return (RANKS[rank], SUITS[suit])


class Game:
    """The real program on a pipe or a pseudo-terminal, and what it has said so far."""

    def __init__(self, binary, mode, clock=WIN_CLOCK, output=None):
        """`output`, on a pseudo-terminal: "pipe" for the output read through a pipe, or a
        file opened for it, instead of the terminal."""
        self.mode = mode
        self.dir = tempfile.TemporaryDirectory()
        self.waits_file = os.path.join(self.dir.name, "waits")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8", "SDL_AUDIODRIVER": "dummy",
               "VORLANE_TIME_OF_DAY": clock, "VORLANE_KEY_WAITS": self.waits_file, "TERM": "xterm"}
        self.pending = b""
        if mode == "pipe":
            self.process = subprocess.Popen([binary, "--lines"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, env=env)
            self.out = self.process.stdout.fileno()
        else:
            self.master, self.slave = pty.openpty()
            self.before = termios.tcgetattr(self.slave)

            def own_terminal():
                os.setsid()
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)

            read_end, stdout = os.pipe() if output == "pipe" else (self.master, output or self.slave)
            self.process = subprocess.Popen([binary, "--lines"], stdin=self.slave, stdout=stdout,
                                            stderr=subprocess.PIPE, env=env, preexec_fn=own_terminal)
            if output == "pipe":
                os.close(stdout)
                os.set_blocking(self.master, False)
            self.out = read_end
        os.set_blocking(self.out, False)
        self.lines = []

    def read(self):
        """Takes what has been written; returns whether the output has ended."""
        while True:
            try:
                chunk = os.read(self.out, 65536)
            except BlockingIOError:
                return False
            except OSError:  # a pseudo-terminal whose other side has gone
                return True
            if not chunk:
                return True
            self.pending += chunk
            *whole, self.pending = self.pending.split(b"\n")
            for line in whole:
                text = line.decode("utf-8").rstrip("\r")
                if re.search(r"[\x00-\x08\x0b-\x1f\x7f]", text):
                    raise Failure(f"a line that is not plain text: {text!r}")
                self.lines.append(text)

    def waits(self):
        try:
            with open(self.waits_file) as f:
                return sum(1 for _ in f)
        except FileNotFoundError:
            return 0

    def until(self, done, what):
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            ended = self.read()
            if done():
                self.read()
                return
            if ended and self.process.poll() is not None:
                raise Failure(f"the program ended (status {self.process.returncode}) before {what}")
            select.select([self.out], [], [], 0.05)
        raise Failure(f"no {what} within {DEADLINE} s; last lines {self.lines[-5:]}")

    def send(self, key):
        self.write(key.encode() + b"\n" if self.mode == "pipe" else TYPED.get(key, key.encode()))

    def write(self, data):
        """All of it, as the program takes it; its output is read meanwhile, so that neither side
        waits for the other for ever."""
        if self.mode == "pipe":
            self.process.stdin.write(data)
            self.process.stdin.flush()
            return
        deadline = time.monotonic() + DEADLINE
        while data:
            if time.monotonic() > deadline:
                raise Failure(f"the program took no more keys; {len(data)} bytes left")
            try:
                data = data[os.write(self.master, data):]
            except BlockingIOError:
                self.read()
                select.select([self.out], [self.master], [], 0.05)

    def end(self):
        """The exit status, once the program has ended."""
        try:
            self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the program did not end")
        self.read()
        return self.process.returncode

    def stderr(self):
        return self.process.stderr.read().decode(errors="replace")

    def modes_as_before(self):
        return self.mode == "pipe" or termios.tcgetattr(self.slave) == self.before


class Player:
    """The board as the words tell it, and the move a player who knows the rules makes."""

    def __init__(self):
        self.columns = [[], [], [], []]
        self.left = 52
        self.pointer = 0
        self.over = None
        self.read = 0

    def follow(self, lines):
        for line in lines:
            self.hear(line)

    def hear(self, line):
        if line == "SHUFFLING... PLEASE WAIT":
            self.columns, self.left, self.pointer, self.over = [[], [], [], []], 52, 0, None
        elif m := re.fullmatch(r"Dealt the (.+), (.+), (.+) and (.+)\. (\d+) cards left\.", line):
            for c in range(4):
                self.columns[c].append(card(m.group(c + 1)))
            self.left = int(m.group(5))
        elif m := re.fullmatch(r"Dealt the (.+) to column (\d)\.", line):
            # A row cut short by a tenth card: only the cards drawn are told.
            self.columns[int(m.group(2)) - 1].append(card(m.group(1)))
        elif m := re.fullmatch(r"Column (\d): (.+), (\d+) cards?\.", line):
            self.pointer = int(m.group(1))
            column = self.columns[self.pointer - 1]
            self.agree(column and column[-1] == card(m.group(2)) and len(column) == int(m.group(3)), line)
        elif m := re.fullmatch(r"Column (\d): empty\.", line):
            self.pointer = int(m.group(1))
            self.agree(not self.columns[self.pointer - 1], line)
        elif m := re.fullmatch(r"Removed the (.+) from column (\d)\. (?:Its bottom card is the (.+)\.|"
                               r"The column is now empty\.)", line):
            column = self.columns[int(m.group(2)) - 1]
            self.agree(column and column.pop() == card(m.group(1)), line)
            self.agree(column[-1] == card(m.group(3)) if m.group(3) else not column, line)
        elif m := re.fullmatch(r"Moved the (.+) from column (\d) up to column (\d)\. Column \d's bottom card is "
                               r"the (.+)\.", line):
            source, target = self.columns[int(m.group(2)) - 1], self.columns[int(m.group(3)) - 1]
            self.agree(source and source.pop() == card(m.group(1)) and not target, line)
            target.append(card(m.group(1)))
            self.agree(source and source[-1] == card(m.group(4)), line)
        elif line in ("YOU WIN!!", "YOU LOSE!", "TOO MANY CARDS... GAME OVER!"):
            self.over, self.pointer = line, 0
        elif line == "PLAY AGAIN? Y=Yes N=No":
            self.pointer = 0

    def agree(self, condition, line):
        if not condition:
            raise Failure(f"the words contradict the board heard so far: {line!r} on {self.columns}")

    def described(self, lines):
        """The answer to ?, read against the board heard."""
        text = " ".join(lines)
        for c in range(4):
            cards = [card(name) for name in re.findall(
                r"(?:: |, )((?:ace|jack|queen|king|\d+) of \w+)", self.column_words(text, c + 1))]
            self.agree(cards == self.columns[c], f"description of column {c + 1}: {text}")
        m = re.search(r"(\d+) cards left\.", text)
        self.agree(m and int(m.group(1)) == self.left, f"description's cards left: {text}")

    @staticmethod
    def column_words(text, c):
        m = re.search(rf"Column {c}(?:, top to bottom: [^.]+|: empty)\.", text)
        return m.group(0) if m else ""

    def state(self):
        cells = " | ".join(" ".join(f"{r}:{s}" for r, s in column) for column in self.columns)
        return f"| {cells} | left {self.left} | pointer {self.pointer}".replace("|  |", "| |")

    def bottom(self, c):
        return self.columns[c][-1] if self.columns[c] else None

    def may_remove(self, c):
        mine = self.bottom(c)
        high = lambda r: 14 if r == 1 else r  # noqa: E731
        return mine is not None and any(
            other and other[1] == mine[1] and high(other[0]) > high(mine[0]) for other in map(self.bottom, range(4)))

    def move(self):
        target, action = next((c for c in range(4) if self.may_remove(c)), None), "Down"
        if target is None and any(not column for column in self.columns):
            movable = [c for c in range(4) if len(self.columns[c]) >= 2]
            if movable:
                target = max(movable, key=lambda c: (self.columns[c][-1][0] == 1, len(self.columns[c]), -c))
                action = "Up"
        if target is None:
            return "Enter"
        if target + 1 != self.pointer:
            return "Right" if target + 1 > self.pointer else "Left"
        return action


def truth_board(line):
    """A line of vorlane_lines_truth, in the player's form."""
    body = line.split(" ", 2)[2]
    return re.sub(r"\s+", " ", body).replace("| |", "| |").strip()


def normal(state):
    return re.sub(r"\s+", " ", state).strip()


def play(binary, truth, mode, clock, verdict):
    game = Game(binary, mode, clock)
    player = Player()
    keys, believed, heard = [], [], 0
    try:
        for wait in range(1, 1000):
            game.until(lambda: game.waits() >= wait, f"wait {wait}")
            player.follow(game.lines[heard:])
            heard = len(game.lines)
            believed.append(normal(player.state()))
            if player.over or "PLAY AGAIN? Y=Yes N=No" in game.lines[heard - 3:heard]:
                key = "n"
            elif wait == 1:
                key = "Enter"  # the title: any key
            elif game.lines and game.lines[-1].startswith(("Do you want sound?", "Do you need instructions?")):
                key = "n"
            else:
                if wait % 7 == 0:  # now and then the board in words, which the game never hears
                    before = len(game.lines)
                    game.send("?")
                    game.until(lambda: any(re.fullmatch(r"\d+ cards left\.", line)
                                           for line in game.lines[before:]), "the board described")
                    player.described(game.lines[before:])
                    heard = len(game.lines)
                key = player.move()
            keys.append(key)
            game.send(key)
            if key == "n" and player.over:
                break
        status = game.end()
        if status != 0:
            raise Failure(f"the game ended with status {status}: {game.stderr()}")
        if player.over != verdict:
            raise Failure(f"the player heard {player.over!r}, not {verdict!r}")
        if not game.modes_as_before():
            raise Failure("the terminal's modes were not given back")
        real = subprocess.run([truth, clock] + keys, capture_output=True, text=True, timeout=DEADLINE, check=True)
        boards = [truth_board(line) for line in real.stdout.splitlines()]
        if len(boards) != len(believed):
            raise Failure(f"{len(believed)} waits heard, {len(boards)} on the virtual console")
        for n, (mine, theirs) in enumerate(zip(believed, boards), 1):
            if mine != theirs:
                raise Failure(f"wait {n}: the player believes\n  {mine}\nthe game holds\n  {theirs}")
        print(f"{mode}: {verdict} in {len(keys)} keys; the board believed was the real one at all {len(boards)} waits")
    finally:
        if game.process.poll() is None:
            game.process.kill()


def to_board(game):
    game.until(lambda: game.waits() >= 1, "the title")
    for key, wait in (("Enter", 2), ("n", 3), ("n", 4)):
        game.send(key)
        game.until(lambda: game.waits() >= wait, f"wait {wait}")
    if not any(line.startswith("Dealt the ") for line in game.lines):
        raise Failure(f"no deal told: {game.lines}")


def expect_status(game, status, what):
    got = game.end()
    if got != status:
        raise Failure(f"{what}: status {got}, not {status}; {game.stderr()}")
    if not game.modes_as_before():
        raise Failure(f"{what}: the terminal's modes were not given back")


def quit_and_leave(game):
    """Q until the game takes it (a flush may drop a key typed ahead), then N: status 0."""
    deadline = time.monotonic() + DEADLINE
    while "PLAY AGAIN? Y=Yes N=No" not in game.lines:
        if time.monotonic() > deadline:
            raise Failure(f"Q was never taken; last lines {game.lines[-3:]}")
        waits = game.waits()
        game.send("q")
        game.until(lambda: game.waits() > waits, "the wait after Q")
    game.send("n")
    expect_status(game, 0, "Q and N")


def case_flood(binary, truth):
    # Through a pipe every line is a key of its own wait, so none of a flood is lost; typed at a
    # terminal, the keys typed ahead go as the game's waits drop them, and the game goes on.
    game = Game(binary, "pipe")
    to_board(game)
    heard = len(game.lines)
    game.write(b"Left\n" * 500 + b"q\nn\n")
    expect_status(game, 0, "a flood of keys through a pipe")
    steps = [int(m.group(1)) for line in game.lines[heard:] if (m := re.fullmatch(r"Column (\d): .*", line))]
    wanted = [(-n - 1) % 4 + 1 for n in range(500)]  # from column 1, a step left each, round to column 4
    if steps != wanted:
        raise Failure(f"{len(steps)} steps heard for 500 keys through a pipe: {steps[:12]}...")
    game = Game(binary, "pty")
    to_board(game)
    game.write(b"\x1b[D" * 30000)
    quit_and_leave(game)


def case_invalid_bytes(binary, truth):
    # Bytes that form no key, and lines that name none: nothing comes of them, and the key after
    # them is the next wait's, the pointer one column right of column 1.
    for mode in ("pty", "pipe"):
        game = Game(binary, mode)
        to_board(game)
        junk = (b"\xe9\xff\xc3\x1b[999~\x1b[<0;1;1M\x00\x1b]0;x\x07\x1b[C" if mode == "pty"
                else b"\xe9\xff\nLefty\n\x1b[D\n??\n\x00\n" + b"x" * 100000 + b"\nRight\n")
        waits, heard = game.waits(), len(game.lines)
        game.write(junk)
        game.until(lambda: game.waits() > waits, "the wait after the bytes")
        pointer = [line for line in game.lines[heard:] if re.fullmatch(r"Column \d: .*", line)]
        if game.waits() != waits + 1 or len(pointer) != 1 or not pointer[0].startswith("Column 2: "):
            raise Failure(f"bytes that are no key were taken as keys ({mode}): {game.lines[heard:]}")
        quit_and_leave(game)


def case_closed_input(binary, truth):
    for mode, at_title in (("pipe", True), ("pipe", False), ("pty", False)):
        game = Game(binary, mode)
        if at_title:
            game.until(lambda: game.waits() >= 1, "the title")
        else:
            to_board(game)
        if mode == "pipe":
            game.process.stdin.close()
            expect_status(game, 128 + signal.SIGHUP, "the input closed")
        else:
            os.close(game.master)
            got = game.end()
            if got != 128 + signal.SIGHUP:
                raise Failure(f"the terminal closed: status {got}")
        if game.stderr():
            raise Failure(f"the end of the input said something: {game.stderr()!r}")


def case_output_gone(binary, truth):
    # The output going away ends the game as the terminal going away does (status 129), the
    # keyboard's modes given back and nothing said: a reader that stops after a line (as
    # `vorlane --lines | head -1` does) and an output that takes nothing (/dev/full).
    with open("/dev/full", "wb") as full:
        for what, output in (("the reader gone", "pipe"), ("a full output", full)):
            game = Game(binary, "pty", output=output)
            if output == "pipe":
                game.until(lambda: "VORLANE. Press any key to continue." in game.lines, "the title's line")
                os.close(game.out)
                game.out = game.master
                game.send("Enter")  # the sound question is the line no one takes
            expect_status(game, 128 + signal.SIGHUP, what)
            if game.stderr():
                raise Failure(f"{what}: the end said something: {game.stderr()!r}")


def case_signals(binary, truth):
    for name in ENDING:
        number = getattr(signal, name)
        game = Game(binary, "pty")
        to_board(game)
        game.process.send_signal(number)
        expect_status(game, 128 + number, name)
    # Ctrl-C typed at the terminal, and a fault: the modes come back, the fault still ends it.
    game = Game(binary, "pty")
    to_board(game)
    os.write(game.master, b"\x03")
    expect_status(game, 128 + signal.SIGINT, "Ctrl-C")
    game = Game(binary, "pty")
    to_board(game)
    game.process.send_signal(signal.SIGSEGV)
    if not sanitized(binary):
        expect_status(game, -signal.SIGSEGV, "a fault")
        return
    # The fault is handed on to AddressSanitizer's handler, which reports it and ends the
    # program itself (status 1), after the modes were given back.
    print("sanitized build: the fault ends with the sanitizer's report")
    status, stderr = game.end(), game.stderr()
    if status == 0 or "AddressSanitizer: SEGV" not in stderr or not game.modes_as_before():
        raise Failure(f"a fault under the sanitizer: status {status}, {stderr[:200]!r}")


def case_continued(binary, truth):
    # Stopped and continued from outside, as a shell's job control does: the shell may have set
    # the terminal's modes its own way meanwhile; the game takes its own back (no echo, a key at a
    # time) and plays on, and gives the modes it found at the start back at its end.
    game = Game(binary, "pty")
    to_board(game)
    game.process.send_signal(signal.SIGSTOP)
    shells = termios.tcgetattr(game.slave)
    shells[3] |= termios.ECHO | termios.ICANON
    termios.tcsetattr(game.slave, termios.TCSANOW, shells)
    game.process.send_signal(signal.SIGCONT)
    game.until(lambda: termios.tcgetattr(game.slave)[3] & (termios.ECHO | termios.ICANON) == 0,
               "the game's own modes after the continue")
    # Back from the shell, where the game stands is said again.
    game.until(lambda: any(line.startswith("Column 1, top to bottom: ") for line in game.lines),
               "the board said again after the continue")
    heard = len(game.lines)
    game.send("Right")
    game.until(lambda: any(line.startswith("Column 2: ") for line in game.lines[heard:]), "a step right")
    quit_and_leave(game)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    binary, truth, case = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    try:
        if case == "win_pipe":
            play(binary, truth, "pipe", WIN_CLOCK, "YOU WIN!!")
        elif case == "loss_pty":
            play(binary, truth, "pty", LOSS_CLOCK, "YOU LOSE!")
        else:
            globals()[f"case_{case}"](binary, truth)
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    print(f"{case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
