#!/usr/bin/env python3
"""Fails when a file of the game includes a header of a layer above its own.

The layers, bottom up: platform (with its realisations beside each other), core, then display
and presentation, then flow, then app. Each folder may include its own headers and those of
the layers below it; a realisation of the platform may include the shared platform and the
audio folder (the window and the speaker also the SDL loader), never another realisation or the
game. Run with the source root as argument.
"""
import pathlib
import re
import sys

# Folder -> the folders its files may include from (besides their own).
ALLOWED = {
    "platform": {"platform"},
    "platform/sdl": {"platform"},
    "platform/audio": {"platform", "platform/sdl"},
    "platform/terminal": {"platform", "platform/audio"},
    "platform/window": {"platform", "platform/audio", "platform/sdl"},
    "platform/web": {"platform", "platform/audio"},
    "core": {"platform"},
    "display": {"core", "platform"},
    "presentation": {"core", "platform"},
    "flow": {"display", "presentation", "core", "platform"},
    "app": {"flow", "display", "presentation", "core", "platform", "platform/terminal", "platform/window",
            "platform/audio", "platform/web"},
}
# The game's layers may see only the Console of the platform, not how it is realised.
GAME = {"core", "display", "presentation", "flow"}
GAME_MAY_SEE = {"platform/console.hpp", "platform/video_memory.hpp", "platform/random.hpp"}

# A front-end shows the program only its face: the Console it realises and how to open it.
# Its other headers are its own (and its tests').
FACES = {"platform/window": {"platform/window/window.hpp"}, "platform/terminal": {"platform/terminal/terminal.hpp"}}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    """The layer folder of a header or source, as a path relative to the root."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) >= 3 and parts[0] == "platform" and f"platform/{parts[1]}" in ALLOWED:
        return f"platform/{parts[1]}"
    return parts[0] if parts and parts[0] in ALLOWED else None


def problems(root, files):
    found = []
    for file in files:
        relative = file.relative_to(root).as_posix()
        layer = folder_of(relative)
        if layer is None:
            continue
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            target = folder_of(header)
            if target is None or target == layer:
                continue
            if target not in ALLOWED[layer]:
                found.append(f"{relative}:{number}: {layer} includes {header}, which is not below it")
            elif layer in GAME and target == "platform" and header not in GAME_MAY_SEE:
                found.append(f"{relative}:{number}: the game includes {header}; it may see only the Console")
            elif layer == "app" and target in FACES and header not in FACES[target]:
                found.append(f"{relative}:{number}: app includes {header}, which is private to {target}")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    files = [p for p in root.rglob("*") if p.suffix in (".cpp", ".hpp", ".h") and "build" not in p.relative_to(root).parts[0]]
    found = problems(root, files)
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} include(s) run up the layers")
        return 1
    print(f"layers hold: {len(files)} files checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
