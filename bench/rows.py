#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The performance table, row by row: each figure of irlpt beside its floor,
both started afresh in each run and measured in the same run; the ratio is
the median of the runs' own ratios.

  1, 2  pty burst -> port call, irlptd and the windowed irlpt (offscreen),
        against a QtCore program with QSerialPort and a 300 ms timer
        (qt_receiver), by latency_bench;
  3     POST /switch/d1/toggle -> the whole answer, kept alive, irlptd and
        the windowed irlpt, against bare Qt HttpServer (bare_qt_http_switch);
  4     10,000 requests over 10 kept-alive connections (http_load), irlptd
        against bare Qt HttpServer;
  5     CPU per line change with 0 and 100 event-stream clients, irlptd
        against a fan-out in plain C (bare_fanout);
  6     a press with 8 lines x 10,000 codes=: latency and CPU, irlptd against
        the same irlptd without codes=;
  7     irlptd --mqtt connected: resident memory against a QtCore program
        linking libmosquitto, connected (bare_core_mqtt), and the libraries
        mapped;
  8     the windowed irlpt's resident memory (Xvfb) against a bare Qt window
        with a label and eight circles (bare_window).

  rows.py PROGRAM_DIR BENCH_DIR [--runs N] [--rows 1,2,...] [--quick]

