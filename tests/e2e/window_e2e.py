#!/usr/bin/python3
"""End-to-end tests of `vorlane --window` on a headless X display (Xvfb).

Keys are sent with xdotool as a player's would be, and screenshots of the whole X screen
(xwd, converted by ImageMagick) are compared pixel for pixel with the frame that vorlane
renders from its video memory: VORLANE_FRAME_DUMP=PREFIX makes it write every new frame to
PREFIX.ppm and a description (frame count, mode, scale, where the frame sits in the window,
then the screen in its text form, read by screen_text.py) to PREFIX.txt.

    window_e2e.py VORLANE_BINARY CASE

Each case has an X display of its own (Xvfb picks a free one) and a temporary directory of
its own. The machine may be busy: every wait polls for what it waits for, with a generous
deadline, and a screenshot that does not match yet is taken again until one does or the
deadline passes.
"""
import ctypes
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

import screen_text
from polling import DEADLINE, Failure, eventually

BLACK, BLUE, RED, BROWN = 0x000000, 0x0000AA, 0xAA0000, 0xAA5500
LIGHT_GREY, DARK_GREY, YELLOW = 0xAAAAAA, 0x555555, 0xFFFF55
BORDER = 8  # frame pixels of border on each side
CELL_HEIGHT = 16


def check(condition, message):
    if not condition:
        raise Failure(message)


