"""What the end-to-end runners need of a recorded game (tests/replays/*.txt, see
tests/support/replay.hpp): its options, the times of day it reads, and the key typed at each
wait; and the form a replay is written in for `vorlane_replay compare`."""


class Recording:
    def __init__(self, path):
        self.options, self.clock, self.keys = [], [], []
        self.clock_before_wait = []  # per wait: the times read since the wait before
        self.ending = ""
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        if lines[0] != "vorlane-replay":
            raise ValueError(f"{path}: not a recorded game")
        for line in lines[1:]:
            words = line.split()
            if not words or line.startswith("#"):
                continue
            if words[0] == "options":
                self.options = words[1:]
            elif words[0] == "wait":
                self.keys.append(None)
                self.clock_before_wait.append([])
            elif words[0] == "clock":
                self.clock.append(words[1])
                if not self.ending:
                    self.clock_before_wait[-1].append(words[1])
            elif words[0] == "key":
                self.keys[-1] = words[1]
            elif words[0] == "end":
                self.ending = words[1]


def replay_text(screens, keys, ending, tones=None):
    """A replay in the recording's form: each wait's screen and, when given, its tones."""
    out = ["vorlane-replay"]
    for i, screen in enumerate(screens):
        out.append(f"wait {i + 1}")
        out.append("tones" + "".join(" " + t for t in (tones[i] if tones else [])))
        out.append(screen.rstrip("\n"))
        if i < len(keys) and keys[i]:
            out.append(f"key {keys[i]}")
    if ending:
        out += [f"end {ending}", "tones"]
    return "\n".join(out) + "\n"
