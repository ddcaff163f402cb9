#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes a manual page from a program's --help and a page template.

The options come from the program itself (its --help is printed from the
option table), so the manual cannot say other than --help. The template
holds the rest of the page in roff, with these markers on lines of their own:

  @USAGE@       the usage line ("Uporaba: irlpt [opcije]", and the indented
                lines that go on with it) as the synopsis
  @DESCRIPTION@ the paragraphs between the usage line and "Opcije:"
                (in English: "Usage: " and "Options:")
  @OPTIONS@     every option of the list, as a tagged paragraph
  @NOTES@       the paragraphs after the list (exit codes, keys, ...)

  @TABLE ...@   a table of docs/ (see doc_tables.py), with --docs DIR
  @INCLUDE F@   the lines of the file F beside the template (markers too)

and @VERSION@, @DATE@ anywhere. The help's layout is the one both programs
print: an option starts a line with two spaces and a dash, its text starts
two or more spaces after it or on the next lines, indented deeper.

  help_to_man.py TEMPLATE OUTPUT VERSION DATE [--docs DIR] -- PROGRAM [ARGS...]
  help_to_man.py TEMPLATE OUTPUT VERSION DATE [--docs DIR] --help-file FILE
"""

import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import doc_tables  # noqa: E402

OPTION_LINE = re.compile(r"^  (-\S(?:.*?\S)?)(?: {2,}(\S.*))?$")
# The usage line's start and the options' heading, in either language.
HEADINGS = {"Uporaba: ": "Opcije:", "Usage: ": "Options:"}


# Plain text as roff, as the tables of docs/ are made.
escape = doc_tables.roff_text


def option_tag(usage):
    """'--serial UREĐAJ' -> bold option, italic value; '-h, --help' -> both bold."""
    parts = []
    for word in usage.split(" "):
        comma = word.endswith(",")
        core = word[:-1] if comma else word
        font = "B" if core.startswith("-") else "I"
        parts.append("\\f" + font + escape(core) + "\\fR" + ("," if comma else ""))
    return " ".join(parts)


def paragraphs(lines):
    """Blank-line separated blocks, each joined into one line of text."""
    out, block = [], []
    for line in lines + [""]:
        if line.strip():
            block.append(line.strip())
        elif block:
            out.append(" ".join(block))
            block = []
    return out


def parse_help(text):
    lines = text.rstrip("\n").split("\n")
    lead = next((u for u in HEADINGS if lines and lines[0].startswith(u)), None)
    if lead is None:
        raise ValueError("the help does not start with its usage line")
    usage = lines[0][len(lead):]
    # A usage line too long for 80 columns goes on, indented, on the next.
    first = 1
    while first < len(lines) and lines[first].startswith(" ") and lines[first].strip():
        usage += " " + lines[first].strip()
        first += 1
    try:
        start = lines.index(HEADINGS[lead])
    except ValueError:
        raise ValueError('the help has no "%s" line' % HEADINGS[lead])
    description = paragraphs(lines[first:start])
    options, i = [], start + 1
    while i < len(lines) and lines[i].startswith("  "):
        m = OPTION_LINE.match(lines[i])
        if not m:
            raise ValueError("not an option line: " + repr(lines[i]))
        words = [m.group(2)] if m.group(2) else []
        i += 1
        while i < len(lines) and lines[i].startswith("    ") and not OPTION_LINE.match(lines[i]):
            words.append(lines[i].strip())
            i += 1
        if not words:
            raise ValueError("an option without its text: " + m.group(1))
        options.append((m.group(1), " ".join(words)))
    if not options:
        raise ValueError("the help lists no option")
    notes = paragraphs(lines[i:])
    return usage, description, options, notes


def synopsis(usage):
    name, _, rest = usage.partition(" ")
    return ".B " + escape(name) + ("\n" + escape(rest) if rest else "")


def render(template, help_text, version, date, docs_dir=None):
    usage, description, options, notes = parse_help(help_text)
    blocks = {
        "@USAGE@": synopsis(usage),
        "@DESCRIPTION@": "\n.PP\n".join(escape(p) for p in description),
        "@OPTIONS@": "\n".join(".TP\n" + option_tag(o) + "\n" + escape(t) for o, t in options),
        "@NOTES@": "\n".join(".PP\n" + escape(p) for p in notes),
    }
    out = []
    for line in template.split("\n"):
        if docs_dir and doc_tables.MARKER.match(line.strip()):
            out.append(doc_tables.expand(line, docs_dir))
            continue
        if line.strip() in blocks:
            if blocks[line.strip()]:
                out.append(blocks[line.strip()])
            continue
        if line.strip().startswith("@") and line.strip().endswith("@"):
            raise ValueError("unknown marker " + line.strip())
        out.append(line.replace("@VERSION@", version).replace("@DATE@", date))
    return "\n".join(out)


def main(argv):
    docs_dir = None
    if len(argv) > 6 and argv[5] == "--docs":
        docs_dir = argv[6]
        argv = argv[:5] + argv[7:]
    if len(argv) < 7 or argv[5] not in ("--", "--help-file"):
        sys.exit(__doc__)
    template_path, output, version, date = argv[1:5]
    if argv[5] == "--help-file":
        with open(argv[6], encoding="utf-8") as f:
            help_text = f.read()
    else:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        help_text = subprocess.run(argv[6:] + ["--help"], check=True, capture_output=True,
                                   env=env, timeout=30).stdout.decode("utf-8")
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    template = re.sub(r"^@INCLUDE (\S+)@$",
                      lambda m: open(os.path.join(os.path.dirname(template_path), m.group(1)),
                                     encoding="utf-8").read().rstrip("\n"),
                      template, flags=re.M)
    try:
        page = render(template, help_text, version, date, docs_dir)
    except (OSError, ValueError) as e:
        sys.exit("%s: %s" % (template_path, e))
    with open(output + ".tmp", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main(sys.argv)
