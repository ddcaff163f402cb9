#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The documentation against the programs.

  check_docs.py options README irlpt.1 irlpt-remote.1
      The README's option table names the options of irlpt(1) (made from
      irlpt --help), and its irlpt-remote synopsis those of irlpt-remote(1),
      whose own synopsis (the usage line of --help) names them all too.
  check_docs.py manuals PAGE...
      man renders every page without a warning.
  check_docs.py english PAGE...
      Every English page is English throughout: its sections' headings and
      the text taken from --help (a Croatian word or letter is a page made
      from the wrong template or the wrong language's --help).
  check_docs.py desktop FILE.desktop FILE.metainfo.xml
      desktop-file-validate and appstreamcli validate accept them.
"""

import os
import re
import subprocess
import sys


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


def readme_section(readme, heading):
    m = re.search(r"^## " + re.escape(heading) + r"\n(.*?)(?=^## )", readme, re.M | re.S)
    if not m:
        fail("README: no section " + heading)
    return m.group(1)


def check_options(readme_path, irlpt_page, remote_page):
    readme = open(readme_path, encoding="utf-8").read()
    section = readme_section(readme, "Command line")
    rows = re.findall(r"^\| (`--.*?) \|", section, re.M)
    documented = {o for row in rows for o in re.findall(r"`(--[\w-]+)", row)}
    problems = []
    program = manual_options(irlpt_page)
    if not program:
        problems.append(irlpt_page + ": no options found")
    for o in sorted(program - documented):
        problems.append("README's option table lacks " + o + " (irlpt --help has it)")
    for o in sorted(documented - program):
        problems.append("README's option table has " + o + ", irlpt --help does not")

    m = re.search(r"`irlpt-remote ([^`]*)`", readme)
    remote_readme = set(re.findall(r"--[\w-]+", m.group(1))) if m else set()
    remote = manual_options(remote_page) - {"--help", "--version"}
    if not remote:
        problems.append(remote_page + ": no options found")
    for o in sorted(remote ^ remote_readme):
        problems.append("irlpt-remote " + o + ": in one of README and irlpt-remote --help only")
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
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
