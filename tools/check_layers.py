#!/usr/bin/env python3
"""Fails when a file of the game includes a header of a layer above its own.

    check_layers.py ROOT FRONT_END...

The layers, bottom up: platform (with its realisations beside each other), core, then display
and presentation, then flow, then app. Each folder may include its own headers and those of
the layers below it. The front-ends are the build's list (cmake/front_ends.cmake hands it
over): a front-end NAME is the folder platform/NAME, which may include the shared platform and
its services (the speaker of platform/audio, the SDL loader of platform/sdl), never another
realisation or the game; app/ may include of it only its face, platform/NAME/NAME.hpp. The web
page is a program of its own, whose app/web_main.cpp sees the page's console. A folder of
platform/ that is neither a service nor a front-end of the list is refused: its includes would
go unchecked.
"""
import pathlib
import re
import sys

SERVICES = {"platform/sdl": {"platform"}, "platform/audio": {"platform", "platform/sdl"}}
WEB = "platform/web"
# The game's layers may see only the Console of the platform, not how it is realised.
GAME = {"core", "display", "presentation", "flow"}
GAME_MAY_SEE = {"platform/console.hpp", "platform/video_memory.hpp", "platform/random.hpp"}


def rules(front_ends):
    """Folder -> the folders its files may include from (besides their own), and the faces
    app/ may include of each front-end."""
    realisations = [f"platform/{name}" for name in front_ends] + [WEB]
    allowed = {"platform": {"platform"}, **SERVICES}
    for folder in realisations:
        allowed[folder] = {"platform", *SERVICES}
    allowed.update({
        "core": {"platform"},
        "display": {"core", "platform"},
        "presentation": {"core", "platform"},
        "flow": {"display", "presentation", "core", "platform"},
        "app": {"flow", "display", "presentation", "core", "platform", *SERVICES, *realisations},
    })
    faces = {f"platform/{name}": {f"platform/{name}/{name}.hpp"} for name in front_ends}
    return allowed, faces


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path, allowed):
    """The layer folder of a header or source, as a path relative to the root."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) >= 3 and parts[0] == "platform":
        return f"platform/{parts[1]}"
    return parts[0] if parts and parts[0] in allowed else None


def problems(root, files, front_ends):
    allowed, faces = rules(front_ends)
    found = []
    folders = {folder_of(file.relative_to(root).as_posix(), allowed) for file in files} - {None}
    for folder in sorted(folders):
        if folder not in allowed:
            found.append(f"{folder}: no front-end of the list nor a service of the platform")
    for file in files:
        relative = file.relative_to(root).as_posix()
        layer = folder_of(relative, allowed)
        if layer not in allowed:
            continue
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            target = folder_of(header, allowed)
            if target is None or target == layer:
                continue
            if target not in allowed[layer]:
                found.append(f"{relative}:{number}: {layer} includes {header}, which is not below it")
            elif layer in GAME and target == "platform" and header not in GAME_MAY_SEE:
                found.append(f"{relative}:{number}: the game includes {header}; it may see only the Console")
            elif layer == "app" and target in faces and header not in faces[target]:
                found.append(f"{relative}:{number}: app includes {header}, which is private to {target}")
    return found


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    root = pathlib.Path(sys.argv[1]).resolve()
    files = [p for p in root.rglob("*") if p.suffix in (".cpp", ".hpp", ".h") and "build" not in p.relative_to(root).parts[0]]
    found = problems(root, files, sys.argv[2:])
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} include(s) or folder(s) outside the layers")
        return 1
    print(f"layers hold: {len(files)} files checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
