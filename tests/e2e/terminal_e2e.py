#!/usr/bin/python3
"""Plays the real vorlane binary in a tmux pane and checks what the pane shows.

Usage: terminal_e2e.py BINARY CASE   (CASE: play, sigterm, interrupt, suspend, resize, options, direct,
                                            padded)

Each pane has a tmux server of its own, on a socket in a directory of its own, so cases
run side by side (ctest -j) never reach each other's server, nor one that is shutting down.
The pane runs a small shell script that records the terminal settings before and after the
game, so the test can see that vorlane gave the terminal back as it found it.

The machine may be busy: every wait polls for what it waits for, with a generous deadline.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from polling import DEADLINE, Failure, eventually, run_case, until

SKIP = 77


def sanitized(binary):
    """Whether BINARY was built with AddressSanitizer (the sanitize preset): its run-time is linked in.
    A case whose set-up the sanitizer cannot run under says so and adapts, never skips."""
    with open(binary, "rb") as f:
        return b"__asan_init" in f.read()


def sanitizer_options(variable, *options):
    """VARIABLE=... for a pane's environment: the options already given (CI's) and these after
    them, which win."""
    given = [os.environ[variable]] if os.environ.get(variable) else []
    return "%s=%s" % (variable, ":".join(given + list(options)))


def running(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, ProcessLookupError):
        return False


class Pane:
    def __init__(self, binary, columns, lines, args=(), lang="C.UTF-8", env="", interactive=False, limits=""):
        """interactive: the game is started from an interactive shell with job control, as a
        player starts it; otherwise the pane runs a script that starts it. limits: shell
        commands run before the game, in the subshell that starts it (ulimit -v ...)."""
        self.dir = tempfile.mkdtemp(prefix="vorlane-e2e-")
        self.socket = os.path.join(self.dir, "tmux")
        self.tmux_env = dict(os.environ, TMUX_TMPDIR=self.dir)
        self.tmux_env.pop("TMUX", None)
        self.server = None
        self.interactive = interactive
        environment = "env -u LC_ALL -u LC_CTYPE -u NO_COLOR TERM=tmux-256color LANG=%s %s" % (lang, env)
        command = "'%s' %s" % (binary, " ".join(args))
        if limits:
            command = "(%s; exec %s)" % (limits, command)
        if interactive:
            self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "e2e", "-x", str(columns), "-y", str(lines),
                      "%s PS1='$ ' bash --norc --noprofile -i" % environment)
            self.server = int(self.tmux("display", "-p", "#{pid}"))
            self.keys("stty -g > '%s/before'" % self.dir, "Enter")
            self.keys(command, "Enter")
        else:
            script = os.path.join(self.dir, "run.sh")
            with open(script, "w") as f:
                f.write(
                    "trap true INT\n"  # Ctrl-C is the game's; the script goes on to record
                    "stty -g > '{d}/before'\n"
                    "{c}\n"
                    "echo \"EXIT=$?\"\n"
                    "stty -g > '{d}/after'\n"
                    "exec sleep 600\n".format(d=self.dir, c=command))
            self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "e2e", "-x", str(columns), "-y", str(lines),
                      "%s sh '%s'" % (environment, script))
            self.server = int(self.tmux("display", "-p", "#{pid}"))
        self.tmux("set-option", "-g", "remain-on-exit", "on")

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-S", self.socket] + list(args), capture_output=True, text=True,
                                env=self.tmux_env, timeout=DEADLINE)
        if result.returncode != 0 and args[0] not in ("kill-server",):
            raise Failure("tmux %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def close(self):
        self.tmux("kill-server")
        # The server ends in the background; wait for it so that nothing of this case outlives it.
        if self.server is not None and not until(lambda: not running(self.server)):
            print("tmux server %d still running after kill-server" % self.server)
        shutil.rmtree(self.dir, ignore_errors=True)

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "e2e").split("\n")

    def text(self):
        return "\n".join(self.screen())

    def row(self, n):
        """Row n (from 1) of the pane, padded to the full width."""
        rows = self.screen()
        width = int(self.tmux("display", "-p", "-t", "e2e", "#{pane_width}"))
        return (rows[n - 1] if n - 1 < len(rows) else "").ljust(width)

    def settled(self, quiet=0.2):
        """Waits until the pane has shown the same for `quiet` seconds; returns whether it did."""
        last = [self.text(), time.monotonic()]

        def quiet_for_a_moment():
            screen = self.text()
            if screen != last[0]:
                last[:] = [screen, time.monotonic()]
            return time.monotonic() - last[1] >= quiet

        return until(quiet_for_a_moment)

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "e2e", *keys)

    def flag(self, name):
        return self.tmux("display", "-p", "-t", "e2e", "#{%s}" % name).strip()

    def wait_for(self, text, seconds=DEADLINE):
        """Waits until the pane shows `text`; returns the screen that showed it."""
        deadline = time.monotonic() + seconds
        while True:
            screen = self.text()
            if text in screen:
                return screen
            if time.monotonic() >= deadline:
                raise Failure("waited %ss for %r; the pane shows:\n%s" % (seconds, text, screen))
            time.sleep(0.03)

    def game_pid(self):
        out = subprocess.run(["pgrep", "-s", self.flag("pane_pid"), "-x", "vorlane"], capture_output=True,
                             text=True).stdout
        if not out.strip():
            raise Failure("vorlane is not running in the pane")
        return int(out.split()[0])

    def colours(self, n):
        """The (fg, bg) of each cell of row n as the pane renders it: palette numbers (the
        xterm-256 ones, 0..15 also for the ANSI codes), or "#RRGGBB" for a direct colour.
        tmux carries the colours on from one captured row to the next."""
        rows = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "e2e").split("\n")
        fg, bg = None, None
        for index, raw in enumerate(rows[:n]):
            cells = []
            i = 0
            while i < len(raw):
                m = re.match(r"\x1b\[([0-9;]*)m", raw[i:])
                if not m:
                    cells.append((fg, bg))
                    i += 1
                    continue
                params = [int(p) if p else 0 for p in m.group(1).split(";")]
                k = 0
                while k < len(params):
                    p = params[k]
                    if p == 0:
                        fg, bg = None, None
                    elif p in (38, 48) and k + 2 < len(params) and params[k + 1] == 5:
                        if p == 38:
                            fg = params[k + 2]
                        else:
                            bg = params[k + 2]
                        k += 2
                    elif p in (38, 48) and k + 4 < len(params) and params[k + 1] == 2:
                        colour = "#%02X%02X%02X" % tuple(params[k + 2:k + 5])
                        if p == 38:
                            fg = colour
                        else:
                            bg = colour
                        k += 4
                    elif 30 <= p <= 37 or 90 <= p <= 97:
                        fg = p - 30 if p < 90 else p - 82
                    elif 40 <= p <= 47 or 100 <= p <= 107:
                        bg = p - 40 if p < 100 else p - 92
                    elif p == 39:
                        fg = None
                    elif p == 49:
                        bg = None
                    k += 1
                i += m.end()
        return cells

    def check_restored(self, status):
        if self.interactive:
            # Typed only once the game has gone: a game still reading its keys would take the
            # command as keys of its own.
            if not until(lambda: self.flag("pane_current_command") == "bash"):
                raise Failure("the game did not end; the pane shows:\n%s" % self.text())
            self.keys("echo \"EXIT=$?\"; stty -g > '%s/after'" % self.dir, "Enter")
        # The line the shell prints, not the command typed for it in the interactive case.
        if not until(lambda: re.search(r"^EXIT=\d+$", self.text(), re.M)):
            raise Failure("no exit status; the pane shows:\n%s" % self.text())
        screen = self.text()
        found = re.search(r"^EXIT=(\d+)$", screen, re.M)
        if int(found.group(1)) != status:
            raise Failure("expected exit status %d; the pane shows:\n%s" % (status, screen))
        def recorded(name):
            path = os.path.join(self.dir, name)
            return open(path).read() if os.path.exists(path) else ""

        # The shell writes the settings after printing the status; wait for the whole line.
        until(lambda: recorded("after").endswith("\n"))
        before = recorded("before")
        after = recorded("after")
        if before != after:
            raise Failure("terminal settings changed:\nbefore %s\nafter  %s" % (before, after))
        for name, expected in (("alternate_on", "0"), ("cursor_flag", "1"), ("keypad_cursor_flag", "0")):
            if self.flag(name) != expected:
                raise Failure("after the game %s is %s, not %s" % (name, self.flag(name), expected))


def expect(condition, message, pane):
    if not condition:
        raise Failure(message + "\nthe pane shows:\n" + pane.text())


# The board frame after the first deal, columns 1..37 of rows 1..17 (the cards are dealt
# to the right of it and depend on the clock).
BOARD_FRAME = [
    "    VORLANE - VER881121QR",
    "    ┌───────────────────────────────┐",
    "    │Press ← or → to change the ROW │",
    "    │Press ↓ to REMOVE a card       │",
    "    │Press ↑ to MOVE a card UP      │",
    "    │Press <ENTER> to DEAL NEXT ROW │",
    "    │Press <Q> to QUIT the GAME     │",
    "    └───────────────────────────────┘",
    "",
    "                ┌─────┐",
    "                │▒▒▒▒▒│",
    "                │▒▒▒▒▒│",
    "                │▒▒▒▒▒│",
    "                │▒▒▒▒▒│",
    "                │▒▒▒▒▒│",
    "                └─────┘",
    "             48 cards left",
]

BLUE = 19  # the xterm-256 entry nearest to the CGA blue


RANKS = {"A": 14, "J": 11, "Q": 12, "K": 13, "1O": 10}


def bottom_cards(pane):
    """(rank, suit) of the four cards of the first deal, read from their rank labels."""
    row = pane.row(3)
    cards = []
    for column in range(1, 5):
        label = row[8 * column + 35:8 * column + 38]
        rank_text = label[:2] if label.startswith("1O") else label[:1]
        suit = label[len(rank_text)]
        cards.append((RANKS.get(rank_text) or int(rank_text), suit))
    return cards


def through_title(pane):
    pane.wait_for("P R E S S   A N Y   K E Y   T O   C O N T I N U E")
    pane.keys("x")
    pane.wait_for("Do you want sound? Y=Yes N=No")


def check_board(pane):
    pane.wait_for("48 cards left")

    def board():
        for n, expected in enumerate(BOARD_FRAME, start=1):
            actual = pane.row(n)[:37].rstrip()
            expect(actual == expected, "row %d is %r, not %r" % (n, actual, expected), pane)
        # Blue board, reminder box brown on dark grey, card faces light grey.
        expect(pane.colours(20)[0] == (248, BLUE), "the board is not blue: %r" % (pane.colours(20)[0],), pane)
        expect(pane.colours(3)[5] == (130, 240), "the reminder box colours are %r" % (pane.colours(3)[5],), pane)
        expect(pane.colours(2)[42] == (16, 248), "a card frame is %r" % (pane.colours(2)[42],), pane)

    eventually(board)


def case_direct(binary):
    # Direct-colour terminals (the RGB flag and 2^24 colours) get the VGA colours themselves.
    # Their descriptions read the lowest values as palette indices (xterm-direct the first 8,
    # xterm-direct256 the first 256): black and the board's blue (0x0000AA) are sent one step of
    # green away, the nearest value each reads as a colour.
    for term, black, blue in (("xterm-direct", "#000100", "#0000AA"), ("xterm-direct256", "#000100", "#0001AA")):
        direct_colours(binary, term, black, blue)


def direct_colours(binary, term, black, blue):
    pane = Pane(binary, 80, 25, env="TERM=" + term)
    try:
        through_title(pane)
        pane.keys("n")
        pane.wait_for("Do you need instructions? Y=Yes N=No")
        pane.keys("n")
        pane.wait_for("48 cards left")

        def cell(row, column):
            cells = pane.colours(row)
            return cells[column] if column < len(cells) else None

        def board():
            # (Rows left blank are erased in the background colour, which tmux does not capture.)
            expect(cell(1, 0) == ("#AAAAAA", blue), "%s: the board is %r" % (term, cell(1, 0)), pane)
            expect(cell(3, 5) == ("#AA5500", "#555555"), "%s: the reminder box is %r" % (term, cell(3, 5)), pane)
            expect(cell(2, 42) == (black, "#AAAAAA"), "%s: a card frame is %r" % (term, cell(2, 42)), pane)

        eventually(board)
        # Deal until a heart or a diamond shows, and read its colours.
        for deal in range(8):
            text = pane.screen()
            red = [(r, c) for r, line in enumerate(text[:24], start=1) for c, ch in enumerate(line) if ch in "♥♦"]
            if red:
                break
            pane.keys("Enter")
            pane.wait_for("%d cards left" % (44 - 4 * deal))
        expect(red, "no heart or diamond in eight deals", pane)
        row, column = red[0]
        expect(cell(row, column) == ("#AA0000", "#AAAAAA"), "a red suit is %r" % (cell(row, column),), pane)
        quit_and_leave(pane)
    finally:
        pane.close()


def case_padded(binary):
    # Terminals whose descriptions pad their control strings ("$<5>" after a cursor address):
    # the marks are delays, never text on the screen.
    for term in ("vt100", "vt102", "vt420", "vt510"):
        pane = Pane(binary, 80, 25, env="TERM=" + term)
        try:
            # Without colours the title is the monochrome one.
            pane.wait_for("PRESS ANY KEY TO CONTINUE")
            expect("$<" not in pane.text(), "%s: padding marks on the title" % term, pane)
            pane.keys("x")
            pane.wait_for("Do you want sound? Y=Yes N=No")
            pane.keys("n")
            pane.wait_for("Do you need instructions? Y=Yes N=No")
            pane.keys("n")
            pane.wait_for("48 cards left")

            def board():
                expect("$<" not in pane.text(), "%s: padding marks on the board" % term, pane)
                for n, expected in enumerate(BOARD_FRAME, start=1):
                    actual = pane.row(n)[:37].rstrip()
                    expect(actual == expected, "%s: row %d is %r, not %r" % (term, n, actual, expected), pane)

            eventually(board)
            quit_and_leave(pane)
        finally:
            pane.close()


def quit_and_leave(pane, status=0):
    # Q ends the game; N at the play-again question leaves the program, which must leave
    # the terminal as it found it, ending with `status`. Returns the screen at the question.
    pane.keys("q")
    screen = pane.wait_for("PLAY AGAIN? Y=Yes N=No")
    expect("YOU WIN!!" in screen or "YOU LOSE!" in screen, "no verdict", pane)
    pane.keys("n")
    pane.check_restored(status)
    return screen


def case_play(binary):
    pane = Pane(binary, 80, 25)
    try:
        through_title(pane)
        pane.keys("n")
        pane.wait_for("Do you need instructions? Y=Yes N=No")
        pane.keys("y")
        pane.wait_for("INSTRUCTIONS")

        def first_page():
            expect(pane.row(3).startswith("    This version of solitare uses FOUR columns of cards.  The object of "
                                          "the"), "first instruction page", pane)
            expect("PRESS ANY KEY TO CONTINUE" in pane.row(22), "page prompt on row 22", pane)

        eventually(first_page)
        # A page drops the keys typed before it shows: turn each one only once the next is
        # there whole (changed, then the same for a moment).
        for page in range(3):
            shown = pane.text()
            pane.keys("Space")
            expect(until(lambda: pane.text() != shown), "page %d did not turn" % (page + 1), pane)
            expect(pane.settled(), "page %d never settled" % (page + 2), pane)
        pane.wait_for("PRESS ANY KEY TO START THE GAME")
        pane.keys("Space")
        check_board(pane)

        # The pointer: an arrow over the first column, moved right by eight columns.
        row1 = pane.row(1)
        start = row1.index("↓")
        pane.keys("Right")
        until(lambda: pane.row(1).find("↓") != start)
        expect(pane.row(1).find("↓") == start + 8, "pointer moved from %d" % start, pane)

        # The pointer's card goes with Down when another bottom card of its suit outranks
        # it; otherwise Up fails on it (a single card is already at the top) and
        # "ILLEGAL MOVE" shows for about a second.
        cards = bottom_cards(pane)
        column = 2
        rank, suit = cards[column - 1]
        removable = any(s == suit and r > rank for (r, s) in cards)
        left = 8 * column + 34  # 0-based terminal column of the card's left edge
        print("column 2 holds %r of %r: %s" % (cards[column - 1], cards, "Down" if removable else "Up"))
        if removable:
            pane.keys("Down")
            until(lambda: not pane.row(2)[left:left + 7].strip())
            expect(pane.row(2)[left:left + 7].strip() == "", "Down did not remove %r" % (cards[column - 1],), pane)
        else:
            pane.keys("Up")
            # It shows for about a second: judged on the very screen that showed it.
            screen = pane.wait_for("ILLEGAL MOVE").split("\n")
            expect(len(screen) > 20 and screen[20][13:25] == "ILLEGAL MOVE", "ILLEGAL MOVE at row 21, column 14",
                   pane)
            until(lambda: "ILLEGAL MOVE" not in pane.text())
            expect("ILLEGAL MOVE" not in pane.text(), "ILLEGAL MOVE stays", pane)
            expect(pane.row(2)[left:left + 7] == "┌─────┐", "the card stays", pane)

        quit_and_leave(pane)
    finally:
        pane.close()


def case_sigterm(binary):
    # Under the C locale the cards still show their glyphs.
    pane = Pane(binary, 80, 25, lang="C")
    try:
        through_title(pane)
        pane.keys("n")
        pane.wait_for("Do you need instructions? Y=Yes N=No")
        pane.keys("n")
        check_board(pane)
        expect(all(suit in "♥♦♣♠" for (_, suit) in bottom_cards(pane)), "suit glyphs under LANG=C", pane)
        os.kill(pane.game_pid(), 15)
        pane.check_restored(143)
    finally:
        pane.close()


def process_state(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def case_suspend(binary):
    # Ctrl-Z gives the terminal back while the game is stopped; fg redraws it.
    pane = Pane(binary, 80, 25, interactive=True)
    try:
        through_title(pane)
        pane.keys("n")
        pane.wait_for("Do you need instructions? Y=Yes N=No")
        pane.keys("n")
        pane.wait_for("48 cards left")
        pid = pane.game_pid()
        pane.keys("C-z")
        until(lambda: process_state(pid) == "T")
        expect(process_state(pid) == "T", "Ctrl-Z did not stop the game", pane)
        pane.wait_for("Stopped")
        expect(pane.flag("alternate_on") == "0" and pane.flag("cursor_flag") == "1",
               "the terminal is not restored while stopped", pane)
        pane.keys("fg", "Enter")
        pane.wait_for("48 cards left")
        expect(pane.flag("alternate_on") == "1", "the game's screen is back", pane)
        check_board(pane)
        quit_and_leave(pane)
    finally:
        pane.close()


def case_interrupt(binary):
    # Ctrl-C at a question ends the program at once, as in any terminal program.
    pane = Pane(binary, 80, 25, args=("--mono",))
    try:
        pane.wait_for("PRESS ANY KEY TO CONTINUE")
        pane.keys("x")
        pane.wait_for("Do you want sound? Y=Yes N=No")
        pane.keys("C-c")
        pane.check_restored(130)
    finally:
        pane.close()


def case_options(binary):
    def run(*args, **kwargs):
        return subprocess.run([binary] + list(args), capture_output=True, text=True, stdin=subprocess.DEVNULL,
                              timeout=10, **kwargs)

    version = run("--version")
    if version.returncode != 0 or version.stdout.split("\n")[1:2] != ["VORLANE - VER881121QR"] \
            or not version.stdout.startswith("vorlane "):
        raise Failure("--version printed %r (status %d)" % (version.stdout, version.returncode))
    usage = run("--bogus")
    if usage.returncode != 2 or "Try 'vorlane --help' for more information." not in usage.stderr:
        raise Failure("an unknown option gave status %d and %r" % (usage.returncode, usage.stderr))
    helped = run("--help")
    if helped.returncode != 0 or "--mono" not in helped.stdout:
        raise Failure("--help printed %r" % helped.stdout)
    # Without a terminal: one clear line that points to the window.
    piped = run()
    lines = piped.stderr.strip().split("\n")
    if piped.returncode != 1 or len(lines) != 1 or "--window" not in lines[0]:
        raise Failure("without a terminal: status %d, %r" % (piped.returncode, piped.stderr))

    # A terminal that cannot place the cursor: one clear line, not a garbled game.
    pane = Pane(binary, 80, 25, env="TERM=dumb")
    try:
        screen = pane.wait_for("EXIT=")
        expect('"dumb" cannot place the cursor' in screen.replace("\n", ""), "the line for TERM=dumb", pane)
        pane.check_restored(1)
    finally:
        pane.close()

    # NO_COLOR: a monochrome adapter, so the title is its text variant.
    pane = Pane(binary, 80, 25, env="NO_COLOR=1")
    try:
        screen = pane.wait_for("PRESS ANY KEY TO CONTINUE")
        expect("KESTRAVELLION PRESENTS" in screen, "the text title under NO_COLOR", pane)
        pane.keys("x")
        pane.wait_for("Do you want sound? Y=Yes N=No")
        pane.keys("C-c")
        pane.check_restored(130)
    finally:
        pane.close()


def case_resize(binary):
    pane = Pane(binary, 60, 20)
    try:
        pane.wait_for("This one is 60x20")
        expect("needs a terminal of at least 80x24" in pane.text(), "the notice names the size needed", pane)
        # The game holds at its key wait behind the notice, whatever is typed at it: these
        # sleeps are the hold being watched, not waits for something to show.
        time.sleep(5)
        pane.keys("x")
        time.sleep(0.3)
        expect("This one is 60x20" in pane.text(), "the notice stays while small", pane)
        pane.tmux("resize-window", "-t", "e2e", "-x", "80", "-y", "25")
        # Nothing of the title is lost: the whole of it comes back.
        screen = pane.wait_for("P R E S S   A N Y   K E Y   T O   C O N T I N U E")
        expect("K E S T R A V E L L I O N   P R E S E N T S" in screen, "title intact after the resize", pane)
        expect("needs a terminal" not in screen, "notice gone", pane)
        pane.keys("x")
        pane.wait_for("Do you want sound? Y=Yes N=No")
        pane.keys("n")
        pane.wait_for("Do you need instructions? Y=Yes N=No")
        pane.keys("n")
        check_board(pane)
        quit_and_leave(pane)
    finally:
        pane.close()


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    if shutil.which("tmux") is None:
        print("tmux is not installed (scripts/test installs it)")
        return SKIP
    binary, case = os.path.abspath(sys.argv[1]), sys.argv[2]
    cases = {"play": case_play, "sigterm": case_sigterm, "interrupt": case_interrupt, "suspend": case_suspend,
             "resize": case_resize, "options": case_options, "direct": case_direct, "padded": case_padded}
    return run_case(case, lambda: cases[case](binary))


if __name__ == "__main__":
    sys.exit(main())
