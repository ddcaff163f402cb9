#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The English catalogue against the sources.

  check_catalogue.py complete UPDATE_SCRIPT CATALOGUE
      The catalogue, brought up to date with the sources in a copy, has an
      English text for every Croatian one: none unfinished, none vanished
      or obsolete (a text that left the sources), none empty, and each keeps
      the %1-style arguments of its source, no more and no fewer.
  check_catalogue.py checker CATALOGUE
      The check itself refuses a catalogue with each of those faults.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def faults(path):
    """Every fault of the catalogue at `path`, one line each."""
    found = []
    root = ET.parse(path).getroot()
    count = 0
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            count += 1
            source = message.findtext("source") or ""
            tr = message.find("translation")
            text = (tr.text or "") if tr is not None else ""
            kind = tr.get("type") if tr is not None else "missing"
            where = f"{name}: {source[:70]!r}"
            if kind:
                found.append(f"{kind}: {where}")
            elif not text.strip():
                found.append(f"empty: {where}")
            elif sorted(re.findall(r"%\d", source)) != sorted(re.findall(r"%\d", text)):
                found.append(f"arguments differ: {where} -> {text[:70]!r}")
    if count == 0:
        found.append("no text at all: the sources were not read")
    return found


def complete(update, catalogue):
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "irlpt_en.ts")
        shutil.copy(catalogue, copy)
        subprocess.run([update, copy], check=True)
        found = faults(copy)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} fault(s): run scripts/update-translations and translate")
        sys.exit(1)


def mutated(catalogue, tmp, change):
    text = open(catalogue, encoding="utf-8").read()
    changed = change(text)
    assert changed != text, "the mutation found nothing to change"
    path = os.path.join(tmp, "mutated.ts")
    open(path, "w", encoding="utf-8").write(changed)
    return path


def checker(catalogue):
    first = r"(<translation)>([^<]*?)(%1)"
    cases = {
        "unfinished": lambda t: t.replace("<translation>", '<translation type="unfinished">', 1),
        "vanished": lambda t: t.replace("<translation>", '<translation type="vanished">', 1),
        "empty": lambda t: re.sub(r"<translation>[^<]+</translation>", "<translation></translation>",
                                  t, count=1),
        "dropped argument": lambda t: re.sub(first, r"\1>\2", t, count=1),
        "added argument": lambda t: t.replace("<translation>", "<translation>%9 ", 1),
    }
    with tempfile.TemporaryDirectory() as tmp:
        if faults(catalogue):
            sys.exit("the catalogue itself has faults")
        for name, change in cases.items():
            if not faults(mutated(catalogue, tmp, change)):
                sys.exit(f"a catalogue with a {name} passed the check")


if __name__ == "__main__":
    if sys.argv[1] == "complete":
        complete(sys.argv[2], sys.argv[3])
    else:
        checker(sys.argv[2])
