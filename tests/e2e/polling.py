"""Waiting in the end-to-end tests, for what is waited for, with a deadline generous enough for
a loaded machine (ctest -j beside a build): never a fixed sleep that a slow moment outlasts."""
import time

DEADLINE = 60  # seconds a wait may take before it fails


class Failure(Exception):
    pass


def until(condition, seconds=DEADLINE, interval=0.03):
    """Polls `condition` until it holds or `seconds` pass; returns whether it held."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() >= deadline:
            return False
        time.sleep(interval)
    return True


def eventually(check, seconds=DEADLINE, interval=0.03):
    """Runs `check` until it raises no Failure, and returns what it returns: a screen looked at
    half-way through an update (tmux reading the game's bytes, the X server drawing a frame)
    is looked at again. After the deadline the last Failure stands."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            return check()
        except Failure:
            if time.monotonic() >= deadline:
                raise
        time.sleep(interval)


def run_case(name, case):
    """Runs one end-to-end case; the exit status ctest reads (0 passed, 1 failed)."""
    try:
        case()
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    print("ok:", name)
    return 0
