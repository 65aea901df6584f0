#!/usr/bin/python3
"""The command line of the real vorlane binary, as the GNU programs behave: a table of
argument lists, each run with no terminal and no display, checked for its exit status and
what it prints on standard output and standard error.

    command_line_e2e.py VORLANE_BINARY
"""
import os
import re
import subprocess
import sys

TRY = "Try 'vorlane --help' for more information."
NO_TERMINAL = "standard input and output must be a terminal"
NO_DISPLAY = "no display to open a window on"

# (arguments, exit status, standard output, standard error). An output is a regular expression
# that must match the whole of it; None means it must be empty.
HELP = (r"usage: vorlane \[--terminal \| --lines \| --window \[--narrow\] .*--scale N.*\n  --lines  .*-h, --help.*"
        r"Keys of the game:\n  Left, Right .*\n  \?  .*--lines.*")
CASES = [
    # Help and version, by every name they have.
    (["--help"], 0, HELP, None),
    (["-h"], 0, HELP, None),
    (["--he"], 0, HELP, None),
    (["--version"], 0, r"vorlane \d+\.\d+\.\d+\nVORLANE - VER881121QR\n", None),
    (["--vers"], 0, r"vorlane .*", None),
    # The first of --help and an error decides.
    (["--help", "--bogus"], 0, HELP, None),
    (["--bogus", "--help"], 2, None, r"vorlane: unrecognized option '--bogus'\n" + re.escape(TRY) + r"\n"),
    # Errors: one line saying what is wrong, then the pointer to --help, status 2.
    (["-x"], 2, None, r"vorlane: invalid option -- 'x'\n" + re.escape(TRY) + r"\n"),
    (["--help=yes"], 2, None, r"vorlane: option '--help' doesn't allow an argument\n" + re.escape(TRY) + r"\n"),
    (["--scale"], 2, None, r"vorlane: option '--scale' requires an argument\n" + re.escape(TRY) + r"\n"),
    (["--window", "--scale", "0"], 2, None, r"vorlane: invalid scale '0': .*1 to 10\n" + re.escape(TRY) + r"\n"),
    (["--window", "--scale=11"], 2, None, r"vorlane: invalid scale '11'.*\n" + re.escape(TRY) + r"\n"),
    (["--window", "--scale", "2x"], 2, None, r"vorlane: invalid scale '2x'.*\n" + re.escape(TRY) + r"\n"),
    (["extra"], 2, None, r"vorlane: extra operand 'extra'.*\n" + re.escape(TRY) + r"\n"),
    # -- ends the options: what follows is an operand, which the game does not take.
    (["--", "--window"], 2, None, r"vorlane: extra operand '--window'.*\n" + re.escape(TRY) + r"\n"),
    (["--mono", "--", "--help"], 2, None, r"vorlane: extra operand '--help'.*\n" + re.escape(TRY) + r"\n"),
    # The window's own options without the window.
    (["--narrow"], 2, None, r"vorlane: --narrow applies to the window only; add --window\n" + re.escape(TRY) + r"\n"),
    (["--aspect", "--scale", "2"], 2, None,
     r"vorlane: --aspect and --scale apply to the window only; add --window\n" + re.escape(TRY) + r"\n"),
    (["--window", "--narrow", "--terminal"], 2, None, r"vorlane: --narrow applies to the window only.*\n.*\n"),
    # Accepted: the front-end is chosen, and says it cannot run here (no terminal, no display).
    ([], 1, None, r"vorlane: " + NO_TERMINAL + r".*\n"),
    (["--mono", "--terminal"], 1, None, r"vorlane: " + NO_TERMINAL + r".*\n"),
    (["--terminal", "--window"], 1, None, r"vorlane: " + NO_DISPLAY + r".*\n"),
    (["--window", "--narrow", "--aspect", "--scale", "3"], 1, None, r"vorlane: " + NO_DISPLAY + r".*\n"),
    # Unambiguous abbreviations, and --scale=N.
    (["--w", "--n", "--asp", "--sc=2", "--m"], 1, None, r"vorlane: " + NO_DISPLAY + r".*\n"),
    (["--window", "--terminal", "--", ], 1, None, r"vorlane: " + NO_TERMINAL + r".*\n"),
    # Line by line needs no terminal: its words go to a file or a pipe, and an input that ends
    # at once ends the game as a hang-up does.
    (["--lines"], 129, r"VORLANE\. Press any key to continue\.\n", None),
    (["--li", "--mono"], 129, r"VORLANE\. Press any key to continue\.\n", None),
    (["--lines", "--narrow"], 2, None, r"vorlane: --narrow applies to the window only.*\n.*\n"),
]


def run(binary, args, stdout=subprocess.PIPE):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env["SDL_AUDIODRIVER"] = "dummy"
    return subprocess.run([binary] + args, stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE,
                          env=env, timeout=30)


def matches(pattern, text):
    return text == "" if pattern is None else re.fullmatch(pattern, text, re.S) is not None


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    failures = 0
    for args, status, out, err in CASES:
        result = run(binary, args)
        stdout, stderr = result.stdout.decode(), result.stderr.decode()
        if result.returncode != status or not matches(out, stdout) or not matches(err, stderr):
            failures += 1
            print(f"FAIL: vorlane {' '.join(args)}: status {result.returncode} (want {status})\n"
                  f"  stdout {stdout!r}\n  stderr {stderr!r}")
    # A write error on --help and --version is reported and fails, on a full disk and on a
    # closed standard output alike.
    for args in (["--help"], ["--version"]):
        with open("/dev/full", "wb") as full:
            result = run(binary, args, stdout=full)
        stderr = result.stderr.decode()
        if result.returncode != 1 or stderr != "vorlane: write error: No space left on device\n":
            failures += 1
            print(f"FAIL: vorlane {args[0]} > /dev/full: status {result.returncode}, stderr {stderr!r}")
        closed = subprocess.run(["sh", "-c", '"$0" "$1" >&-', binary, args[0]], stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=30)
        if closed.returncode != 1 or b"vorlane: write error: Bad file descriptor" not in closed.stderr:
            failures += 1
            print(f"FAIL: vorlane {args[0]} >&-: status {closed.returncode}, stderr {closed.stderr!r}")
    # Line by line with its input or its output closed: the input ends at once, the output has
    # gone, and either ends the game as a hang-up does (nothing the program opens itself is
    # taken for the closed descriptor, which would leave it waiting on itself).
    for redirect in ("<&-", ">&-", "<&- >&- 2>&-"):
        try:
            closed = subprocess.run(["sh", "-c", f'"$0" --lines {redirect}', binary], stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=30, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
            status = closed.returncode
        except subprocess.TimeoutExpired:
            status = "none within 30 s"
        if status != 129:
            failures += 1
            print(f"FAIL: vorlane --lines {redirect}: status {status} (want 129)")
    checked = len(CASES) + 7
    print(f"command line: {checked} cases, {failures} failing")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
