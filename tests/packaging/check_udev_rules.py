#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The package's udev rules (debian/udev/70-irlpt.rules), without udev.

Debian 12's udevadm has no "verify" (and this machine may have no udev at
all), so the rules are read here as udev reads them: every line is KEY,
KEY{ATTR} with an operator and a quoted value, match keys compare (==, !=)
and assignments assign; the GOTO has its LABEL. Then devices as the kernel
shows them (subsystem, name, the parents' subsystems and attributes) are run
through the rules: the relay boards and IR receivers go to the group the
service's user has (debian/irlptd.sysusers), nothing else changes group, and
the package installs the file where udev reads it.

  check_udev_rules.py rules SOURCE_DIR     the rules and the package
  check_udev_rules.py checker              the reader refuses each fault
"""
import fnmatch
import re
import sys
from pathlib import Path

MATCH_KEYS = {"ACTION", "SUBSYSTEM", "SUBSYSTEMS", "KERNEL", "KERNELS", "ATTRS", "ATTR",
              "ENV", "DRIVERS", "TAG"}
ASSIGN_KEYS = {"GROUP", "MODE", "OWNER", "TAG", "GOTO", "LABEL", "SYMLINK", "ENV"}
TOKEN = re.compile(r'\s*([A-Z_]+)(?:\{([^}]+)\})?\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"\s*(,|$)')


def parse(text):
    """The rules as lists of (key, attr, op, value); ValueError on a fault."""
    rules, labels, gotos = [], set(), set()
    joined = re.sub(r"\\\n", " ", text)
    for number, line in enumerate(joined.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        tokens, at = [], 0
        while at < len(line):
            m = TOKEN.match(line, at)
            if not m or (m.group(5) == "," and m.end() == len(line)):
                raise ValueError(f"line {number}: cannot read from {line[at:]!r}")
            key, attr, op, value = m.group(1, 2, 3, 4)
            if op in ("==", "!="):
                if key not in MATCH_KEYS:
                    raise ValueError(f"line {number}: {key} is no match key")
            elif key not in ASSIGN_KEYS:
                raise ValueError(f"line {number}: {key} cannot be assigned")
            if (key in ("ATTRS", "ATTR", "ENV")) != (attr is not None):
                raise ValueError(f"line {number}: {key} {'needs' if attr is None else 'takes no'} {{ATTR}}")
            if key == "MODE" and not re.fullmatch(r"0[0-7]{3}", value):
                raise ValueError(f"line {number}: MODE {value!r} is not an octal mode")
            if key == "LABEL":
                labels.add(value)
            if key == "GOTO":
                gotos.add(value)
            tokens.append((key, attr, op, value))
            at = m.end()
        rules.append(tokens)
    if gotos - labels:
        raise ValueError(f"GOTO without its LABEL: {sorted(gotos - labels)}")
    return rules


def glob(pattern, value):
    return value is not None and any(fnmatch.fnmatchcase(value, p) for p in pattern.split("|"))


def matches(key, attr, value, device):
    chain = [device] + device.get("parents", [])
    if key == "ACTION":
        return glob(value, device.get("action", "add"))
    if key == "SUBSYSTEM":
        return glob(value, device["subsystem"])
    if key == "KERNEL":
        return glob(value, device["kernel"])
    if key == "SUBSYSTEMS":
        return any(glob(value, d["subsystem"]) for d in chain)
    if key == "TAG":
        return value in device.setdefault("tags", set())
    raise AssertionError(key)


def attrs_match(tests, device):
    """Every ATTRS of a rule on one and the same device of the chain, as udev does."""
    if not tests:
        return True
    chain = [device] + device.get("parents", [])
    return any(all((glob(v, d.get("attrs", {}).get(a)) == (op == "==")) for a, op, v in tests)
               for d in chain)


def apply(rules, device):
    """The GROUP, MODE and tags the rules give `device`."""
    result = {"group": None, "mode": None, "tags": set()}
    skip_to = None
    for tokens in rules:
        if skip_to is not None:
            if ("LABEL", None, "=", skip_to) in tokens:
                skip_to = None
            continue
        attrs = [(a, op, v) for k, a, op, v in tokens if k == "ATTRS" and op in ("==", "!=")]
        ok = attrs_match(attrs, device) and all(
            matches(k, a, v, device) == (op == "==")
            for k, a, op, v in tokens if op in ("==", "!=") and k != "ATTRS")
        if not ok:
            continue
        for k, a, op, v in tokens:
            if k == "GROUP":
                result["group"] = v
            elif k == "MODE":
                result["mode"] = v
            elif k == "TAG" and op == "+=":
                result["tags"].add(v)
            elif k == "GOTO":
                skip_to = v
    return result


def usb(vendor, product, name):
    return {"subsystem": "usb", "attrs": {"idVendor": vendor, "idProduct": product,
                                          "product": name}}


GIVEN = {"group": "irlpt", "mode": "0660", "tags": {"uaccess"}}
UNTOUCHED = {"group": None, "mode": None, "tags": set()}
DEVICES = [
    ("a USB HID relay board", {"subsystem": "hidraw", "kernel": "hidraw3", "parents": [
        {"subsystem": "hid"}, {"subsystem": "usb"}, usb("16c0", "05df", "USBRelay2")]}, GIVEN),
    ("an eight-relay board", {"subsystem": "hidraw", "kernel": "hidraw0", "parents": [
        {"subsystem": "hid"}, usb("16c0", "05df", "USBRelay8")]}, GIVEN),
    ("another device of the shared USB ID", {"subsystem": "hidraw", "kernel": "hidraw1",
     "parents": [{"subsystem": "hid"}, usb("16c0", "05df", "LEDControl")]}, UNTOUCHED),
    ("a keyboard's hidraw", {"subsystem": "hidraw", "kernel": "hidraw2", "parents": [
        {"subsystem": "hid"}, usb("046d", "c31c", "USB Keyboard")]}, UNTOUCHED),
    ("the relay board removed", {"action": "remove", "subsystem": "hidraw", "kernel": "hidraw3",
     "parents": [usb("16c0", "05df", "USBRelay2")]}, UNTOUCHED),
    ("a lirc scancode device", {"subsystem": "lirc", "kernel": "lirc0", "parents": [
        {"subsystem": "rc"}]}, GIVEN),
    ("an IR receiver's input events", {"subsystem": "input", "kernel": "event5", "parents": [
        {"subsystem": "input"}, {"subsystem": "rc"}, {"subsystem": "usb"}]}, GIVEN),
    ("a keyboard's input events", {"subsystem": "input", "kernel": "event3", "parents": [
        {"subsystem": "input"}, {"subsystem": "hid"}, usb("046d", "c31c", "USB Keyboard")]},
     UNTOUCHED),
    ("an IR receiver's input device itself", {"subsystem": "input", "kernel": "input5",
     "parents": [{"subsystem": "rc"}]}, UNTOUCHED),
    # (group gpio, from the system's or the user's own rule, which this one must not override)
    ("a GPIO chip", {"subsystem": "gpio", "kernel": "gpiochip0", "parents": []}, UNTOUCHED),
    ("a CH340 relay board", {"subsystem": "tty", "kernel": "ttyUSB0", "parents": [
        {"subsystem": "usb-serial"}, {"subsystem": "usb"}, usb("1a86", "7523", "USB Serial")]},
     {"group": None, "mode": None, "tags": {"uaccess"}}),
    ("another USB serial adapter", {"subsystem": "tty", "kernel": "ttyUSB1", "parents": [
        usb("0403", "6001", "FT232R USB UART")]}, UNTOUCHED),
]


def check_rules(source):
    rules_file = source / "debian/udev/70-irlpt.rules"
    rules = parse(rules_file.read_text())
    faults = []
    for what, device, expected in DEVICES:
        got = apply(rules, device)
        if got != expected:
            faults.append(f"{what}: {got}, expected {expected}")
    sysusers = (source / "debian/irlptd.sysusers").read_text()
    groups = {v for tokens in rules for k, a, op, v in tokens if k == "GROUP"}
    for g in groups:
        if not re.search(rf"^(u|g)\s+{re.escape(g)}\s", sysusers, re.M):
            faults.append(f"GROUP {g} is made by no line of debian/irlptd.sysusers")
    install = (source / "debian/irlptd.install").read_text().splitlines()
    if "debian/udev/70-irlpt.rules usr/lib/udev/rules.d" not in install:
        faults.append("debian/irlptd.install does not install 70-irlpt.rules to usr/lib/udev/rules.d")
    if "/usr/lib/udev/rules.d/70-irlpt.rules" not in (source / "scripts/test-package").read_text():
        faults.append("scripts/test-package does not expect /usr/lib/udev/rules.d/70-irlpt.rules")
    unit = (source / "debian/irlptd.service").read_text()
    for device_class in ("char-hidraw", "char-lirc", "char-input"):
        if f"DeviceAllow={device_class} rw" not in unit:
            faults.append(f"irlptd.service does not allow {device_class}")
    return faults


def check_checker():
    faults = []
    bad = ['SUBSYSTEM=="hidraw" GROUP="irlpt"',           # no comma
           'SUBSYSTEM=="hidraw", GROUP="irlpt",',         # a trailing comma
           'SUBSYSTEM="hidraw", GROUP="irlpt"',           # assigning a match key
           'GROUP=="irlpt"',                              # matching an assignment
           'SUBSYSTEM=="hidraw", MODE="660"',             # no octal mode
           'ATTRS=="16c0"',                               # ATTRS without {ATTR}
           'SUBSYSTEM==hidraw',                           # no quotes
           'SUBSYSTEMX=="hidraw"',                        # no such key
           'ACTION=="remove", GOTO="nowhere"']            # GOTO without LABEL
    for text in bad:
        try:
            parse(text + "\n")
            faults.append(f"read without a fault: {text}")
        except ValueError:
            pass
    rules = parse('SUBSYSTEM=="hidraw", ATTRS{idVendor}=="16c0", ATTRS{product}=="USBRelay[1248]", '
                  'GROUP="irlpt"\n')
    split = {"subsystem": "hidraw", "kernel": "hidraw0", "parents": [
        {"subsystem": "x", "attrs": {"idVendor": "16c0"}},
        {"subsystem": "y", "attrs": {"product": "USBRelay2"}}]}
    if apply(rules, split)["group"] is not None:
        faults.append("ATTRS matched on two different parents")
    return faults


def main():
    if sys.argv[1:2] == ["rules"] and len(sys.argv) == 3:
        faults = check_rules(Path(sys.argv[2]))
    elif sys.argv[1:] == ["checker"]:
        faults = check_checker()
    else:
        print(__doc__)
        return 2
    for f in faults:
        print("FAIL:", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
