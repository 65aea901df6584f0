#!/usr/bin/python3
"""The faults a hostile player meets, on the real vorlane binary: the terminal in tmux, the
window on a headless X display. Each case checks the exit status and, for the terminal, that
the terminal was given back as it was found (the settings recorded before and after).

Usage: robust_e2e.py BINARY CASE
  terminal cases: invalid_bytes, signals_title, signals_board, flow_control, escape_delay,
                  stale_size, too_small, file_limit, paste, replies, aid_files, set_id
  window cases:   display_gone, display_unreachable, set_id_window
"""
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_e2e import (SKIP, Failure, Pane, check_board, expect, quit_and_leave, through_title,  # noqa: E402
                          run_case, sanitized, sanitizer_options, until)

# Signals whose default action ends a program, besides INT, TERM, HUP and QUIT.
SIGNALS = ["SIGUSR1", "SIGUSR2", "SIGALRM", "SIGPIPE", "SIGVTALRM", "SIGPROF", "SIGXCPU", "SIGXFSZ", "SIGTRAP",
           "SIGSYS", "SIGIO"]


def to_board(pane, at_top_left=True):
    through_title(pane)
    pane.keys("n")
    pane.wait_for("Do you need instructions? Y=Yes N=No")
    pane.keys("n")
    if at_top_left:
        check_board(pane)
    else:
        pane.wait_for("48 cards left")


def pointer_column(pane):
    return pane.row(1).find("↓")


def still_takes_keys_and_quits(pane):
    """The pointer still moves one column on Right; then the game is quit and left."""
    start = pointer_column(pane)
    pane.keys("Right")
    expect(until(lambda: pointer_column(pane) == start + 8), "the game still takes keys", pane)
    quit_and_leave(pane)


def case_invalid_bytes(binary):
    # A Latin-1 terminal's "é" (0xE9) and a character the PC has not, written in pieces: no
    # key, and above all no "terminal went away".
    pane = Pane(binary, 80, 25)
    try:
        through_title(pane)
        for _ in range(3):
            pane.keys("-H", "e9")
            time.sleep(0.5)
        for byte in ("e2", "98", "83"):
            pane.keys("-H", byte)
            time.sleep(0.001)
        time.sleep(0.5)
        expect("Do you want sound? Y=Yes N=No" in pane.text(), "the question is still asked", pane)
        pane.game_pid()
        pane.keys("n")
        pane.wait_for("Do you need instructions? Y=Yes N=No")
        pane.keys("n")
        check_board(pane)
        for _ in range(3):
            pane.keys("-H", "e9")
            time.sleep(0.5)
        pane.game_pid()
        still_takes_keys_and_quits(pane)
    finally:
        pane.close()


def each_signal(binary, at_board):
    failures = []

    def one(name):
        pane = Pane(binary, 80, 25)
        try:
            if at_board:
                to_board(pane)
            else:
                pane.wait_for("K E S T R A V E L L I O N")  # the title is running
            os.kill(pane.game_pid(), getattr(signal, name))
            pane.check_restored(128 + getattr(signal, name))
        except Failure as failure:
            failures.append("%s: %s" % (name, failure))
        finally:
            pane.close()

    # A few games at a time: the machine runs other tests beside these.
    for first in range(0, len(SIGNALS), 4):
        threads = [threading.Thread(target=one, args=(name,)) for name in SIGNALS[first:first + 4]]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    if failures:
        raise Failure("\n".join(failures))
    print("%d signals at the %s: each ended the game with 128 + n, the terminal restored"
          % (len(SIGNALS), "board" if at_board else "title"))


def case_signals_title(binary):
    each_signal(binary, at_board=False)


def case_signals_board(binary):
    each_signal(binary, at_board=True)


def memory_kb(pid, field):
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"^%s:\s+(\d+) kB" % field, f.read(), re.M).group(1))


