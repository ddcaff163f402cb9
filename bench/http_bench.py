#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""HTTP figures, irlpt beside its floor (bare_http_switch) in one run:
  1. POST /switch/d<k>/toggle -> the port-trace line, p50/p99, requests
     interleaved between the two programs;
  2. a change -> its event on an open event stream, both programs;
  3. irlpt under load: 100 event-stream clients and 1,000 requests a second
     for 10 s: every answer 200, every stream gets every change, the
     resident memory before, at its peak and after, and a remote press's
     latency meanwhile against the same press at rest.

  http_bench.py IRLPT BARE_HTTP_SWITCH [--requests N] [--seconds S] [--streams N] [--rate R]
"""

import argparse
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "http"))
from rig import code_line, free_port, wait_for  # noqa: E402


def pct(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Trace:
    def __init__(self, path):
        self.path = path
        open(path, "a").close()

    def lines(self):
        with open(self.path) as f:
            return f.read().count("\n")

    def wait_past(self, n, seconds=2):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.lines() > n:
                return time.monotonic()
            time.sleep(0.0002)
        raise TimeoutError(self.path)


class Client:
    """One keep-alive connection sending body-less POSTs."""

    def __init__(self, port):
        self.s = socket.create_connection(("127.0.0.1", port))
        self.s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.port = port
        self.buf = b""

    def post(self, path):
        self.s.sendall(b"POST %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nContent-Length: 0\r\n\r\n"
                       % (path.encode(), self.port))

    def answer(self):
        while b"\r\n\r\n" not in self.buf:
            self.buf += self.s.recv(65536)
        head, rest = self.buf.split(b"\r\n\r\n", 1)
        length = 0
        for line in head.split(b"\r\n"):
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        while len(rest) < length:
            rest += self.s.recv(65536)
        self.buf = rest[length:]
        return int(head.split(b" ")[1])


class Stream:
    def __init__(self, port, path, source="127.0.0.1"):
        self.s = socket.create_connection(("127.0.0.1", port), source_address=(source, 0))
        self.s.sendall(b"GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % (path.encode(), port))
        self.buf = b""
        self.events = 0

    def wait_event(self, needle, seconds=2):
        self.s.settimeout(seconds)
        while needle not in self.buf:
            self.buf += self.s.recv(65536)
        self.buf = self.buf.split(needle, 1)[1]
        return time.monotonic()

    def drain(self, needle=b'"id":"switch-d2"'):
        """Counts the events that carry `needle` (a needle split between two
        reads is counted once whole)."""
        self.s.setblocking(False)
        try:
            while True:
                chunk = self.s.recv(1 << 20)
                if not chunk:
                    break
                self.buf += chunk
                self.events += self.buf.count(needle)
                self.buf = self.buf[-(len(needle) - 1):]
        except BlockingIOError:
            pass


def main():
    a = argparse.ArgumentParser()
    a.add_argument("irlpt")
    a.add_argument("bare")
    a.add_argument("--requests", type=int, default=400)
    a.add_argument("--seconds", type=float, default=10)
    a.add_argument("--streams", type=int, default=100)
    a.add_argument("--rate", type=int, default=1000)
    o = a.parse_args()

    tmp = tempfile.mkdtemp(prefix="irlpt-http-bench-")
    exe = o.irlpt
    with open(os.path.join(tmp, "diode.dat"), "w") as f:
        f.write(code_line(0, "KD1E"))
    master, slave = os.openpty()
    tty.setraw(slave)
    ports = {"irlpt": free_port(), "floor": free_port()}
    traces = {n: Trace(os.path.join(tmp, n + ".trace")) for n in ports}
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    procs = {
        "irlpt": subprocess.Popen([exe, "--no-window", "--data-dir", tmp, "--serial", os.ttyname(slave), "--parallel",
                                   "sim", "--parallel-trace", traces["irlpt"].path, "--http",
                                   str(ports["irlpt"])], env=env, stderr=subprocess.DEVNULL),
        "floor": subprocess.Popen([o.bare, str(ports["floor"]), traces["floor"].path]),
    }
    try:
        for n, port in ports.items():
            assert wait_for(lambda: socket.socket().connect_ex(("127.0.0.1", port)) == 0, 10), n
        wait_for(lambda: traces["irlpt"].lines() >= 1, 5)

        # 1 and 2: interleaved, one request at a time
        post = {n: [] for n in ports}
        event = {n: [] for n in ports}
        clients = {n: Client(p) for n, p in ports.items()}
        streams = {"irlpt": Stream(ports["irlpt"], "/api/events"),
                   "floor": Stream(ports["floor"], "/events")}
        time.sleep(0.3)
        for n in ports:
            streams[n].s.setblocking(False)
            try:
                streams[n].s.recv(1 << 20)  # the stream's opening
            except BlockingIOError:
                pass
        for i in range(o.requests):
            for n in (("irlpt", "floor") if i % 2 == 0 else ("floor", "irlpt")):
                before = traces[n].lines()
                start = time.monotonic()
                clients[n].post("/switch/d1/toggle")
                post[n].append(traces[n].wait_past(before) - start)
                event[n].append(streams[n].wait_event(b"event: state") - start)
                assert clients[n].answer() == 200
        print("HTTP POST -> port call (ms), %d requests each, interleaved" % o.requests)
        for n in ports:
            print("  %-6s p50 %.3f  p99 %.3f" % (n, 1000 * pct(post[n], 50), 1000 * pct(post[n], 99)))
        print("  irlpt/floor p50 %.2fx  p99 %.2fx" % (pct(post["irlpt"], 50) / pct(post["floor"], 50),
                                                   pct(post["irlpt"], 99) / pct(post["floor"], 99)))
        print("HTTP change -> event on an open stream (ms)")
        for n in ports:
            print("  %-6s p50 %.3f  p99 %.3f" % (n, 1000 * pct(event[n], 50), 1000 * pct(event[n], 99)))
        print("  irlpt/floor p50 %.2fx" % (pct(event["irlpt"], 50) / pct(event["floor"], 50)))

        # 3: load on irlpt
        pid = procs["irlpt"].pid

        def press_latencies(count):
            out = []
            for _ in range(count):
                time.sleep(0.33)
                before = traces["irlpt"].lines()
                start = time.monotonic()
                os.write(master, b"KD1E")
                out.append(traces["irlpt"].wait_past(before, 3) - start)
            return out

        at_rest = press_latencies(15)
        rss_before = rss_kib(pid)
        # each client from an address of its own within 127/8: the listener
        # takes at most 32 connections from one address
        load_streams = [Stream(ports["irlpt"], "/api/events",
                               "127.0.%d.%d" % (1 + n // 32, 1 + n % 32))
                        for n in range(o.streams)]
        time.sleep(0.5)
        for s in load_streams:
            s.drain()
            s.events = 0
        senders = [Client(ports["irlpt"]) for _ in range(4)]
        stop = threading.Event()
        peak = [rss_before]
        sent = [0]
        bad = [0]

        def load():
            period = 1.0 / o.rate
            start = time.monotonic()
            while not stop.is_set():
                c = senders[sent[0] % len(senders)]
                c.post("/switch/d2/toggle")
                if c.answer() != 200:
                    bad[0] += 1
                sent[0] += 1
                wait = start + sent[0] * period - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
                if sent[0] % 200 == 0:
                    for s in load_streams:
                        s.drain()
                    peak[0] = max(peak[0], rss_kib(pid))

        t = threading.Thread(target=load)
        began = time.monotonic()
        t.start()
        under_load = press_latencies(int(o.seconds / 0.36))
        while time.monotonic() - began < o.seconds:
            time.sleep(0.05)
        stop.set()
        t.join()
        took = time.monotonic() - began
        time.sleep(0.5)
        for s in load_streams:
            s.drain()
        rss_after = rss_kib(pid)
        changes = sent[0]
        complete = sum(1 for s in load_streams if s.events == changes)
        print("HTTP load: %d event streams, %d requests in %.1f s (%.0f/s)"
              % (o.streams, sent[0], took, sent[0] / took))
        print("  answers not 200: %d; streams that got all %d changes: %d of %d"
              % (bad[0], changes, complete, o.streams))
        print("  resident memory (KiB): before %d, peak %d, after %d" % (rss_before, peak[0], rss_after))
        print("  remote press -> port call (ms): at rest p50 %.2f, under load p50 %.2f p99 %.2f"
              % (1000 * pct(at_rest, 50), 1000 * pct(under_load, 50), 1000 * pct(under_load, 99)))
    finally:
        for p in procs.values():
            p.send_signal(signal.SIGTERM)
        for p in procs.values():
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        os.close(master)
        os.close(slave)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