def read_ppm(data):
    """(width, height, bytes) of a binary PPM."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    check(fields[0] == b"P6" and fields[3] == b"255", "not a binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    check(len(pixels) == width * height * 3, "short PPM")
    return width, height, pixels


class Image:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        i = (y * self.width + x) * 3
        p = self.pixels
        return (p[i] << 16) | (p[i + 1] << 8) | p[i + 2]


class Session:
    """An Xvfb display with vorlane --window running on it."""

    def __init__(self, binary, screen="1280x1024x24", args=(), env=None, window_manager=False, margins=None):
        """window_manager: openbox manages the display (frames, full screen, focus) before the
        game starts. margins: (top, bottom) pixels of the display it keeps for panels."""
        self.tmp = tempfile.mkdtemp(prefix="vorlane-window-")
        self.wm = None
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.time() + DEADLINE
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.time()))
            check(ready, "Xvfb did not start")
            chunk = os.read(read_end, 16)
            check(chunk, "Xvfb ended at start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.prefix = os.path.join(self.tmp, "frame")
        self.env = dict(os.environ)
        self.env.update({"DISPLAY": self.display, "SDL_AUDIODRIVER": "dummy", "VORLANE_FRAME_DUMP": self.prefix})
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("SDL_VIDEODRIVER", None)
        self.env.pop("VORLANE_COMPANION", None)
        self.env.update(env or {})
        if window_manager:
            ready = os.path.join(self.tmp, "wm-ready")
            command = ["openbox", "--sm-disable", "--startup", f"touch '{ready}'"]
            if margins:
                with open("/etc/xdg/openbox/rc.xml", encoding="utf-8") as f:
                    config = f.read()
                config = config.replace("<top>0</top>", f"<top>{margins[0]}</top>", 1)
                config = config.replace("<bottom>0</bottom>", f"<bottom>{margins[1]}</bottom>", 1)
                path = os.path.join(self.tmp, "rc.xml")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(config)
                command += ["--config-file", path]
            self.wm = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.time() + DEADLINE
            while not os.path.exists(ready):
                check(time.time() < deadline and self.wm.poll() is None, "openbox did not start")
                time.sleep(0.05)
        self.stderr_path = os.path.join(self.tmp, "stderr")
        with open(self.stderr_path, "wb") as stderr:
            self.game = subprocess.Popen([binary, "--window", *args], env=self.env, stdin=subprocess.DEVNULL,
                                         stdout=stderr, stderr=stderr)
        self.window = None

    def close(self):
        if self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        if self.wm is not None:
            self.wm.terminate()
            self.wm.wait()
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def tool(self, *command):
        return subprocess.run(command, env=self.env, check=True, capture_output=True, timeout=DEADLINE).stdout

    def find_window(self):
        if self.window is None:
            out = self.tool("xdotool", "search", "--sync", "--name", "^VORLANE$")
            self.window = out.split()[0].decode()
        return self.window

    def key(self, *names):
        window = self.find_window()
        self.tool("xdotool", "windowfocus", "--sync", window)
        for name in names:
            self.tool("xdotool", "key", "--clearmodifiers", name)

    def dump(self):
        """(description, text rows) of the last frame, or None before the first."""
        try:
            with open(self.prefix + ".txt", encoding="utf-8") as f:
                lines = f.read().split("\n")
        except FileNotFoundError:
            return None
        words = lines[0].split()
        head = {words[i]: words[i + 1] for i in range(0, 14, 2)}
        head["window"] = [int(w) for w in words[15:19]]
        for name in ("frame", "scale", "x", "y", "width", "height"):
            head[name] = int(head[name])
        return head, screen_text.parse("\n".join(lines[1:]))["rows"]

    def screen_text(self):
        d = self.dump()
        return "" if d is None else "\n".join(d[1])

    def wait_for(self, what, condition, timeout=DEADLINE):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.game.poll() is not None:
                raise Failure(f"vorlane ended (status {self.game.returncode}) waiting for {what}: "
                              + open(self.stderr_path, errors="replace").read() + "\n" + self.screen_text())
            if condition():
                return
            time.sleep(0.05)
        raise Failure(f"timed out waiting for {what}; the screen shows:\n{self.screen_text()}")

    def wait_text(self, text, timeout=DEADLINE):
        self.wait_for(repr(text), lambda: text in self.screen_text(), timeout)

    def settle(self, quiet=0.6, timeout=DEADLINE):
        """Waits until no new frame has come for `quiet` seconds: the game waits for a key."""
        deadline = time.time() + timeout
        last = None
        since = time.time()
        while time.time() < deadline:
            d = self.dump()
            frame = None if d is None else d[0]["frame"]
            if frame != last:
                last, since = frame, time.time()
            elif frame is not None and time.time() - since >= quiet:
                return
            time.sleep(0.05)
        raise Failure("the screen never settled")

    def expected(self):
        with open(self.prefix + ".ppm", "rb") as f:
            return Image(*read_ppm(f.read()))

    def screenshot(self):
        xwd = self.tool("xwd", "-root", "-silent", "-display", self.display)
        ppm = subprocess.run(["convert", "xwd:-", "ppm:-"], input=xwd, check=True, capture_output=True,
                             timeout=DEADLINE).stdout
        return Image(*read_ppm(ppm))

    def frame_geometry(self):
        """(x, y, width, height) of the frame a window manager drew round the window (the
        window's ancestor just below the root), or of the window itself when it has none."""
        window = self.find_window()
        while True:
            tree = self.tool("xwininfo", "-tree", "-id", window).decode()
            root = re.search(r"Root window id: (0x[0-9a-f]+)", tree).group(1)
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1)
            if parent == root:
                break
            window = parent
        out = self.tool("xwininfo", "-id", window).decode()
        values = dict(line.strip().split(": ", 1) for line in out.split("\n") if ": " in line)
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
                int(values["Height"]))

    def window_origin(self):
        """(x, y, width, height) of the window's own area on the display (xwininfo reports it
        right under a window manager's frame too)."""
        out = self.tool("xwininfo", "-id", self.find_window()).decode()
        values = dict(line.strip().split(": ", 1) for line in out.split("\n") if ": " in line)
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
                int(values["Height"]))


def compare(session, regions):
    """Compares the screenshot with the rendered frame, scaled, in each named region of frame
    pixels (x, y, width, height), until they match; returns the screenshot, the frame and where
    it sits."""
    shot, frame, where = eventually(lambda: compare_once(session, regions), interval=0.1)
    for name, (_, _, w, h) in regions.items():
        print(f"  {name}: {w}x{h} frame pixels at x{where[2]} match")
    return shot, frame, where


