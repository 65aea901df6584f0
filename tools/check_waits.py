#!/usr/bin/env python3
"""Fails when a realisation of the Console takes over one of the waits the base keeps.

The base (platform/console.cpp) owns pollKey, takeKey, waitForNewKey, pause, playTone and beep,
and with them the rule of which poll may wait. A console of a front-end (any folder under
platform/, or another file that derives from Console) supplies only the protected hooks; a
member of its own under one of those names would hide the base's and its rule. Run with the
source root as argument.
"""
import pathlib
import re
import sys

WAITS = ("pollKey", "takeKey", "waitForNewKey", "pause", "playTone", "beep", "equipmentByte")
DERIVES = re.compile(r"class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:vorlane::)?(\w*Console)\b")
MEMBER = re.compile(r"^\s*(?:virtual\s+)?[\w:<>]+\s+(" + "|".join(WAITS) + r")\s*\(")
DEFINITION = re.compile(r"\b(\w*Console)::(" + "|".join(WAITS) + r")\s*\(")


def problems(root, files):
    found = []
    for file in files:
        relative = file.relative_to(root).as_posix()
        # The base itself, and the refused examples of the tests.
        if relative in ("platform/console.cpp", "platform/console.hpp") or relative.startswith("tests/layers/"):
            continue
        inside = None  # the console class whose body the line is in
        depth = 0
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            derived = DERIVES.search(line)
            if derived:
                inside, depth = derived.group(1), 0
            if inside is not None:
                member = MEMBER.match(line)
                if member and depth == 1:
                    found.append(f"{relative}:{number}: {inside} declares {member.group(1)}, a wait the base keeps")
                depth += line.count("{") - line.count("}")
                if depth <= 0 and "}" in line:
                    inside = None
            definition = DEFINITION.search(line)
            if definition and definition.group(1) != "Console":
                found.append(f"{relative}:{number}: {definition.group(1)} defines {definition.group(2)}, "
                             "a wait the base keeps")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    files = [p for p in root.rglob("*") if p.suffix in (".cpp", ".hpp", ".h")
             and not p.relative_to(root).parts[0].startswith("build") and "node_modules" not in p.parts]
    found = problems(root, files)
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} wait(s) taken from the base")
        return 1
    print(f"the base keeps the waits: {len(files)} files checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
