# SPDX-License-Identifier: GPL-3.0-or-later
"""Interlock groups through the real binary: presses on the receiver, requests
of the HTTP API (two clients) and MQTT commands at once, in random order,
against one group; the port trace never has two of its lines on, and a line
goes on only after the group's dead time. The dead time is measured where the
trace is written (the moment each line appears in the file)."""

import os
import random
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from api_test import Broker  # noqa: E402
from rig import Program, wait_for  # noqa: E402

DEAD_MS = 80
# The watcher sees a line a little after it is written (a thread of Python
# among the clients'): a line off seen late makes the gap look shorter.
SEEN_LATE_MS = 10
GROUP = (0, 1, 2)
KANALI = ("[D0]\ninterlock=blinds\ninterlock_ms=%d\ncodes=UP\n"
          "[D1]\ninterlock=blinds\ncodes=DOWN\n"
          "[D2]\ninterlock=blinds\nmode=pulse\npulse_ms=120\ncodes=GATE\n"
          "[D3]\ncodes=LAMP\n" % DEAD_MS)


class TraceWatch(threading.Thread):
    """Each trace line with the moment it appeared in the file (polled every
    0.2 ms)."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path, self.lines, self.done = path, [], threading.Event()

    def run(self):
        with open(self.path, "rb") as f:
            pending = b""
            while not self.done.is_set():
                chunk = f.read()
                now = time.monotonic()
                if chunk:
                    pending += chunk
                    *whole, pending = pending.split(b"\n")
                    self.lines += [(now, l.decode()) for l in whole]
                else:
                    time.sleep(0.0002)


def overlap(lines):
    """The first trace line after which two lines of the group are on."""
    byte = 0
    for n, line in enumerate(lines):
        call, _, arg = line.split()
        arg = int(arg)
        byte = arg if call == "PortOut" else \
            byte | 1 << arg if call == "SetPortBit" else byte & ~(1 << arg)
        if bin(byte & sum(1 << k for k in GROUP)).count("1") > 1:
            return "%d: %s" % (n, line)
    return None


def gaps(timed):
    """For each line of the group going on: the time since the last other
    line of the group went off (s)."""
    off_at, found = {}, []
    for t, line in timed:
        call, _, arg = line.split()
        k = int(arg)
        if call == "ClrPortBit" and k in GROUP:
            off_at[k] = t
        if call == "SetPortBit" and k in GROUP:
            others = [off_at[j] for j in GROUP if j != k and j in off_at]
            if others:
                found.append(t - max(others))
    return found


class Interlock(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.broker = Broker(self.folder.name)
        self.p = Program(kanali=KANALI, extra=[
            "--mqtt", "mqtt://127.0.0.1:%d" % self.broker.port, "--mqtt-topic", "web-test",
            "--mqtt-discovery", "none"])
        self.assertTrue(wait_for(
            lambda: (self.p.json("GET", "/api/lines")[1]["broker"] or {}).get("ok"), 5))
        self.watch = TraceWatch(self.p.trace)
        self.watch.start()

    def tearDown(self):
        self.watch.done.set()
        self.watch.join()
        self.p.stop()
        self.broker.stop()
        self.folder.cleanup()

    def settle(self):
        """Until nothing waits for its dead time and the pulse is over."""
        time.sleep((DEAD_MS + 200) / 1000)

    def test_the_dead_time_between_one_line_off_and_the_next_on(self):
        measured, beside = [], []
        for n in range(6):
            self.p.json("POST", "/api/lines/0", {"state": "ON"})
            wait_for(lambda: self.p.trace_lines()[-1:] == ["SetPortBit 888 0"])
            self.settle()
            before = len(self.watch.lines)
            status, body = self.p.json("POST", "/switch/d1/turn_on")
            self.assertEqual(status, 200)  # never refused: the other goes off first
            self.assertTrue(wait_for(lambda: len(self.watch.lines) >= before + 2))
            (t_off, off), (t_on, on) = self.watch.lines[before:before + 2]
            self.assertEqual((off, on), ("ClrPortBit 888 0", "SetPortBit 888 1"))
            measured.append((t_on - t_off) * 1000)
            self.p.json("POST", "/api/lines/1", {"state": "OFF"})
            # (the watcher reads the trace behind the answers: the off first)
            self.assertTrue(wait_for(
                lambda: [x for _, x in self.watch.lines[-1:]] == ["ClrPortBit 888 1"]))
            # A line outside the group during a dead time switches at once.
            self.p.json("POST", "/api/lines/0", {"state": "ON"})
            before = len(self.watch.lines)
            asked = time.monotonic()
            self.p.json("POST", "/api/lines/3", {"state": "TOGGLE"})
            self.assertTrue(wait_for(lambda: len(self.watch.lines) > before))
            t_other, other = self.watch.lines[before]
            self.assertIn(other, ("SetPortBit 888 3", "ClrPortBit 888 3"))
            beside.append((t_other - asked) * 1000)
            self.settle()
            self.p.json("POST", "/api/lines/0", {"state": "OFF"})
        print("dead time %d ms, measured in the trace: %s ms" %
              (DEAD_MS, ", ".join("%.1f" % m for m in measured)))
        print("a line outside the group asked during a dead time, in the trace after: %s ms" %
              ", ".join("%.1f" % m for m in beside))
        self.assertGreaterEqual(min(measured), DEAD_MS - SEEN_LATE_MS)

    def test_presses_two_api_clients_and_mqtt_at_once_never_overlap(self):
        rng = random.Random(28)
        codes = ["UP", "DOWN", "GATE", "LAMP"]
        end = time.monotonic() + 4

        def presses():
            while time.monotonic() < end:
                os.write(self.p.master, rng.choice(codes).encode())
                time.sleep(rng.uniform(0.05, 0.4))

        def client(seed):
            r = random.Random(seed)
            while time.monotonic() < end:
                k = r.choice(GROUP + (3,))
                if r.random() < 0.5:
                    self.p.json("POST", "/api/lines/%d" % k,
                                {"state": r.choice(["ON", "OFF", "TOGGLE"])})
                else:
                    self.p.json("POST", "/switch/d%d/%s" % (
                        k, r.choice(["turn_on", "turn_off", "toggle"])))
                time.sleep(r.uniform(0, 0.1))

        def mqtt():
            r = random.Random(3)
            while time.monotonic() < end:
                self.broker.publish("web-test/D%d/set" % r.choice(GROUP),
                                    r.choice(["ON", "OFF", "TOGGLE"]))
                time.sleep(r.uniform(0, 0.1))

        threads = [threading.Thread(target=presses), threading.Thread(target=mqtt)] + [
            threading.Thread(target=client, args=(s,)) for s in (1, 2)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.settle()
        lines = self.p.trace_lines()
        self.assertGreater(len(lines), 30)
        self.assertIsNone(overlap(lines), "\n".join(lines))
        found = gaps(self.watch.lines)
        self.assertTrue(found)
        self.assertGreaterEqual(min(found) * 1000, DEAD_MS - SEEN_LATE_MS)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        os.environ["IRLPT_BINARY"] = sys.argv.pop(1)
    import rig
    rig.BINARY = os.environ["IRLPT_BINARY"]
    unittest.main(verbosity=2)
