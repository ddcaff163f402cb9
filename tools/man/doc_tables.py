#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The tables of docs/ as sections of the manual pages.

A table in a Markdown file of docs/ that a manual page shows too is marked
by a comment on the line before it (GitHub shows no comment):

  <!-- man: NAME -->
  | first column | second | third |
  |---|---|---|
  | `PREFIX/D<k>/state` | irlpt → broker | `ON` or `OFF` ... |

A page template takes it with a marker on a line of its own,

  @TABLE FILE NAME TAG [NOTE] TEXT@      e.g. @TABLE mqtt-home-assistant.md topics 1 2 3@

which becomes one tagged paragraph per row: column TAG as the tag, column
NOTE (if given) in brackets after it, column TEXT as the paragraph; columns
count from 1. So the pages say what the docs say, and a change to the docs
changes the pages at the next build.

  doc_tables.py DOCS_DIR FILE NAME TAG [NOTE] TEXT    prints the roff
"""

import os
import re
import sys

MARKER = re.compile(r"^@TABLE (\S+) ([\w-]+) (\d+)(?: (\d+))? (\d+)@$")


def roff_text(text):
    """Plain text as roff: backslashes, a leading dot or quote, dashes."""
    text = text.replace("\\", "\\e")
    # A dash that starts a word is an option's (a minus sign, \-); one inside
    # a word (D0-D7) stays a hyphen.
    text = re.sub(r"(^|(?<=[\s\"(\[,]))-", r"\\-", text)
    text = text.replace("\\--", "\\-\\-")
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def inline(cell):
    """A table cell's Markdown (code, bold, italics, links, escapes) as roff."""
    out = []
    # Code spans first: nothing inside them is Markdown.
    for i, piece in enumerate(re.split(r"`([^`]*)`", cell)):
        if i % 2:  # (a table's \| is | in code too)
            out.append("\\fB" + roff_text(piece.replace("\\|", "|")) + "\\fR")
            continue
        piece = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", piece)
        piece = re.sub(r"\\([\\`*_{}\[\]()#+\-.!|\"<>])", r"\1", piece)
        piece = roff_text(piece)
        piece = re.sub(r"\*\*(.+?)\*\*", r"\\fB\1\\fR", piece)
        piece = re.sub(r"(?<![\w*])\*(?!\s)(.+?)(?<!\s)\*(?![\w*])", r"\\fI\1\\fR", piece)
        out.append(piece)
    return "".join(out).strip()


def cells(row):
    return [c.strip() for c in re.split(r"(?<!\\)\|", row.strip())[1:-1]]


def table(docs_dir, file, name):
    """The rows (lists of cells, the heading left out) of the marked table."""
    path = os.path.join(docs_dir, file)
    lines = open(path, encoding="utf-8").read().split("\n")
    starts = [i for i, l in enumerate(lines) if l.strip() == "<!-- man: %s -->" % name]
    if len(starts) != 1:
        raise ValueError("%s: %d tables marked %s (one is needed)" % (path, len(starts), name))
    rows = []
    for line in lines[starts[0] + 1:]:
        if not line.startswith("|"):
            break
        rows.append(cells(line))
    if len(rows) < 3 or not re.fullmatch(r"[\s|:-]+", lines[starts[0] + 2]):
        raise ValueError("%s: the table marked %s has no rows" % (path, name))
    return rows[2:]


def render(docs_dir, file, name, tag, note, text):
    paragraphs = []
    for row in table(docs_dir, file, name):
        if max(tag, note or 0, text) > len(row):
            raise ValueError("%s: a row of %s has %d columns" % (file, name, len(row)))
        head = inline(row[tag - 1])
        if note and row[note - 1]:
            head += " (" + inline(row[note - 1]) + ")"
        paragraphs.append(".TP\n" + head + "\n" + inline(row[text - 1]))
    return "\n".join(paragraphs)


def expand(line, docs_dir):
    """The roff for a template line that is a @TABLE marker, else None."""
    m = MARKER.match(line.strip())
    if not m:
        return None
    file, name, tag, note, text = m.groups()
    return render(docs_dir, file, name, int(tag), int(note) if note else None, int(text))


def main(argv):
    if len(argv) not in (6, 7):
        sys.exit(__doc__)
    columns = [int(c) for c in argv[4:]]
    tag, note, text = (columns[0], None, columns[1]) if len(columns) == 2 else columns
    try:
        print(render(argv[1], argv[2], argv[3], tag, note, text))
    except (OSError, ValueError) as e:
        sys.exit(str(e))


if __name__ == "__main__":
    main(sys.argv)