PROGRAM_DIR holds irlpt, irlptd and their modules (a build's app/), BENCH_DIR
the floors and drivers (a build's bench/). Every figure goes to stdout.
"""

import argparse
import ctypes
import os
import pwd
import select
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import tty

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "http"))
from rig import code_line, free_port, wait_for  # noqa: E402
from http_bench import Client, pct, rss_kib  # noqa: E402

CODES = ["\x01\x80\x7f", "\x02\x80\x7f", "\x03\x80\x7f", "\x04\x80\x7f",
         "\x05\x80\x7f", "\x06\x80\x7f", "\x07\x80\x7f", "\x08\x80\x7f"]
libc = ctypes.CDLL("libc.so.6", use_errno=True)
IN_MODIFY = 0x2


def cpu_ns(pid):
    """CPU time of every thread of `pid` so far, in ns (schedstat)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


class Trace:
    """A trace file, each new line seen through inotify."""

    def __init__(self, path):
        self.path = path
        open(path, "w").close()
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        libc.inotify_add_watch(self.fd, path.encode(), IN_MODIFY)
        self.f = open(path)
        self.rest = ""

    def next(self, seconds=2.0):
        """The next whole line and when it was seen, or (None, None)."""
        end = time.monotonic() + seconds
        while True:
            if "\n" in self.rest:
                line, self.rest = self.rest.split("\n", 1)
                return line, time.monotonic()
            chunk = self.f.read()
            if chunk:
                self.rest += chunk
                continue
            left = end - time.monotonic()
            if left <= 0:
                return None, None
            select.select([self.fd], [], [], left)
            try:
                os.read(self.fd, 4096)
            except BlockingIOError:
                pass

    def close(self):
        os.close(self.fd)
        self.f.close()


class Run:
    """The processes of one run, stopped together."""

    def __init__(self, tmp):
        self.tmp = tmp
        self.procs = []
        self.fds = []

    def pty(self):
        master, slave = os.openpty()
        tty.setraw(slave)
        self.fds += [master, slave]
        return master, os.ttyname(slave)

    def start(self, args, env=None):
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        environment.update(env or {})
        p = subprocess.Popen(args, env=environment, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(p)
        return p

    def stop(self):
        for p in self.procs:
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in self.procs:
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        for fd in self.fds:
            os.close(fd)


def folder(tmp, name, kanali=None):
    d = os.path.join(tmp, name)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "diode.dat"), "w", encoding="latin-1", newline="") as f:
        f.write("".join(code_line(k, c) for k, c in enumerate(CODES)))
    if kanali is not None:
        with open(os.path.join(d, "kanali.ini"), "w") as f:
            f.write(kanali)
    return d


def irlpt_args(exe, data, tty_path, trace, *extra):
    return [exe, "--data-dir", data, "--serial", tty_path, "--parallel", "sim",
            "--parallel-trace", trace, *extra]


def report(title, unit, runs, names, target):
    """`runs`: per run, {name: value}; names[0] is the floor. Prints each
    run's figures and ratios, and the median of the ratios."""
    floor = names[0]
    print(title)
    for i, r in enumerate(runs):
        print("  run %d: " % (i + 1) + ", ".join(
            "%s %s %s" % (n, fmt(r[n]), unit) for n in names) + "; " + ", ".join(
            "%s/%s %.2f" % (n, floor, r[n] / r[floor]) for n in names[1:]))
    for n in names[1:]:
        ratios = [r[n] / r[floor] for r in runs]
        print("  RESULT %s/%s median ratio %.2f (runs %.2f-%.2f; %s median %s, %s median %s %s)"
              "; target %s" % (n, floor, statistics.median(ratios), min(ratios), max(ratios), n,
                               fmt(statistics.median(r[n] for r in runs)), floor,
                               fmt(statistics.median(r[floor] for r in runs)), unit, target))
    print()


def fmt(v):
    return "%.3f" % v if v < 10 else "%.0f" % v


class HttpClient(Client):
    def post(self, path):
        """Sends the POST, returns the status once the whole answer is in."""
        super().post(path)
        return self.answer()


def listening(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


def start_http(o, run, tmp, tag, programs, floor):
    """irlptd (and irlpt, offscreen with its window) with --http, and the
    floor binary `floor` on PORT TRACE, each listening; {name: (port, process)}."""
    started = {}
    for n in programs:
        _, tty_path = run.pty()
        d = folder(tmp, "%s-%s" % (tag, n))
        port = free_port()
        started[n] = (port, run.start(
            irlpt_args(os.path.join(o.programs, n), d, tty_path, os.path.join(d, "trace"),
                       "--http", str(port)),
            {"QT_QPA_PLATFORM": "offscreen"} if n == "irlpt" else None))
    port = free_port()
    started["floor"] = (port, run.start([os.path.join(o.bench, floor), str(port),
                                         os.path.join(tmp, "%s-floor.trace" % tag)]))
    for n, (port, _) in started.items():
        assert wait_for(lambda: listening(port), 10), n
    time.sleep(0.5)
    return started


# rows 1 and 2 -----------------------------------------------------------

def reception(o, tmp):
    runs = []
    for i in range(o.runs):
        out = subprocess.run([os.path.join(o.bench, "latency_bench"), os.path.join(o.programs, "irlpt"),
                              os.path.join(o.bench, "bare_receiver"), os.path.join(o.bench, "qt_receiver"),
                              os.path.join(tmp, "latency%d" % i), str(o.presses), "330"],
                             capture_output=True, text=True)
        line = [x for x in out.stdout.splitlines() if x.startswith("RESULT latency")]
        if not line:
            print("  latency_bench failed: " + out.stderr.strip())
            return
        f = dict(kv.split("=") for kv in line[0].split()[2:])
        runs.append({"floor": float(f["qt_p50_ms"]), "irlptd": float(f["headless_p50_ms"]),
                     "irlpt": float(f["p50_ms"]), "bad": int(f["bad"])})
    report("Rows 1, 2: pty burst -> port call, p50 over %d presses a run (floor: qt_receiver, "
           "QtCore + QSerialPort + 300 ms timer)" % o.presses, "ms", runs,
           ["floor", "irlptd", "irlpt"], "irlptd <= 1.10, irlpt <= 1.15")


# row 3 ------------------------------------------------------------------

def answers(o, tmp):
    runs = []
    for i in range(o.runs):
        run = Run(tmp)
        try:
            ports = {n: port for n, (port, _) in start_http(
                o, run, tmp, "answer-%d" % i, ("irlptd", "irlpt"), "bare_qt_http_switch").items()}
            clients = {n: HttpClient(p) for n, p in ports.items()}
            times = {n: [] for n in ports}
            order = list(ports)
            for r in range(o.requests):
                for n in (order if r % 2 == 0 else order[::-1]):
                    start = time.perf_counter()
                    assert clients[n].post("/switch/d1/toggle") == 200, n
                    times[n].append(1000 * (time.perf_counter() - start))
                time.sleep(0.002)
            runs.append({n: pct(t, 50) for n, t in times.items()})
        finally:
            run.stop()
    report("Row 3: POST /switch/d1/toggle -> whole answer, kept alive, p50 over %d requests a run "
           "(floor: bare Qt HttpServer, bare_qt_http_switch)" % o.requests, "ms", runs,
           ["floor", "irlptd", "irlpt"], "<= 1.10 both")


# row 4 ------------------------------------------------------------------

def throughput(o, tmp):
    runs = []
    for i in range(o.runs):
        run = Run(tmp)
        try:
            ports = {n: port for n, (port, _) in start_http(
                o, run, tmp, "load-%d" % i, ("irlptd",), "bare_qt_http_switch").items()}
            r = {}
            for n in (("floor", "irlptd") if i % 2 == 0 else ("irlptd", "floor")):
                out = subprocess.run([os.path.join(o.bench, "http_load"), str(ports[n]),
                                      str(o.load), "10", "/switch/d1/toggle"],
                                     capture_output=True, text=True)
                f = dict(kv.split("=") for kv in out.stdout.split()[1:])
                assert out.returncode == 0, (n, out.stdout)
                r[n] = float(f["per_second"])
            runs.append(r)
        finally:
            run.stop()
    report("Row 4: %d requests over 10 kept-alive connections (http_load; floor: bare Qt "
           "HttpServer)" % o.load, "req/s", runs, ["floor", "irlptd"], ">= 0.90")


# row 5 ------------------------------------------------------------------

def fan_out(o, tmp):
    for streams in (0, 100):
        runs = []
        for i in range(o.runs):
            run = Run(tmp)
            try:
                started = start_http(o, run, tmp, "fan-%d-%d" % (streams, i), ("irlptd",),
                                     "bare_fanout")
                ports = {n: port for n, (port, _) in started.items()}
                procs = {n: p for n, (_, p) in started.items()}
                r = {}
                for n in ("floor", "irlptd"):
                    path = b"/api/events" if n == "irlptd" else b"/events"
                    open_streams = []
                    for s in range(streams):
                        # each from an address of its own: irlptd takes 32 from one
                        c = socket.create_connection(
                            ("127.0.0.1", ports[n]),
                            source_address=("127.0.%d.%d" % (1 + s // 32, 1 + s % 32), 0))
                        c.sendall(b"GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n"
                                  % (path, ports[n]))
                        c.setblocking(False)
                        open_streams.append(c)
                    time.sleep(0.3)

                    def drain():
                        for c in open_streams:
                            try:
                                while c.recv(1 << 20):
                                    pass
                            except BlockingIOError:
                                pass
                    drain()
                    client = HttpClient(ports[n])
                    pid = procs[n].pid
                    before = cpu_ns(pid)
                    for k in range(o.changes):
                        client.post("/switch/d1/toggle")
                        if k % 100 == 99:
                            drain()
                    r[n] = (cpu_ns(pid) - before) / 1000 / o.changes
                    drain()
                    for c in open_streams:
                        c.close()
                    client.s.close()
                runs.append(r)
            finally:
                run.stop()
        report("Row 5: CPU per line change with %d event-stream clients, over %d changes a run "
               "(floor: a fan-out in plain C, bare_fanout)" % (streams, o.changes), "us", runs,
               ["floor", "irlptd"], "<= 1.5 at 100; nothing built at 0")


# row 6 ------------------------------------------------------------------

def many_codes(o, tmp):
    kanali = "".join("[D%d]\ncodes=%s\n" % (k, ",".join("c%d-%d" % (k, i) for i in range(10000)))
                     for k in range(8))
    latency, cpu = [], []
    for i in range(o.runs):
        run = Run(tmp)
        try:
            subjects = {}
            for n, ini in (("plain", None), ("codes", kanali)):
                master, tty_path = run.pty()
                d = folder(tmp, "codes-%s-%d" % (n, i), ini)
                trace = Trace(os.path.join(d, "trace"))
                p = run.start(irlpt_args(os.path.join(o.programs, "irlptd"), d, tty_path,
                                         trace.path))
                subjects[n] = (master, trace, p)
            for n, (_, trace, _) in subjects.items():
                assert trace.next(15)[0] == "PortOut 888 0", n
            time.sleep(0.5)
            ms = {n: [] for n in subjects}
            cpus = {n: 0 for n in subjects}
            for press in range(o.presses):
                for n in (("plain", "codes") if press % 2 == 0 else ("codes", "plain")):
                    master, trace, p = subjects[n]
                    before = cpu_ns(p.pid)
                    os.write(master, CODES[press % 8].encode("latin-1"))
                    start = time.monotonic()
                    line, seen = trace.next()
                    assert line and line.endswith(" 888 %d" % (press % 8)), (n, line)
                    ms[n].append(1000 * (seen - start))
                    time.sleep(0.005)  # the rest of the press's work
                    cpus[n] += cpu_ns(p.pid) - before
                time.sleep(0.33)  # past the collection period of each
            latency.append({n: pct(v, 50) for n, v in ms.items()})
            cpu.append({n: cpus[n] / 1000 / o.presses for n in subjects})
            for _, trace, _ in subjects.values():
                trace.close()
        finally:
            run.stop()
    report("Row 6: a press among 8 lines x 10,000 codes= against the same irlptd without, "
           "latency p50 over %d presses a run" % o.presses, "ms", latency, ["plain", "codes"],
           "<= 1.05")
    report("Row 6: the same presses, CPU per press (the process's, 5 ms from the write)", "us",
           cpu, ["plain", "codes"], "<= 1.05")


# row 7 ------------------------------------------------------------------

def mapped(pid):
    names = set()
    with open("/proc/%d/maps" % pid) as f:
        for line in f:
            path = line.split()[-1]
            if ".so" in path:
                names.add(os.path.basename(path))
    return names


def mqtt_memory(o, tmp):
    broker_dir = os.path.join(tmp, "broker")
    os.makedirs(broker_dir, exist_ok=True)
    port = free_port()
    log = os.path.join(broker_dir, "log")
    with open(os.path.join(broker_dir, "mosquitto.conf"), "w") as f:
        f.write("listener %d 127.0.0.1\npersistence false\nallow_anonymous true\n"
                "log_dest file %s\nlog_type notice\nuser %s\n" % (port, log, pwd.getpwuid(os.getuid()).pw_name))
    broker = subprocess.Popen(["mosquitto", "-c", os.path.join(broker_dir, "mosquitto.conf")],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    runs = []
    libraries = None
    try:
        assert wait_for(lambda: listening(port), 10), "mosquitto"

        def connected():
            try:
                with open(log) as f:
                    return f.read().count("New client connected")
            except FileNotFoundError:
                return 0
        for i in range(o.runs):
            run = Run(tmp)
            try:
                before = connected()
                _, tty_path = run.pty()
                d = folder(tmp, "mqtt-%d" % i)
                daemon = run.start(irlpt_args(os.path.join(o.programs, "irlptd"), d, tty_path,
                                              os.path.join(d, "trace"), "--mqtt",
                                              "mqtt://127.0.0.1:%d" % port))
                floor = run.start([os.path.join(o.bench, "bare_core_mqtt"), "127.0.0.1", str(port)])
                assert wait_for(lambda: connected() >= before + 2, 10), "not connected"
                time.sleep(1.0)
                runs.append({"floor": rss_kib(floor.pid), "irlptd": rss_kib(daemon.pid)})
                libraries = (mapped(daemon.pid), mapped(floor.pid))
            finally:
                run.stop()
    finally:
        broker.terminate()
        broker.wait()
    report("Row 7: irlptd --mqtt connected, resident memory 1 s after connecting (floor: "
           "QtCore + libmosquitto, connected, bare_core_mqtt)", "KiB", runs,
           ["floor", "irlptd"], "<= 1.2")
    own, bare = libraries
    notable = sorted(n for n in own if any(n.startswith(p) for p in (
        "libQt6Network", "libkrb5", "libgssapi", "libproxy", "libk5crypto", "libssl")))
    print("  libraries mapped: irlptd --mqtt %d, floor %d; of them in irlptd: %s" % (
        len(own), len(bare), ", ".join(notable) or "none"))
    print("  in irlptd, not in the floor: %s" % ", ".join(sorted(own - bare)))
    print()


# row 8 ------------------------------------------------------------------

def window_memory(o, tmp):
    display_file = os.path.join(tmp, "display")
    with open(display_file, "w") as f:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], stdout=f, stderr=subprocess.DEVNULL)
    runs = []
    try:
        assert wait_for(lambda: open(display_file).read().strip(), 10), "Xvfb"
        display = ":" + open(display_file).read().strip()
        env = {"DISPLAY": display, "QT_QPA_PLATFORM": "xcb"}
        for i in range(o.runs):
            run = Run(tmp)
            try:
                _, tty_path = run.pty()
                d = folder(tmp, "window-%d" % i)
                app = run.start(irlpt_args(os.path.join(o.programs, "irlpt"), d, tty_path,
                                           os.path.join(d, "trace")), env)
                floor = run.start([os.path.join(o.bench, "bare_window")], env)
                time.sleep(2.0)
                runs.append({"floor": rss_kib(floor.pid), "irlpt": rss_kib(app.pid)})
            finally:
                run.stop()
    finally:
        xvfb.terminate()
        xvfb.wait()
    report("Row 8: windowed irlpt, resident memory 2 s after start under Xvfb (floor: bare Qt "
           "window with a label and eight circles, bare_window)", "KiB", runs, ["floor", "irlpt"],
           "<= 1.10")


ROWS = {"1": reception, "2": reception, "3": answers, "4": throughput, "5": fan_out,
        "6": many_codes, "7": mqtt_memory, "8": window_memory}


def main():
    a = argparse.ArgumentParser()
    a.add_argument("programs")
    a.add_argument("bench")
    a.add_argument("--runs", type=int, default=5)
    a.add_argument("--rows", default="1,3,4,5,6,7,8")
    a.add_argument("--quick", action="store_true")
    o = a.parse_args()
    o.presses, o.requests, o.load, o.changes = (20, 100, 2000, 500) if o.quick else \
        (60, 400, 10000, 2000)
    tmp = tempfile.mkdtemp(prefix="irlpt-rows-")
    try:
        done = set()
        for row in o.rows.split(","):
            f = ROWS[row.strip()]
            if f not in done:
                done.add(f)
                f(o, tmp)
                sys.stdout.flush()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
