#!/usr/bin/python3
"""End-to-end tests of `vorlane --window` where its surroundings are hostile: an SDL it cannot
use, a display variable set but empty or naming a display that is gone, a scale larger than the
display, a window manager's frame and panels round a window that fills the display, a window
destroyed by another client, full screen on an X server without a window manager.

    window_robust_e2e.py VORLANE_BINARY CASE [STAND_IN_SDL_FOLDER]

Each case has its own X display (Xvfb -displayfd) and temporary directory; every wait polls
with a generous deadline.
"""
import os
import re
import subprocess
import sys
import tempfile

import terminal_e2e
from polling import DEADLINE, Failure, until
from window_e2e import Session, check, compare_sharp, to_board


def run_without_display(binary, env_changes, timeout=30):
    """Runs vorlane --window with no display of any kind but what `env_changes` set; returns
    (status, stderr lines). A game that runs on where nobody sees it is killed at `timeout`."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(env_changes)
    try:
        result = subprocess.run([binary, "--window"], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure(f"with {env_changes} the game still ran after {timeout} s, where nobody sees it")
    text = result.stderr.decode(errors="replace").strip()
    return result.returncode, text.split("\n") if text else []


def stderr_lines(session):
    with open(session.stderr_path, encoding="utf-8", errors="replace") as f:
        text = f.read().strip()
    return text.split("\n") if text else []


def case_unusable_sdl(binary, stand_in):
    # An SDL the game cannot use (too old: no SDL_TLSCleanup), found where the game looks for
    # SDL: the window is one line and status 1; the terminal game with sound on plays in
    # silence to its ordinary end, the terminal restored.
    env = {"DISPLAY": ":0", "LD_LIBRARY_PATH": stand_in}
    status, lines = run_without_display(binary, env)
    check(status == 1 and len(lines) == 1 and "too old" in lines[0] and "without --window" in lines[0],
          f"status {status}, stderr {lines}")
    print("  window: " + lines[0])
    pane = terminal_e2e.Pane(binary, 80, 25, env=f"LD_LIBRARY_PATH='{stand_in}'")
    try:
        terminal_e2e.through_title(pane)
        pane.keys("y")
        pane.wait_for("Do you need instructions? Y=Yes N=No")
        pane.keys("n")
        pane.wait_for("48 cards left")
        terminal_e2e.quit_and_leave(pane)
        print("  terminal: played with sound on, in silence, to its end")
    finally:
        pane.close()


def case_empty_variables(binary):
    # A display variable set but empty names no display: the game says so in one line.
    for changes in ({"SDL_VIDEODRIVER": ""}, {"SDL_VIDEODRIVER": "", "DISPLAY": ""},
                    {"WAYLAND_DISPLAY": "vorlane-gone-" + str(os.getpid()), "XDG_RUNTIME_DIR": tempfile.gettempdir()},
                    {"WAYLAND_DISPLAY": "vorlane-gone"}):
        status, lines = run_without_display(binary, changes)
        check(status == 1 and len(lines) == 1 and "display" in lines[0], f"{changes}: status {status}, {lines}")
        print(f"  {changes}: {lines[0]}")


def window_geometry(session):
    return session.window_origin()


def normal_hints(session):
    return session.tool("xprop", "-id", session.find_window(), "WM_NORMAL_HINTS").decode()


def case_scale_too_large(binary):
    # --scale larger than the display is cut to the largest whole scale that fits, said in one
    # line; the window manager's title bar stays on the display; the least size the window may be
    # made is never larger than the display.
    for screen, args, wm, size in (("1366x768x24", ("--scale", "2"), True, (736, 416)),
                                   ("1920x1080x24", ("--scale", "3"), False, (1472, 832)),
                                   ("320x200x24", ("--scale", "1"), False, (320, 181))):
        with Session(binary, screen=screen, args=args, window_manager=wm) as s:
            s.wait_text("PRESS ANY KEY TO CONTINUE")
            width, height = (int(v) for v in screen.split("x")[:2])
            s.wait_for("the window to fit", lambda: window_geometry(s)[2:] == size)
            x, y, w, h = window_geometry(s)
            check(x >= 0 and y >= 0 and x + w <= width and y + h <= height,
                  f"{screen} {args}: the window lies at {(x, y, w, h)}, beyond the display")
            if wm:
                # The whole frame, its title bar included, is on the display too.
                fx, fy, fw, fh = s.frame_geometry()
                check(fx >= 0 and fy >= 0 and fx + fw <= width and fy + fh <= height,
                      f"{screen}: the frame lies at {(fx, fy, fw, fh)}, beyond the display")
            hints = normal_hints(s)
            least = re.search(r"minimum size: (\d+) by (\d+)", hints)
            check(least and int(least.group(1)) <= width and int(least.group(2)) <= height,
                  f"{screen}: the least size is beyond the display: {hints.strip()}")
            lines = stderr_lines(s)
            check(len(lines) == 1 and "--scale" in lines[0], f"{screen} {args}: not one line about --scale: {lines}")
            print(f"  {screen} {' '.join(args)}{' (window manager)' if wm else ''}: {w}x{h} at {x},{y}; {lines[0]}")


def case_framed(binary):
    # Under a window manager the window opens with its frame, title bar and all, inside what
    # panels leave of the display (here the window manager's margins stand for panels), and
    # the picture fills the window it then has.
    for screen, margins in (("1366x768x24", None), ("1280x720x24", None), ("1366x768x24", (32, 24))):
        width, height = (int(v) for v in screen.split("x")[:2])
        top, bottom = margins or (0, 0)
        with Session(binary, screen=screen, window_manager=True, margins=margins) as s:
            s.wait_text("PRESS ANY KEY TO CONTINUE")

            def inside():
                x, y, w, h = s.frame_geometry()
                return x >= 0 and y >= top and x + w <= width and y + h <= height - bottom

            if not until(inside):
                raise Failure(f"{screen} with {top} px kept above and {bottom} below: the frame lies at "
                              f"{s.frame_geometry()}, the window at {window_geometry(s)}")
            s.wait_for("the picture drawn for the window",
                       lambda: s.dump()[0]["window"][2:] == list(window_geometry(s)[2:]))
            check(not stderr_lines(s), f"{screen}: {stderr_lines(s)}")
            print(f"  {screen}, {top} px kept above and {bottom} below: frame {s.frame_geometry()}, "
                  f"window {window_geometry(s)}")


def case_destroyed(binary):
    # A window destroyed by another client ends the game as a closed window: status 130, no
    # companion, and nothing on stderr (Xlib's error is not printed); on a bare display and
    # under a window manager alike. Whether SDL's shutdown would wait for the window to be
    # hidden depends on what a failed request leaves behind, so each place is tried twice.
    with tempfile.TemporaryDirectory() as tmp:
        marker = os.path.join(tmp, "companion-ran")
        companion = os.path.join(tmp, "companion")
        with open(companion, "w") as f:
            f.write(f"#!/bin/sh\ntouch '{marker}'\n")
        os.chmod(companion, 0o755)
        for wm in (False, True):
            for moment in ("at the title", "at the sound question", "at the board") * 2:
                where = f"{moment}{' under a window manager' if wm else ''}"
                with Session(binary, env={"VORLANE_COMPANION": companion}, window_manager=wm) as s:
                    if moment == "at the board":
                        to_board(s)
                    else:
                        s.wait_text("PRESS ANY KEY TO CONTINUE")
                        if moment == "at the sound question":
                            s.key("space")
                            s.wait_text("Do you want sound?")
                    s.tool("xdotool", "windowclose", s.find_window())
                    check(until(lambda: s.game.poll() is not None), f"{where}: the game runs on without its window")
                    lines = stderr_lines(s)
                    check(s.game.returncode == 130 and not lines, f"{where}: status {s.game.returncode}, stderr {lines}")
                    check(not os.path.exists(marker), f"{where}: the companion started")
                    print(f"  {where}: status 130, nothing on stderr")


def case_full_screen_bare(binary):
    # Without a window manager full screen cannot take: Alt+Enter leaves the window as it is,
    # and the picture stays whole in it, placed by the size the window really has; so does
    # Alt+Enter again.
    with Session(binary) as s:
        to_board(s)
        shown = window_geometry(s)
        head = compare_sharp(s, (0, 0, shown[2], shown[3]))
        for press in ("full screen", "back"):
            frames = s.dump()[0]["frame"]
            s.key("alt+Return")
            # The game answers the toggle by drawing again; the board's next row shows it took the key.
            s.key("Return")
            s.wait_for("the next row", lambda: s.dump()[0]["frame"] > frames)
            s.settle()
            head = s.dump()[0]
            check(window_geometry(s) == shown, f"{press}: the window changed to {window_geometry(s)}")
            check(head["window"][2:] == list(shown[2:]),
                  f"{press}: the game draws for {head['window'][2:]}, the window is {shown[2:]}")
            compare_sharp(s, (0, 0, shown[2], shown[3]))
            print(f"  {press}: the picture fills the {shown[2]}x{shown[3]} window whole")


CASES = {
    "unusable-sdl": case_unusable_sdl,
    "empty-variables": case_empty_variables,
    "scale-too-large": case_scale_too_large,
    "framed": case_framed,
    "destroyed": case_destroyed,
    "full-screen-bare": case_full_screen_bare,
}


def main():
    if len(sys.argv) < 3 or sys.argv[2] not in CASES:
        print(f"usage: {sys.argv[0]} VORLANE_BINARY {{{'|'.join(CASES)}}} [STAND_IN_SDL_FOLDER]", file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    try:
        CASES[sys.argv[2]](binary, *sys.argv[3:])
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
