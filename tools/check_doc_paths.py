#!/usr/bin/env python3
"""Fails when a document names a file that is not there, or a function that is not where it says.

    check_doc_paths.py ROOT DOCUMENT...

Every `path` in backticks (one with a slash or a source file's extension) must exist under ROOT;
in a fenced diagram, every word with a slash. Every `function()` in backticks must be defined or
called in one of the files named in the same paragraph, list item or table row. Placeholders
(`platform/NAME/`) and patterns (`*_test.cpp`) are not paths.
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


def problems(root, document):
    found = []
    text = document.read_text()
    for number, block, fenced in blocks(text):
        if fenced:
            paths = [word for word in re.findall(r"[\w./-]+", block) if "/" in word and is_path(word)]
            functions = []
        else:
            tokens = BACKTICKED.findall(block)
            paths = [token for token in tokens if is_path(token)]
            functions = [token[:-2] for token in tokens if FUNCTION.match(token)]
        files = []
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
