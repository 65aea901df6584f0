#!/usr/bin/env python3
"""Fails when a document names a file that is not there, or a function that is not where it says.

    check_doc_paths.py ROOT DOCUMENT...

Every `path` in backticks (one with a slash or a source file's extension) must exist under ROOT;
in a fenced diagram, every word with a slash. Every `function()` in backticks must be defined or
called in one of the files named in the same paragraph, list item or table row (the rows of a
hook table also count the header it names). Placeholders (`platform/NAME/`, `openNAME()`) and
patterns (`*_test.cpp`) are not names.

A hook table, whose header's first cell is "hook of `HEADER`", lists in its first column every
protected virtual function of HEADER and no other, and in its second "required" exactly for the
pure ones: so the table of how to add a front-end cannot drift from the Console.
"""
import pathlib
import re
import sys

EXTENSIONS = (".cpp", ".hpp", ".h", ".py", ".sh", ".cmake", ".md", ".txt", ".json", ".js", ".mjs", ".html")
BACKTICKED = re.compile(r"`([^`]+)`")
FUNCTION = re.compile(r"^[A-Za-z_][A-Za-z0-9_:]*\(\)$")
PLACEHOLDER = re.compile(r"[A-Z]{3,}|\*")


def is_path(token):
    return ("/" in token or token.endswith(EXTENSIONS)) and " " not in token and not PLACEHOLDER.search(token)


def blocks(text):
    """The document cut where a reader's eye stops: paragraphs, list items, table rows, and
    fenced blocks whole. Yields (first line number, block text, fenced)."""
    block, start, fenced = [], 0, False
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("```"):
            if fenced:
                yield start, "\n".join(block), True
                block, fenced = [], False
            else:
                if block:
                    yield start, "\n".join(block), False
                block, start, fenced = [], number + 1, True
            continue
        if fenced:
            block.append(line)
            continue
        new_item = re.match(r"\s*(-|\d+\.) ", line) or line.startswith("|")
        if not line.strip() or new_item:
            if block:
                yield start, "\n".join(block), False
            block, start = [], number
        if line.strip():
            block.append(line)
    if block:
        yield start, "\n".join(block), fenced


HOOK_TABLE = re.compile(r"^\|\s*hook of `([^`]+)`")
PROTECTED = re.compile(r"^ protected:$(.*?)^ (?:private|public):$", re.M | re.S)
VIRTUAL = re.compile(r"\bvirtual\b[^;{(]*?\b(\w+)\s*\(([^;{]*?)(=\s*0)?\s*[;{]", re.S)


def protected_virtuals(header):
    """name -> whether it is pure, for the protected virtual functions of the header's class."""
    section = PROTECTED.search(header.read_text())
    if not section:
        return {}
    return {m.group(1): m.group(3) is not None for m in VIRTUAL.finditer(section.group(1))}


def check_hooks(document, number, header, rows, found):
    hooks = protected_virtuals(header)
    listed = {}
    for row_number, row in rows:
        cells = [cell.strip() for cell in row.strip().strip("|").split("|")]
        name = re.fullmatch(r"`(\w+)\(\)`", cells[0])
        if not name:
            continue
        listed[name.group(1)] = True
        if name.group(1) not in hooks:
            found.append(f"{document.name}:{row_number}: {name.group(1)}() is no protected virtual of {header.name}")
        elif (len(cells) > 1 and cells[1] == "required") != hooks[name.group(1)]:
            want = "required" if hooks[name.group(1)] else "optional"
            found.append(f"{document.name}:{row_number}: {name.group(1)}() is {want} in {header.name}")
    missing = sorted(set(hooks) - set(listed))
    if missing:
        found.append(f"{document.name}:{number}: the hook table lacks " + ", ".join(f"{m}()" for m in missing))


def problems(root, document):
    found = []
    text = document.read_text()
    table = None  # (line, header file, rows) of the hook table being read
    for number, block, fenced in blocks(text):
        if table and not block.startswith("|"):
            check_hooks(document, *table, found)
            table = None
        hook_header = HOOK_TABLE.match(block)
        if hook_header:
            table = (number, root / hook_header.group(1), [])
        elif table:
            table[2].append((number, block))
        if fenced:
            paths = [word for word in re.findall(r"[\w./-]+", block) if "/" in word and is_path(word)]
            functions = []
        else:
            tokens = BACKTICKED.findall(block)
            paths = [token for token in tokens if is_path(token)]
            functions = [token[:-2] for token in tokens if FUNCTION.match(token) and not PLACEHOLDER.search(token)]
        files = [table[1]] if table and table[1].is_file() else []
        for path in paths:
            target = root / path
            if not target.exists():
                found.append(f"{document.name}:{number}: no {path}")
            elif target.is_file():
                files.append(target)
        for name in functions:
            short = name.split("::")[-1]
            used = re.compile(r"\b" + re.escape(short) + r"\s*\(")
            if not files:
                found.append(f"{document.name}:{number}: {name}() with no file named beside it")
            elif not any(used.search(file.read_text(errors="replace")) for file in files):
                named = ", ".join(str(file.relative_to(root)) for file in files)
                found.append(f"{document.name}:{number}: {name}() is not in {named}")
    if table:
        check_hooks(document, *table, found)
    return found


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    root = pathlib.Path(sys.argv[1]).resolve()
    found = []
    for name in sys.argv[2:]:
        found += problems(root, pathlib.Path(name))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} name(s) in the documents do not match the tree")
        return 1
    print("every file and function the documents name is where they say")
    return 0


if __name__ == "__main__":
    sys.exit(main())