def bytes_read(pid, pane):
    try:
        with open("/proc/%d/io" % pid) as f:
            return int(re.search(r"^rchar: (\d+)", f.read(), re.M).group(1))
    except (FileNotFoundError, ProcessLookupError):
        raise Failure("the game ended during the paste; the pane shows:\n%s" % pane.text())


def case_paste(binary):
    # 10 MB of typed keys at the board (a paste into the terminal), the game held to 64 MB of
    # address space: the keys beyond the type-ahead bound are dropped as they come, memory
    # stays flat, and the game plays on afterwards.
    size = 10 * 1024 * 1024
    limit = 64 * 1024 * 1024
    if sanitized(binary):
        # AddressSanitizer reserves terabytes of address space for its shadow before the game
        # starts, and keeps a quarantine of 256 MB of freed memory: the 64 MB are given on top
        # of what the game holds at the board, from there on, with a quarantine of 1 MB.
        print("sanitized build: 64 MB of address space beyond the board's, a quarantine of 1 MB")
        pane = Pane(binary, 80, 25, env=sanitizer_options("ASAN_OPTIONS", "quarantine_size_mb=1"))
    else:
        pane = Pane(binary, 80, 25, limits="ulimit -v %d" % (limit // 1024))
    try:
        to_board(pane)
        pid = pane.game_pid()
        if sanitized(binary):
            limit += memory_kb(pid, "VmSize") * 1024
            resource.prlimit(pid, resource.RLIMIT_AS, (limit, limit))
        resident = memory_kb(pid, "VmRSS")
        read_before = bytes_read(pid, pane)
        paste = os.path.join(pane.dir, "paste")
        with open(paste, "w") as f:
            f.write("z" * size)  # a key the board ignores
        pane.tmux("load-buffer", paste)
        pane.tmux("paste-buffer", "-t", "e2e")
        expect(until(lambda: bytes_read(pid, pane) - read_before >= size, seconds=240),
               "the game read %d of %d bytes" % (bytes_read(pid, pane) - read_before, size), pane)
        peak = memory_kb(pid, "VmHWM")
        print("resident at the board %.1f MB, at most %.1f MB during the paste"
              % (resident / 1024.0, peak / 1024.0))
        expect(peak - resident < 4 * 1024, "the paste took the game from %d kB to %d kB" % (resident, peak), pane)
        still_takes_keys_and_quits(pane)
    finally:
        pane.close()


# Replies a terminal sends to another program's questions, and a mouse report left on by one:
# an OSC colour and a window title (its "Notes" holds the N of "PLAY AGAIN? Y=Yes N=No"), a DCS
# version, a cursor position on row 1 (F3 with Ctrl in one form), a mouse report with UTF-8
# fields (columns beyond 223), and a device report through the 8-bit CSI (U+009B).
REPLIES = ["\x1b]11;rgb:0000/0000/aaaa\x07", "\x1b]lNotes\x1b\\", "\x1bP>|XTerm(367)\x1b\\", "\x1b[1;5R",
           "\x1b[M \u00ebN", "\u009b?1;2c"]


def case_replies(binary):
    pane = Pane(binary, 80, 25)
    try:
        to_board(pane)
        pane.keys("q")
        pane.wait_for("PLAY AGAIN? Y=Yes N=No")
        for reply in REPLIES:
            pane.keys("-H", *["%02x" % byte for byte in reply.encode("utf-8")])
        pane.settled()
        expect("PLAY AGAIN? Y=Yes N=No" in pane.text(), "the replies answered the question", pane)
        pane.game_pid()
        pane.keys("n")
        pane.check_restored(0)
    finally:
        pane.close()


def case_flow_control(binary):
    # Ctrl-S would stop the terminal's output, and the game with it until Ctrl-Q; then not even
    # a signal could end it. While the game runs Ctrl-S is an ordinary key.
    pane = Pane(binary, 80, 25)
    try:
        to_board(pane)
        tty = pane.flag("pane_tty")
        settings = subprocess.run(["stty", "-a", "-F", tty], capture_output=True, text=True).stdout
        expect(re.search(r"(^|\s)-ixon(\s|$)", settings), "output flow control is on while playing: %s" % settings,
               pane)
        pane.keys("C-s")
        start = pointer_column(pane)
        pane.keys("Right")
        expect(until(lambda: pointer_column(pane) == start + 8), "the output stopped after Ctrl-S", pane)
        pane.keys("C-s")
        time.sleep(0.2)
        os.kill(pane.game_pid(), signal.SIGTERM)
        pane.check_restored(143)  # output flow control is back on: the settings are as before
    finally:
        pane.close()


def case_escape_delay(binary):
    pane = Pane(binary, 80, 25)
    try:
        through_title(pane)
        # Alt+Y as a terminal sends it (Esc and y at once) is one extended key: not an answer.
        pane.keys("M-y")
        time.sleep(0.5)
        screen = pane.text()
        expect("Do you want sound? Y=Yes N=No" in screen and "instructions" not in screen,
               "Alt+Y answered the sound question", pane)
        pane.keys("n")
        pane.wait_for("Do you need instructions? Y=Yes N=No")
        pane.keys("n")
        check_board(pane)
        # Shift with an arrow is the arrow.
        start = pointer_column(pane)
        pane.keys("S-Right")
        expect(until(lambda: pointer_column(pane) == start + 8), "Shift+Right did not move the pointer", pane)
        # ESC [ alone (Alt+[ or a cut sequence), then q half a second later: the q is a key.
        pane.keys("-H", "1b", "5b")
        time.sleep(0.5)
        pane.keys("q")
        screen = pane.wait_for("PLAY AGAIN? Y=Yes N=No", seconds=10)
        pane.keys("n")
        pane.check_restored(0)
    finally:
        pane.close()


def board_origin(pane):
    """(line, column) from 0 where the board's version line begins."""
    for line, text in enumerate(pane.screen()):
        at = text.find("VORLANE - VER881121QR")
        if at >= 0:
            return line, at - 4
    return None


def case_stale_size(binary):
    # LINES and COLUMNS exported for another terminal: the terminal's own size counts.
    pane = Pane(binary, 80, 25, env="LINES=5 COLUMNS=10")
    try:
        to_board(pane)
        quit_and_leave(pane)
    finally:
        pane.close()
    pane = Pane(binary, 120, 40, env="LINES=24 COLUMNS=80")
    try:
        to_board(pane, at_top_left=False)
        expect(until(lambda: board_origin(pane) == (7, 20)), "the board is not centred in 120x40: %r"
               % (board_origin(pane),), pane)
        pane.tmux("resize-window", "-t", "e2e", "-x", "100", "-y", "30")
        expect(until(lambda: board_origin(pane) == (2, 10)), "the board does not follow the resize: %r"
               % (board_origin(pane),), pane)
        quit_and_leave(pane)
    finally:
        pane.close()


def case_too_small(binary):
    pane = Pane(binary, 30, 10)
    try:
        screen = pane.wait_for("This one is 30x10.")
        expect("80x24" in screen, "the size needed is cut off", pane)
        pane.keys("C-c")
        pane.check_restored(130)
    finally:
        pane.close()


def case_file_limit(binary):
    work = tempfile.mkdtemp(prefix="vorlane-e2e-")
    wrapper = os.path.join(work, "vorlane-with-few-files")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nulimit -n 7\nexec '%s' \"$@\"\n" % binary)
    os.chmod(wrapper, 0o755)
    env = ""
    if sanitized(binary):
        # ncurses loses the screen it set up for a terminal description it could not read.
        print("sanitized build: the leak of ncurses' failed set-up (new_prescr) is suppressed")
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ncurses_leaks.supp")
        env = sanitizer_options("LSAN_OPTIONS", "suppressions=" + suppressions)
    pane = Pane(wrapper, 80, 25, env=env)
    try:
        pane.wait_for("EXIT=")
        joined = pane.tmux("capture-pane", "-p", "-J", "-t", "e2e")  # the line as printed, not as wrapped
        lines = [line for line in joined.split("\n") if line.startswith("vorlane:")]
        expect(len(lines) == 1 and "ulimit -n" in lines[0], "no one line naming the file limit", pane)
        pane.check_restored(1)
    finally:
        pane.close()
        shutil.rmtree(work, ignore_errors=True)


def stand(path, what, precious, absent):
    """Makes `what` stand at `path`: a FIFO nobody reads, a link to `precious`, a link to
    `absent` (which does not exist)."""
    if what == "a FIFO nobody reads":
        os.mkfifo(path)
    else:
        os.symlink(precious if what == "a link to a precious file" else absent, path)


def case_aid_files(binary):
    # The key wait log and the speaker's tone log where a FIFO nobody reads or a link stands:
    # the game never waits on them nor writes through them; one line for each says it is off,
    # and the game plays to its end. The sound is on (SDL's dummy device), so the speaker has
    # tones to write when the game ends.
    for what, kind in (("a FIFO nobody reads", "a FIFO"), ("a link to a precious file", "a symbolic link"),
                       ("a dangling link", "a symbolic link")):
        work = tempfile.mkdtemp(prefix="vorlane-e2e-")
        waits, tones, precious, absent = (os.path.join(work, name) for name in ("waits", "tones", "precious", "absent"))
        with open(precious, "w") as f:
            f.write("precious contents\n")
        stand(waits, what, precious, absent)
        stand(tones, what, precious, absent)
        pane = Pane(binary, 80, 25,
                    env="SDL_AUDIODRIVER=dummy VORLANE_KEY_WAITS='%s' VORLANE_TONE_LOG='%s'" % (waits, tones))
        try:
            through_title(pane)
            pane.keys("y")
            pane.wait_for("Do you need instructions? Y=Yes N=No")
            pane.keys("n")
            pane.wait_for("48 cards left")
            quit_and_leave(pane)
            joined = pane.tmux("capture-pane", "-p", "-J", "-t", "e2e")
            lines = [line for line in joined.split("\n") if line.startswith("vorlane:")]
            expect(lines == ["vorlane: no key waits are noted: %s is %s, not a regular file" % (waits, kind),
                             "vorlane: no tone log is written: %s is %s, not a regular file" % (tones, kind)],
                   "%s: not the one line for each aid that says it is off: %r" % (what, lines), pane)
            expect(open(precious).read() == "precious contents\n", "%s: the precious file was written" % what, pane)
            expect(not os.path.exists(absent), "%s: the dangling link's target was created" % what, pane)
            print("  %s: %s" % (what, " / ".join(lines)))
        finally:
            pane.close()
            shutil.rmtree(work, ignore_errors=True)


class SetIdCopies:
    """A plain copy of the game and a set-group-ID one (group games, as some systems install
    games), in a directory beside one only that group may write and one anybody may; both are
    run by the user nobody through setpriv. Skips the case where that cannot be made."""

    def __init__(self, binary):
        import grp
        import pwd
        if os.geteuid() != 0 or shutil.which("setpriv") is None:
            print("SKIP: a set-group-ID copy run by another user needs root and setpriv")
            sys.exit(SKIP)
        try:
            self.group = grp.getgrnam("games").gr_gid
            user = pwd.getpwnam("nobody")
        except KeyError:
            print("SKIP: no group games or user nobody")
            sys.exit(SKIP)
        self.as_nobody = ["--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups", "--"]
        self.work = tempfile.mkdtemp(prefix="vorlane-e2e-")
        os.chmod(self.work, 0o755)
        self.group_only = os.path.join(self.work, "group-only")
        self.anybody = os.path.join(self.work, "anybody")
        os.mkdir(self.group_only)
        os.chown(self.group_only, 0, self.group)
        os.chmod(self.group_only, 0o770)
        os.mkdir(self.anybody)
        os.chmod(self.anybody, 0o1777)
        self.plain = os.path.join(self.work, "plain", "vorlane")
        self.set_gid = os.path.join(self.work, "set-gid", "vorlane")
        for copy, mode in ((self.plain, 0o755), (self.set_gid, 0o2755)):
            os.mkdir(os.path.dirname(copy))
            os.chmod(os.path.dirname(copy), 0o755)
            shutil.copy(binary, copy)
            os.chown(copy, 0, self.group)
            os.chmod(copy, mode)
        # A sanitized program cannot end cleanly as a set-ID process: LeakSanitizer stops its
        # threads through ptrace at exit, which such a process forbids, and reads its options
        # from /proc/self/environ, which such a process may not read. There the set-group-ID
        # copy ends with LeakSanitizer's fatal error (status 1, its lines "==PID==...") once the
        # terminal is given back; what it wrote and started is checked all the same.
        self.set_gid_status = 0
        if sanitized(binary):
            print("sanitized build: the set-group-ID copy ends with LeakSanitizer's fatal error, which "
                  "cannot stop the threads of a set-ID process")
            self.set_gid_status = 1
        self.companion = os.path.join(self.work, "companion")
        with open(self.companion, "w") as f:
            f.write("#!/bin/sh\ntouch \"$MARK\"\n")
        os.chmod(self.companion, 0o755)

    def environment(self, folder, mark):
        """The variables of the aids and the companion, naming files in `folder`."""
        return {"VORLANE_KEY_WAITS": os.path.join(folder, "waits"), "VORLANE_FRAME_DUMP": os.path.join(folder, "frame"),
                "VORLANE_COMPANION": self.companion, "MARK": os.path.join(self.anybody, mark)}

    def status(self, copy, usual):
        """The status `copy` ends with where it would end with `usual`."""
        return self.set_gid_status if copy == self.set_gid and self.set_gid_status else usual

    def own_output(self, copy, output):
        """What `copy` wrote itself, without LeakSanitizer's lines of a sanitized set-ID copy."""
        if copy != self.set_gid or not self.set_gid_status:
            return output
        return "".join(line for line in output.splitlines(True) if not re.match(r"==\d+==", line))

    def written(self, folder):
        return sorted(os.listdir(folder))

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)


