#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The documentation against the programs.

  check_docs.py options command-line.md irlpt.1 irlpt-remote.1
      The option table of docs/command-line.md names the options of irlpt(1)
      (made from irlpt --help), and its irlpt-remote synopsis those of
      irlpt-remote(1),
      whose own synopsis (the usage line of --help) names them all too.
  check_docs.py manuals PAGE...
      man renders every page without a warning.
  check_docs.py english PAGE...
      Every English page is English throughout: its sections' headings and
      the text taken from --help (a Croatian word or letter is a page made
      from the wrong template or the wrong language's --help).
  check_docs.py desktop FILE.desktop FILE.metainfo.xml
      desktop-file-validate and appstreamcli validate accept them.
  check_docs.py messages messages.md irlpt_en.ts
      Every message the tables of docs/messages.md quote is the program's:
      its Croatian in the catalogue's sources, its English in their
      translations (… in the table stands for what varies).
  check_docs.py names command-line.md PAGE...
      The Croatian pages' OKOLINA and DATOTEKE name the same variables and
      files as the tables of docs/command-line.md (the English pages are made
      from those tables).
  check_docs.py sections SECTIONS.roff DOCS_DIR PAGE...
      Every page holds the sections of SECTIONS.roff as the docs' tables
      make them today (a page made before the docs changed, or a template
      that left them out, fails).
  check_docs.py links FILE.md...
      Every relative link of the Markdown files leads to a file that exists,
      and a link to a heading (#anchor) to a heading of that file; a file
      whose title is followed by a list of its sections lists them all.
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools/man"))
import doc_tables  # noqa: E402  (the manual pages' reader of the docs' tables)


def fail(text):
    print(text)
    sys.exit(1)


def manual_options(path):
    """The long options that tag the paragraphs of a page's OPTIONS section."""
    text = open(path, encoding="utf-8").read()
    tags = re.findall(r"^\.TP\n(.*)$", text, re.M)
    bold = [b.replace("\\-", "-") for tag in tags for b in re.findall(r"\\fB(.*?)\\fR", tag)]
    return {b for b in bold if re.fullmatch(r"--[\w-]+", b)}


def synopsis_options(path):
    """The long options of a page's synopsis (its second section)."""
    sections = re.split(r"^\.SH .*$", open(path, encoding="utf-8").read(), flags=re.M)
    text = sections[2].replace("\\-", "-") if len(sections) > 2 else ""
    return set(re.findall(r"--[\w-]+", text))


def doc_section(path, text, heading):
    """A heading's text up to the next heading of its level or a higher one."""
    m = re.search(r"^(#{1,2}) " + re.escape(heading) + r"\n(.*?)(?=^#{1,2} |\Z)", text,
                  re.M | re.S)
    if not m:
        fail(path + ": no section " + heading)
    return m.group(2)


def check_options(doc_path, irlpt_page, remote_page):
    doc = open(doc_path, encoding="utf-8").read()
    section = doc_section(doc_path, doc, "Command line")
    rows = re.findall(r"^\| (`--.*?) \|", section, re.M)
    documented = {o for row in rows for o in re.findall(r"`(--[\w-]+)", row)}
    problems = []
    program = manual_options(irlpt_page)
    if not program:
        problems.append(irlpt_page + ": no options found")
    for o in sorted(program - documented):
        problems.append(doc_path + ": the option table lacks " + o + " (irlpt --help has it)")
    for o in sorted(documented - program):
        problems.append(doc_path + ": the option table has " + o + ", irlpt --help does not")

    m = re.search(r"`irlpt-remote ([^`]*)`", doc)
    remote_doc = set(re.findall(r"--[\w-]+", m.group(1))) if m else set()
    remote = manual_options(remote_page) - {"--help", "--version"}
    if not remote:
        problems.append(remote_page + ": no options found")
    for o in sorted(remote ^ remote_doc):
        problems.append("irlpt-remote " + o + ": in one of " + doc_path +
                        " and irlpt-remote --help only")
    for o in sorted(remote - synopsis_options(remote_page)):
        problems.append(remote_page + ": the synopsis (irlpt-remote --help's usage line) lacks " + o)
    if problems:
        fail("\n".join(problems))


def check_manuals(pages):
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    problems = []
    for page in pages:
        r = subprocess.run(["man", "--warnings", "-l", page], env=env, capture_output=True,
                           text=True, timeout=60)
        if r.returncode != 0 or r.stderr.strip() or len(r.stdout.splitlines()) < 10:
            problems.append("%s: exit %d, %d lines, warnings:\n%s" %
                            (page, r.returncode, len(r.stdout.splitlines()), r.stderr))
    if problems:
        fail("\n".join(problems))


# Croatian's own letters and the words of a Croatian page's skeleton.
CROATIAN = re.compile(r"[čćžšđČĆŽŠĐ]|\b(?:Uporaba|Opcije|IME|OPIS|OPCIJE|NAPOMENE|DATOTEKE|VIDI)\b")


def check_english(pages):
    problems = []
    for page in pages:
        text = open(page, encoding="utf-8").read()
        if not re.search(r"^\.SH NAME$", text, re.M):
            problems.append(page + ": no NAME section")
        for n, line in enumerate(text.splitlines(), 1):
            if CROATIAN.search(line):
                problems.append("%s:%d: %s" % (page, n, line))
    if not pages:
        problems.append("no English page given")
    if problems:
        fail("\n".join(problems))


def check_desktop(desktop, metainfo):
    problems = []
    for cmd in (["desktop-file-validate", desktop],
                ["appstreamcli", "validate", "--no-net", "--pedantic", metainfo]):
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
        # appstreamcli passes with infos and pedantic notes; any of them is
        # taken as a fault here, so that the metadata stays clean.
        notes = [l for l in r.stdout.splitlines() if re.match(r"^[EWIP]: ", l)]
        if r.returncode != 0 or notes or (cmd[0] == "desktop-file-validate" and r.stdout.strip()):
            problems.append(" ".join(cmd) + ": exit %d\n%s%s" % (r.returncode, r.stdout, r.stderr))
    if problems:
        fail("\n".join(problems))


# A quoted message in a cell: "…", alone or after " / " (and a note in brackets).
QUOTED = re.compile(r'(?:^|/ (?:\([^)]*\) )?)"(.*?)"(?= /|$)')
# What a table writes for an argument the program fills in: a number, a
# range of lines (D0-D3) or an option's name, where the catalogue has %1.
ARGUMENT = re.compile(r"D\d+-D\d+|\d+|--[a-z][\w-]*")


def argument_pattern(written):
    """D0-D3 matches itself, %3, D0-D%2 and the like."""
    numbers = re.sub(r"\d+", lambda m: "(?:%s|%%\\d+)" % m.group(0), re.escape(written))
    return "(?:%%\\d+|%s)" % numbers


def message_pieces(quoted):
    """The fixed parts of a quoted message, as patterns (… is what varies)."""
    text = re.sub(r"\\(.)", r"\1", quoted)
    pieces = []
    for piece in text.split("…"):
        piece = piece.strip(" ;,")
        if len(piece) < 3:
            continue  # "[D", ")": too short to say anything
        pattern = "".join(
            argument_pattern(part) if i % 2 else re.escape(part)
            for i, part in enumerate(re.split("(" + ARGUMENT.pattern + ")", piece)))
        pieces.append(re.compile(pattern))
    return pieces


def check_messages(doc_path, catalogue):
    entries = [(m.findtext("source") or "", m.findtext("translation") or "")
               for m in ElementTree.parse(catalogue).getroot().iter("message")]
    problems = []
    rows = [row for table in ("messages", "option-mistakes")
            for row in doc_tables.table(os.path.dirname(doc_path), os.path.basename(doc_path), table)]
    for row in rows:
        croatian, english = QUOTED.findall(row[0]), QUOTED.findall(row[1])
        if not croatian or len(croatian) != len(english):
            problems.append("%s: %s: %d Croatian and %d English messages" %
                            (doc_path, row[0], len(croatian), len(english)))
            continue
        for hr, en in zip(croatian, english):
            hr_pieces, en_pieces = message_pieces(hr), message_pieces(en)
            # One message of the catalogue, or (a message made of several,
            # such as the answer to SIGHUP) each piece in one of them.
            whole = any(all(p.search(s) for p in hr_pieces) and all(p.search(t) for p in en_pieces)
                        for s, t in entries)
            holding = [(s, t) for s, t in entries if any(p.search(s) for p in hr_pieces)]
            parts = (all(any(p.search(s) for s, _ in holding) for p in hr_pieces) and
                     all(any(p.search(t) for _, t in holding) for p in en_pieces))
            if not hr_pieces or not (whole or parts):
                problems.append('%s: "%s" / "%s": not a message of %s' % (doc_path, hr, en, catalogue))
    if not rows:
        problems.append(doc_path + ": no messages")
    if problems:
        fail("\n".join(problems))


def page_section_names(page, heading):
    """The names in the tags of a page's section: bold or italic words."""
    text = open(page, encoding="utf-8").read()
    m = re.search(r"^\.SH " + heading + r"\n(.*?)(?=^\.SH |\Z)", text, re.M | re.S)
    if not m:
        fail(page + ": no section " + heading)
    tags = re.findall(r"^\.TP\n(.*)$", m.group(1), re.M)
    names = set()
    for tag in tags:
        tag = tag.replace("\\-", "-")
        found = [tag[3:]] if re.match(r"\.[BI] ", tag) else re.findall(r"\\f[BI](.*?)\\f[RP]", tag)
        names |= {re.sub(r"<.*?>", "<>", n) for n in found}
    return names


def check_names(doc_path, pages):
    directory, name = os.path.split(doc_path)
    problems = []
    for table, heading in (("environment", "OKOLINA"), ("files", "DATOTEKE")):
        documented = {re.sub(r"<.*?>", "<>", n) for row in doc_tables.table(directory, name, table)
                      for n in re.findall(r"`([^`]*)`", row[0])}
        for page in pages:
            named = page_section_names(page, heading)
            for n in sorted(documented ^ named):
                problems.append("%s %s: %s in one of it and the table %s of %s only" %
                                (page, heading, n, table, doc_path))
    if not pages:
        problems.append("no page given")
    if problems:
        fail("\n".join(problems))


def check_sections(sections, docs_dir, pages):
    lines = open(sections, encoding="utf-8").read().rstrip("\n").split("\n")
    made = "\n".join(doc_tables.expand(l, docs_dir) or l for l in lines)
    problems = [page + ": not the sections " + sections + " makes from " + docs_dir
                for page in pages if made not in open(page, encoding="utf-8").read()]
    if not pages:
        problems.append("no page given")
    if problems:
        fail("\n".join(problems))


def heading_anchors(path):
    """The anchors of a Markdown file's headings, made as GitHub makes them."""
    anchors, seen = set(), {}
    for heading in re.findall(r"^#{1,6} (.*)$", strip_code(open(path, encoding="utf-8").read()),
                              re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")
        n = seen.get(slug, 0)
        seen[slug] = n + 1
        anchors.add(slug if n == 0 else "%s-%d" % (slug, n))
    return anchors


def strip_code(text):
    """The text without its fenced code blocks and inline code."""
    text = re.sub(r"^```.*?^```", "", text, flags=re.M | re.S)
    return re.sub(r"`[^`\n]*`", "", text)


def check_contents(path, text):
    """The list of sections under the title, if there is one, against them."""
    m = re.match(r"# .*\n\n((?:(?:  )?- \[.*\]\(#.*\)\n)+)", text)
    if not m:
        return []
    listed = re.findall(r"^( *)- \[(.*)\]\(#.*\)$", m.group(1), re.M)
    sections = re.findall(r"^(##|###) (.*)$", strip_code(text[m.end():]), re.M)
    want = [("  " if level == "###" else "", h) for level, h in sections]
    if listed != want:
        return ["%s: the list of sections under the title is not its sections: %s" %
                (path, [h for _, h in want])]
    return []


def check_links(files):
    problems = []
    for path in files:
        problems += check_contents(path, open(path, encoding="utf-8").read())
        text = strip_code(open(path, encoding="utf-8").read())
        for target in re.findall(r"\]\(([^)\s]+)\)", text):
            if re.match(r"[a-z]+:", target):
                continue  # http:, https:, mailto:: not checked here
            name, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(path), name)) if name else path
            if not os.path.exists(linked):
                problems.append("%s: link to %s: no such file" % (path, target))
            elif anchor and linked.endswith(".md") and anchor not in heading_anchors(linked):
                problems.append("%s: link to %s: no such heading" % (path, target))
    if not files:
        problems.append("no file given")
    if problems:
        fail("\n".join(problems))


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    if argv[1] == "options" and len(argv) == 5:
        check_options(*argv[2:])
    elif argv[1] == "manuals":
        check_manuals(argv[2:])
    elif argv[1] == "english":
        check_english(argv[2:])
    elif argv[1] == "desktop" and len(argv) == 4:
        check_desktop(*argv[2:])
    elif argv[1] == "messages" and len(argv) == 4:
        check_messages(*argv[2:])
    elif argv[1] == "names" and len(argv) > 3:
        check_names(argv[2], argv[3:])
    elif argv[1] == "sections" and len(argv) > 4:
        check_sections(argv[2], argv[3], argv[4:])
    elif argv[1] == "links":
        check_links(argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
