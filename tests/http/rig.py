# SPDX-License-Identifier: GPL-3.0-or-later
"""What the HTTP tests share: irlpt --no-window or irlptd (the binary the
test is given) with a temporary --data-dir (so diode.dat starts fresh), a
pseudo-terminal playing the receiver, --parallel sim with its trace, and a
free port on 127.0.0.1. Requests go through http.client; nothing is sent
elsewhere."""

import http.client
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import tty

BINARY = os.environ.get("IRLPT_BINARY", "")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(done, seconds=5.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = done()
        if value:
            return value
        time.sleep(0.01)
    return done()


def code_line(k, code):
    """A diode.dat line as the program writes it (Dioda, number, Kod, code)."""
    line = "Dioda  %d " % k
    line = line.ljust(14) + " Kod "
    line = line.ljust(28) + code
    return line + "\r\n"


class Program:
    """The program without windows on a pty, with --http on a free port."""

    def __init__(self, extra=(), kanali=None, token=None, http=True, env=None, receiver=None,
                 port=None, outputs=None, window=False):
        """`receiver`: the receiver's options in place of --serial on the pty;
        `outputs`: the outputs' options in place of --parallel sim ([]: the
        default port); `port`: the port of an earlier program (a restart),
        else a free one; `window`: irlpt with its window (give it
        QT_QPA_PLATFORM in `env`)."""
        self.dir = tempfile.mkdtemp(prefix="irlpt-http-")
        if kanali is not None:
            with open(os.path.join(self.dir, "kanali.ini"), "w", encoding="utf-8") as f:
                f.write(kanali)
        self.master, slave = os.openpty()
        tty.setraw(slave)
        self.tty = os.ttyname(slave)
        self.slave = slave  # kept open, so the pty stays while the program reopens it
        os.set_blocking(self.master, False)
        self.trace = os.path.join(self.dir, "trace")
        self.port = port or free_port()
        args = [BINARY, *([] if window else ["--no-window"]), "--data-dir", self.dir,
                *(receiver or ["--serial", self.tty]),
                *(["--parallel", "sim"] if outputs is None else outputs),
                "--parallel-trace", self.trace]
        if http:
            args += ["--http", "127.0.0.1:%d" % self.port]
        if token is not None:
            self.token_file = os.path.join(self.dir, "token")
            with open(self.token_file, "w") as f:
                f.write(token + "\n")
            args += ["--http-token-file", self.token_file]
        args += list(extra)
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        environment.update(env or {})
        self.stderr = open(os.path.join(self.dir, "stderr"), "w+b")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.stderr, pass_fds=(), env=environment)
        if http:
            ok = wait_for(self.listening, 10)
            assert ok, "irlpt is not listening: " + self.err()
        # the receiver is open once the port was cleared
        wait_for(lambda: self.trace_lines()[:1] == ["PortOut 888 0"], 5)

    def listening(self):
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=0.2):
                return True
        except OSError:
            return self.process.poll() is not None and False

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(2)
        os.close(self.master)
        os.close(self.slave)
        self.stderr.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def err(self):
        self.stderr.flush()
        with open(self.stderr.name, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def messages(self):
        """Its messages on stderr, each under the program's own name (irlpt, irlptd)."""
        own = os.path.basename(BINARY) + ": "
        return [l for l in self.err().splitlines() if l.startswith(own)]

    def trace_lines(self):
        try:
            with open(self.trace) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def code_file(self):
        try:
            with open(os.path.join(self.dir, "diode.dat"), "rb") as f:
                return f.read().decode("latin-1")
        except FileNotFoundError:
            return ""

    def press(self, code):
        """A press on the receiver, past a collection period of its own."""
        time.sleep(0.35)
        os.write(self.master, code.encode("latin-1"))

    def host(self):
        return "127.0.0.1:%d" % self.port

    def request(self, method, path, body=None, headers=None, timeout=5):
        """(status, headers as a dict of lower-case names, body bytes)."""
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            if isinstance(body, (dict, list)):
                body = json.dumps(body)
            c.request(method, path, body=body, headers=headers or {})
            r = c.getresponse()
            return r.status, {k.lower(): v for k, v in r.getheaders()}, r.read()
        finally:
            c.close()

    def json(self, method, path, body=None, headers=None):
        status, _, data = self.request(method, path, body, headers)
        return status, json.loads(data) if data else None


def cpu_seconds(pid):
    """The CPU time process `pid` has used so far (user and system)."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def read_answer(f, head=False):
    """One answer from `f`, a socket's file: (status, headers as a dict of
    lower-case names, body), or None where the connection ended. `head`: the
    answer to a HEAD, whose Content-Length is no body's."""
    line = f.readline()
    if not line:
        return None
    status = int(line.split()[1])
    headers = {}
    while (field := f.readline().rstrip(b"\r\n")):
        name, _, value = field.partition(b":")
        headers[name.decode().lower()] = value.strip().decode()
    body = b"" if head else f.read(int(headers.get("content-length", 0)))
    return status, headers, body


def raw_exchange(port, data, answers, source="127.0.0.1", timeout=5, linger=1.0):
    """Sends `data` as it is on one connection from `source` and reads
    `answers` answers (a list of HEAD flags, one per answer): (the answers,
    whether the server then closed the connection, looked at for `linger`
    seconds: the idle time-out is far longer)."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout,
                                  source_address=(source, 0)) as s:
        s.sendall(data)
        f = s.makefile("rb")
        got = [read_answer(f, head) for head in answers]
        s.settimeout(linger)
        try:
            closed = f.read(1) == b""
        except TimeoutError:
            closed = False
        return got, closed


class EventStream:
    """GET /api/events (or `path`: /events), read as it comes."""

    def __init__(self, program, headers=None, path="/api/events"):
        self.c = http.client.HTTPConnection("127.0.0.1", program.port, timeout=5)
        self.c.request("GET", path, headers=headers or {})
        self.r = self.c.getresponse()
        self.status = self.r.status
        self.type = self.r.getheader("Content-Type")

    def next_or_end(self, name, seconds=5):
        """The data of the next event called `name`; EOFError where the server
        ends the stream first."""
        end = time.monotonic() + seconds
        event = None
        while time.monotonic() < end:
            line = self.r.fp.readline()
            if not line:
                raise EOFError("the stream ended")
            line = line.decode("utf-8").rstrip("\n")
            if line.startswith("event: "):
                event = line[7:]
            elif line.startswith("data: ") and event == name:
                return json.loads(line[6:])
        raise TimeoutError("no %s event" % name)

    def next(self, name, match=lambda d: True, seconds=5):
        """The data of the next event called `name` for which match(data)."""
        end = time.monotonic() + seconds
        event = None
        while time.monotonic() < end:
            line = self.r.fp.readline().decode("utf-8").rstrip("\n")
            if line.startswith("event: "):
                event = line[7:]
            elif line.startswith("data: ") and event == name:
                data = json.loads(line[6:])
                if match(data):
                    return data
        raise TimeoutError("no %s event" % name)

    def close(self):
        self.c.close()