def case_set_id(binary):
    # The set-group-ID copy writes no key waits into the directory only its group may write and
    # starts no companion a variable names; the plain copy, run the same way, does both, so the
    # variables are right and the game reached what they name.
    copies = SetIdCopies(binary)
    try:
        for copy, folder, mark, honoured in ((copies.plain, copies.anybody, "plain-companion", True),
                                            (copies.set_gid, copies.group_only, "set-gid-companion", False)):
            env = copies.environment(folder, mark)
            pane = Pane(shutil.which("setpriv"), 80, 25, args=copies.as_nobody + ["'%s'" % copy],
                        env=" ".join("%s='%s'" % item for item in env.items()))
            try:
                to_board(pane, at_top_left=False)
                quit_and_leave(pane, copies.status(copy, 0))
            finally:
                pane.close()
            name = "the set-group-ID copy" if copy == copies.set_gid else "the plain copy"
            wrote = "waits" in copies.written(folder)
            started = os.path.exists(env["MARK"])
            if wrote != honoured or started != honoured:
                raise Failure("%s run by nobody: key waits written %s, companion started %s" % (name, wrote, started))
            print("  %s run by nobody: key waits written %s, companion started %s" % (name, wrote, started))
    finally:
        copies.close()


def start_display():
    """A headless X display of its own; returns (process, display name)."""
    if shutil.which("Xvfb") is None:
        print("Xvfb is not installed (scripts/test installs it)")
        sys.exit(SKIP)
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise Failure("Xvfb did not start")
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def window_environment(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER")}
    env.update(SDL_AUDIODRIVER="dummy")
    env.update(extra)
    return env


def case_display_gone(binary):
    server, display = start_display()
    dump = tempfile.mkdtemp(prefix="vorlane-e2e-")
    try:
        game = subprocess.Popen([binary, "--window"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                env=window_environment(DISPLAY=display,
                                                       VORLANE_FRAME_DUMP=os.path.join(dump, "frame")))
        # Once the window shows its first picture, the display goes away.
        if not until(lambda: os.path.exists(os.path.join(dump, "frame.txt"))):
            game.kill()
            raise Failure("the window never showed: %s" % game.communicate()[1])
        server.terminate()
        server.wait()
        try:
            _, errors = game.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            game.kill()
            raise Failure("the game did not end when its display went away")
        lines = errors.strip().split("\n")
        if game.returncode != 129 or lines != ["vorlane: the display went away"]:
            raise Failure("status %d and %r when the display went away" % (game.returncode, errors))
    finally:
        if server.poll() is None:
            server.terminate()
            server.wait()
        shutil.rmtree(dump, ignore_errors=True)


def colours_shown(window, env):
    """How many colours the window shows now."""
    shot = subprocess.run(["xwd", "-id", window, "-silent"], env=env, capture_output=True, timeout=60).stdout
    count = subprocess.run(["convert", "xwd:-", "-format", "%k", "info:"], input=shot, capture_output=True,
                           timeout=60).stdout
    return int(count or b"0")


def case_set_id_window(binary):
    # The window of the set-group-ID copy writes no frames and no key waits into the directory
    # only its group may write; the plain copy's window writes both where anybody may.
    copies = SetIdCopies(binary)
    server, display = start_display()
    try:
        for copy, folder, honoured in ((copies.plain, copies.anybody, True),
                                       (copies.set_gid, copies.group_only, False)):
            env = window_environment(DISPLAY=display, **copies.environment(folder, "companion"))
            game = subprocess.Popen(["setpriv", *copies.as_nobody, copy, "--window"], env=env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            try:
                window = subprocess.run(["xdotool", "search", "--sync", "--name", "^VORLANE$"], env=env,
                                        capture_output=True, text=True, timeout=60).stdout.split()[0]
                # A frame is written as it is drawn: once the window shows the title's colours, a
                # copy that heeds the variable has written it.
                if not until(lambda: colours_shown(window, env) > 1):
                    raise Failure("the window never showed the title")
                if honoured and not until(lambda: {"frame.txt", "waits"} <= set(copies.written(folder))):
                    raise Failure("the plain copy wrote %r" % copies.written(folder))
                subprocess.run(["xdotool", "windowclose", window], env=env, check=True, timeout=60)
                output = game.communicate(timeout=60)[0].decode(errors="replace")
            finally:
                if game.poll() is None:
                    game.kill()
                    game.wait()
            name = "the set-group-ID copy" if copy == copies.set_gid else "the plain copy"
            written = copies.written(folder)
            if game.returncode != copies.status(copy, 130) or copies.own_output(copy, output) or \
                    bool(written) != honoured:
                raise Failure("%s: status %d, output %r, wrote %r" % (name, game.returncode, output, written))
            print("  %s's window run by nobody: status %d, wrote %r" % (name, game.returncode, written))
    finally:
        server.terminate()
        server.wait()
        copies.close()


def case_display_unreachable(binary):
    # A display nobody serves: a number far above those the tests' servers take (each the
    # lowest free one), with neither a socket nor a lock of a server.
    number = next(n for n in range(20000 + os.getpid() % 5000, 30000)
                  if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n))
    display = ":%d" % number
    done = subprocess.run([binary, "--window"], capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL,
                          env=window_environment(DISPLAY=display))
    lines = done.stderr.strip().split("\n")
    if done.returncode != 1 or len(lines) != 1 or "DISPLAY=" + display not in lines[0]:
        raise Failure("an unreachable display gave status %d and %r" % (done.returncode, done.stderr))


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    binary, case = os.path.abspath(sys.argv[1]), sys.argv[2]
    if not case.startswith("display_") and case != "set_id_window" and shutil.which("tmux") is None:
        print("tmux is not installed (scripts/test installs it)")
        return SKIP
    return run_case(case, lambda: globals()["case_" + case](binary))


if __name__ == "__main__":
    sys.exit(main())