def compare_once(session, regions):
    head, _ = session.dump()
    frame = session.expected()
    shot = session.screenshot()
    wx, wy, ww, wh = session.window_origin()
    scale = head["scale"]
    check(head["width"] == frame.width * scale and head["height"] == frame.height * scale,
          f"the frame is not shown at a whole scale: {head}")
    ox, oy = wx + head["x"], wy + head["y"]
    for name, (x0, y0, w, h) in regions.items():
        bad = []
        for fy in range(y0, y0 + h):
            for fx in range(x0, x0 + w):
                want = frame.at(fx, fy)
                for dy in range(scale):
                    for dx in range(scale):
                        got = shot.at(ox + fx * scale + dx, oy + fy * scale + dy)
                        if got != want:
                            bad.append((fx, fy, want, got))
        check(not bad, f"{name}: {len(bad)} screenshot pixels differ from the rendered frame, first "
                       + ", ".join(f"({x},{y}) want {w:06X} got {g:06X}" for x, y, w, g in bad[:5]))
    return shot, frame, (ox, oy, scale)


def compare_sharp(session, expect_dest=None):
    """Compares the screenshot with the rendered frame drawn at a sharp scale, until they
    match: every frame pixel amid pixels of its own colour shows in exactly that colour where
    its centre falls, the picture has soft edges (colours between the frame's), and the
    letterbox round it is the border colour. Returns the description of the frame."""
    def once():
        head, _ = session.dump()
        frame = session.expected()
        check(head["scale"] == 0, f"the frame is at a whole scale: {head}")
        if expect_dest is not None:
            dest = tuple(head[k] for k in ("x", "y", "width", "height"))
            check(dest == expect_dest, f"the picture lies at {dest}, not {expect_dest}")
        shot = session.screenshot()
        wx, wy, ww, wh = session.window_origin()
        ox, oy, w, h = wx + head["x"], wy + head["y"], head["width"], head["height"]
        bad = []
        checked = 0
        for fy in range(1, frame.height - 1, 2):
            for fx in range(1, frame.width - 1, 2):
                want = frame.at(fx, fy)
                if any(frame.at(fx + dx, fy + dy) != want for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    continue
                checked += 1
                got = shot.at(ox + int((fx + 0.5) * w / frame.width), oy + int((fy + 0.5) * h / frame.height))
                if got != want:
                    bad.append((fx, fy, want, got))
        check(not bad, f"{len(bad)} of {checked} frame pixels show in another colour, first "
                       + ", ".join(f"({x},{y}) want {c:06X} got {g:06X}" for x, y, c, g in bad[:5]))
        colours = set(frame.pixels[i] << 16 | frame.pixels[i + 1] << 8 | frame.pixels[i + 2]
                      for i in range(0, len(frame.pixels), 3))
        soft = sum(shot.at(x, y) not in colours for y in range(oy, oy + h, 3) for x in range(ox, ox + w, 3))
        check(soft > 0, "no pixel between the frame's colours: the picture is not smoothly scaled")
        border = frame.at(0, 0)
        for x, y in ((ox - 1, oy + h // 2), (ox + w, oy + h // 2), (ox + w // 2, oy - 1), (ox + w // 2, oy + h)):
            if wx <= x < wx + ww and wy <= y < wy + wh:
                check(shot.at(x, y) == border, f"the letterbox at ({x},{y}) is {shot.at(x, y):06X}")
        print(f"  {checked} frame pixels at {w}x{h} match, {soft} soft edge pixels sampled")
        return head
    return eventually(once, interval=0.1)


def cell_rect(row, column, rows=1, columns=1, glyph_width=9):
    return (BORDER + (column - 1) * glyph_width, BORDER + (row - 1) * CELL_HEIGHT, columns * glyph_width,
            rows * CELL_HEIGHT)


def colours_in(image, rect):
    x0, y0, w, h = rect
    return {image.at(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)}


def to_title_end(s):
    """Waits for the title's last words and checks it was animated on the way."""
    s.wait_text("PRESS ANY KEY TO CONTINUE")
    s.settle()
    head, _ = s.dump()
    check(head["mode"] == "graphics", f"the title is not in the graphics mode: {head}")
    check(head["frame"] >= 20, f"the title showed only {head['frame']} frames: no animation ran")
    return head


def to_board(s):
    s.wait_text("PRESS ANY KEY TO CONTINUE")
    s.key("space")
    s.wait_text("Do you want sound?")
    s.key("n")
    s.wait_text("Do you need instructions?")
    s.key("n")
    s.wait_text("cards left")
    s.settle()


def board_regions(s, glyph_width=9):
    """The reminder box, the four card frames, a red pip and the border, in frame pixels;
    deals rows until a heart or a diamond shows."""
    for _ in range(8):
        rows = s.dump()[1]
        pip = None
        for r in range(2, 24):
            for c in range(43, 74):
                if c <= len(rows[r - 1]) and rows[r - 1][c - 1] in "\u2665\u2666":
                    pip = (r, c)
                    break
            if pip:
                break
        if pip:
            break
        s.key("Return")
        s.wait_for("a new row", lambda: s.dump()[1] != rows)
        s.settle()
    check(pip is not None, "no heart or diamond was dealt in eight rows")
    head, rows = s.dump()
    box_row = next(i for i, line in enumerate(rows) if "Press <Q> to QUIT the GAME" in line) + 1
    width = head["width"] // head["scale"]
    height = head["height"] // head["scale"]
    return {
        "reminder box": cell_rect(box_row - 5, 5, 7, 33, glyph_width),
        "card frames": cell_rect(2, 43, 7, 31, glyph_width),
        "red pip": cell_rect(pip[0], pip[1], 1, 1, glyph_width),
        "border": (0, 0, width, BORDER),
        "whole frame": (0, 0, width, height),
    }, pip, box_row


def case_title(binary):
    with Session(binary, args=("--scale", "1")) as s:
        to_title_end(s)
        compare(s, {"title, last frame": (0, 0, 736, 416)})
        s.key("space")
        s.wait_text("Do you want sound? Y=Yes N=No")
        check(s.dump()[0]["mode"] == "text", "the questions are not in the text mode")


def case_board(binary):
    # The companion records whether the window was still there when it started.
    tmp = tempfile.mkdtemp(prefix="vorlane-companion-")
    companion = os.path.join(tmp, "lobbyrun")
    marker = os.path.join(tmp, "marker")
    with open(companion, "w") as f:
        f.write("#!/bin/sh\n"
                "if xdotool search --name '^VORLANE$' >/dev/null 2>&1; then state=open; else state=gone; fi\n"
                f"echo \"window $state\" > '{marker}'\n"
                "exit 7\n")
    os.chmod(companion, 0o755)
    try:
        board_game(binary, companion, marker)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def board_game(binary, companion, marker):
    with Session(binary, args=("--scale", "1"), env={"VORLANE_COMPANION": companion}) as s:
        to_board(s)
        regions, pip, box_row = board_regions(s)
        shot, frame, (ox, oy, scale) = compare(s, regions)
        # The colours themselves, straight from the screenshot.
        shown = lambda rect: {shot.at(ox + (x * scale), oy + (y * scale))
                              for y in range(rect[1], rect[1] + rect[3]) for x in range(rect[0], rect[0] + rect[2])}
        check(shown(regions["border"]) == {BLUE}, "the border is not blue")
        check({BROWN, DARK_GREY} <= shown(cell_rect(box_row, 6, 1, 30)), "the reminder is not brown on dark grey")
        check(RED in shown(regions["red pip"]) and LIGHT_GREY in shown(regions["red pip"]),
              "the pip is not red on the light grey face")
        check({BLACK, LIGHT_GREY} <= shown(cell_rect(2, 43, 1, 7)), "the card frame is not black on light grey")
        # The top edge of a card is one unbroken line across its seven cells.
        edge_y = oy + (BORDER + CELL_HEIGHT + 7) * scale
        first = ox + (BORDER + 42 * 9 + 4) * scale
        check(all(shot.at(x, edge_y) == BLACK for x in range(first, ox + (BORDER + 49 * 9 - 4) * scale)),
              "the card's top edge is broken between cells")
        # The pointer, and a move of it with the keypad's arrow.
        rows = s.dump()[1]
        check("\u2193" in rows[0][40:48], "no pointer over the first column:\n" + rows[0])
        s.key("KP_Right")
        s.wait_for("the pointer to move", lambda: "\u2193" in s.dump()[1][0][48:56])
        # Q ends the game; N at the question ends the program, and the companion starts
        # once the window has gone.
        s.key("q")
        s.wait_text("PLAY AGAIN? Y=Yes N=No")
        s.key("n")
        s.game.wait(timeout=DEADLINE)
        check(s.game.returncode == 7, f"vorlane ended with status {s.game.returncode}, not the companion's 7")
        check(open(marker).read().strip() == "window gone", "the companion started while the window was open")
        print("  the companion started once the window had closed")


def case_scaled(binary):
    # On a 1920x1080 display twice the size fills most of the height: the window opens at x2,
    # still pixel for pixel.
    with Session(binary, screen="1920x1080x24") as s:
        to_board(s)
        regions, _, _ = board_regions(s)
        head = s.dump()[0]
        check(head["scale"] == 2, f"expected the x2 scale on 1920x1080: {head}")
        check(s.window_origin()[2:] == (1472, 832), f"window is {s.window_origin()}")
        del regions["whole frame"]
        compare(s, regions)


def case_aspect(binary):
    # The 4:3 shape: whole across, stretched down, the screen proper 4:3.
    with Session(binary, screen="1920x1200x24", args=("--aspect", "--scale", "2")) as s:
        to_board(s)
        check(s.window_origin()[2:] == (1472, 1123), f"window is {s.window_origin()}")
        head = compare_sharp(s, (0, 0, 1472, 1123))
        shape = (head["width"] * 720 / 736) / (head["height"] * 400 / 416)
        check(abs(shape - 4 / 3) < 0.005, f"the screen's shape is {shape:.4f}, not 4:3")


def case_fill(binary):
    # On a 1280x1024 display x1 fills too little of the height: under a window manager the
    # window fills the display's width at a sharp scale, with its frame on the display. Alt+Enter
    # fills the whole display, and again gives the window back as it was.
    with Session(binary, window_manager=True) as s:
        to_board(s)
        wx, wy, ww, wh = s.window_origin()
        check(ww >= 1240 and wy > 0 and wy + wh <= 1024, f"the window does not fill the display: {(wx, wy, ww, wh)}")
        windowed = compare_sharp(s, (0, 0, ww, wh))
        s.key("alt+Return")
        s.wait_for("full screen", lambda: s.dump()[0]["window"] == [0, 0, 1280, 1024])
        compare_sharp(s, (0, 150, 1280, 723))
        s.key("alt+Return")
        s.wait_for("the window back", lambda: s.dump()[0]["window"] == windowed["window"])
        check(s.window_origin() == (wx, wy, ww, wh), f"the window came back as {s.window_origin()}")
        compare_sharp(s, (0, 0, ww, wh))
        print(f"  window {ww}x{wh} at {wx},{wy}; full screen 1280x1024 and back")


def case_narrow(binary):
    with Session(binary, args=("--narrow", "--scale", "1")) as s:
        to_board(s)
        regions, _, _ = board_regions(s, glyph_width=8)
        check(s.dump()[0]["width"] == 656, f"the narrow frame is not 656 wide: {s.dump()[0]}")
        compare(s, regions)


def case_resize(binary):
    # A window resized by hand: where x1 would fill too little of it the picture fills it at a
    # sharp scale, centred in the border colour; at twice the frame it is x2 pixel for pixel.
    with Session(binary, screen="1600x1200x24", args=("--scale", "1")) as s:
        to_board(s)
        s.tool("xdotool", "windowsize", s.find_window(), "1000", "700")
        s.wait_for("the resize", lambda: s.window_origin()[2:] == (1000, 700))
        compare_sharp(s, (0, 67, 1000, 565))
        s.tool("xdotool", "windowmove", s.find_window(), "0", "0")
        s.tool("xdotool", "windowsize", s.find_window(), "1472", "832")
        s.wait_for("the resize", lambda: s.window_origin()[2:] == (1472, 832))
        s.wait_for("x2", lambda: s.dump()[0]["scale"] == 2)
        compare(s, {"whole frame": (0, 0, 736, 416)})


def send_close(display, window):
    """Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW)."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    d = x11.XOpenDisplay(display.encode())
    check(d, "cannot open the X display")
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = x11.XInternAtom(d, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(d, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(d)
    x11.XCloseDisplay(d)


def case_close(binary):
    # Closing the window ends the program like Ctrl-C: status 130, and no companion starts;
    # SIGTERM ends it with the status of a terminated program.
    for how, status in (("close button", 130), ("Ctrl+C", 130), ("SIGTERM", 143)):
        with Session(binary, env={"VORLANE_COMPANION": "/bin/false"}) as s:
            s.wait_text("PRESS ANY KEY TO CONTINUE")
            s.key("space")
            s.wait_text("Do you want sound?")
            if how == "close button":
                send_close(s.display, s.find_window())
            elif how == "SIGTERM":
                s.game.terminate()
            else:
                s.key("ctrl+c")
            s.game.wait(timeout=DEADLINE)
            check(s.game.returncode == status, f"{how}: vorlane ended with status {s.game.returncode}: "
                  + open(s.stderr_path, encoding="utf-8", errors="replace").read().strip())
            print(f"  {how}: status {status}")


def case_no_display(binary):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    result = subprocess.run([binary, "--window"], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=30)
    lines = result.stderr.decode().strip().split("\n")
    check(result.returncode == 1, f"status {result.returncode}")
    check(len(lines) == 1 and "display" in lines[0] and "without --window" in lines[0],
          f"not one clear line: {lines}")
    print("  " + lines[0])


def case_idle(binary):
    # Waiting at a question costs next to no CPU, the blinking cursor included.
    with Session(binary) as s:
        s.wait_text("PRESS ANY KEY TO CONTINUE")
        s.key("space")
        s.wait_text("Do you want sound?")
        time.sleep(1)
        ticks = os.sysconf("SC_CLK_TCK")

        def cpu():
            with open(f"/proc/{s.game.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / ticks

        start, began = cpu(), time.time()
        time.sleep(5)
        share = (cpu() - start) / (time.time() - began) * 100
        print(f"  CPU while waiting at the sound question: {share:.2f} % of one core")
        # Generous: only a spinning wait comes near it.
        check(share < 20, f"{share:.1f} % of a core while waiting")


CASES = {
    "title": case_title,
    "board": case_board,
    "scaled": case_scaled,
    "aspect": case_aspect,
    "fill": case_fill,
    "narrow": case_narrow,
    "resize": case_resize,
    "close": case_close,
    "no-display": case_no_display,
    "idle": case_idle,
}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print(f"usage: {sys.argv[0]} VORLANE_BINARY {{{'|'.join(CASES)}}}", file=sys.stderr)
        return 2
    for tool in ("Xvfb", "xdotool", "xwd", "xwininfo", "convert", "openbox"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing (scripts/test installs it)", file=sys.stderr)
            return 1
    try:
        CASES[sys.argv[2]](os.path.abspath(sys.argv[1]))
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
