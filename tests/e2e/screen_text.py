"""The screen's text form (platform/screen_text.hpp) read in Python: the first line's fields,
the rows of characters and, for a text screen, the rows of colour codes (two hex digits a
cell, foreground then background)."""


def parse(text):
    lines = text.split("\n")
    words = lines[0].split()
    if not words or words[0] != "vorlane-screen":
        raise ValueError("not a screen: %r" % lines[0])
    fields = {"mode": words[1]}
    fields.update({words[i]: words[i + 1] for i in range(2, len(words) - 1, 2)})

    def body(line):
        return line[line.index("|") + 1:line.rindex("|")]

    rows = [body(line) for line in lines[1:26]]
    colours = [body(line) for line in lines[26:51]] if fields["mode"] == "text" else []
    return {"fields": fields, "mode": fields["mode"], "rows": rows, "colours": colours}
