#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The answer to a request and its event leave before the program does
anything else: after the request is read the program writes the port call,
the event on an open stream and the answer, and only then waits in the
event loop again (which, in the windowed program, is where the windows
repaint). Seen from outside with strace attached to the running program:
no poll between reading a request and writing its answer.

A burst is answered together: requests waiting on two connections at once
(sent while the program is stopped) are both read before either answer is
written, so that their clients wake once, not once an answer.

  flush_test.py BINARY   (irlpt runs offscreen with its window, irlptd as is)
"""

import os
import re
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import rig  # noqa: E402


def traced(p, log, action):
    """The system calls of the program while `action()` runs (strace)."""
    tracer = subprocess.Popen(["strace", "-f", "-p", str(p.process.pid), "-o", log,
                               "-e", "trace=read,write,sendto,poll,ppoll,epoll_wait"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        assert b"attached" in tracer.stderr.readline()
        action()
        tracer.send_signal(signal.SIGINT)
        tracer.wait(5)
    finally:
        if tracer.poll() is None:
            tracer.kill()
    with open(log) as f:
        return f.read().splitlines()


def stop(pid):
    """SIGSTOP, and wait until the program has stopped: bytes sent before
    then could wake its event loop for one connection alone."""
    os.kill(pid, signal.SIGSTOP)
    seen = 0  # (strace's stops at each system call are 't' too, for a moment)
    for _ in range(500):
        with open("/proc/%d/stat" % pid) as f:
            seen = seen + 1 if f.read().rpartition(")")[2].split()[0] in ("T", "t") else 0
        if seen == 3:
            return
        time.sleep(0.01)
    raise AssertionError("the program did not stop")


def toggle(port, line=1, extra=b""):
    return (b"POST /switch/d%d/toggle HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
            b"Content-Length: 0\r\n%s\r\n" % (line, port, extra))


def lone_requests(p):
    """Each of 3 requests, with an event stream open: port call, event and
    answer before the event loop waits again."""
    stream = socket.create_connection(("127.0.0.1", p.port))
    stream.sendall(b"GET /api/events HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % p.port)
    stream.settimeout(5)
    opening = b""
    while b"event: state" not in opening:
        chunk = stream.recv(65536)
        assert chunk, "the stream ended"
        opening += chunk

    def requests():
        client = socket.create_connection(("127.0.0.1", p.port))
        client.settimeout(5)
        for _ in range(3):
            client.sendall(toggle(p.port))
            assert client.recv(65536).startswith(b"HTTP/1.1 200"), "no answer"
            time.sleep(0.05)
        client.close()

    calls = traced(p, os.path.join(p.dir, "strace-lone"), requests)
    stream.close()
    steps = []  # what follows each request, up to the next wait
    for n, line in enumerate(calls):
        if re.search(r'read\(\d+, "POST /switch/d1/toggle', line):
            step = []
            for later in calls[n + 1:]:
                if re.search(r"\b(poll|ppoll|epoll_wait)\(", later):
                    break
                m = re.search(r'(?:write|sendto)\(\d+, "(HTTP/1.1 200|event: state|'
                              r'[SC][el][tr]PortBit)', later)
                if m:
                    step.append(m.group(1).split(" ")[0])
            steps.append(step)
    assert len(steps) == 3, calls
    for step, call in zip(steps, ("SetPortBit", "ClrPortBit", "SetPortBit")):
        assert step == [call, "event:", "HTTP/1.1"], steps
    print("ok: port call, event and answer before the event loop, 3 of 3")


def burst(p):
    """Two requests waiting at once on two connections: both read, then
    both answered."""
    clients = [socket.create_connection(("127.0.0.1", p.port)) for _ in range(2)]

    def requests():
        stop(p.process.pid)
        for c in clients:
            c.sendall(toggle(p.port))
        time.sleep(0.1)  # both requests are in the program's sockets
        os.kill(p.process.pid, signal.SIGCONT)
        for c in clients:
            c.settimeout(5)
            assert c.recv(65536).startswith(b"HTTP/1.1 200"), "no answer"

    calls = traced(p, os.path.join(p.dir, "strace-burst"), requests)
    for c in clients:
        c.close()
    order = [m.group(1).split(" ")[0] for m in
             (re.search(r'(?:read|write|sendto)\(\d+, "(POST /switch|HTTP/1.1 200)', c)
              for c in calls)
             if m]
    assert order == ["POST", "POST", "HTTP/1.1", "HTTP/1.1"], (order, calls)
    print("ok: a burst over two connections read whole, then answered")


def answers_of(sock):
    """Every answer on `sock` until the program closes it: [(status line, body)]."""
    data = b""
    while True:
        chunk = sock.recv(65536)
        if not chunk:
            break
        data += chunk
    found = []
    while data:
        head, _, rest = data.partition(b"\r\n\r\n")
        length = int(re.search(rb"Content-Length: (\d+)", head).group(1))
        found.append((head.split(b"\r\n")[0], rest[:length]))
        data = rest[length:]
    return found


def burst_with_pipelined_requests(p):
    """In a burst, a connection's answers keep the order of its requests
    whichever way each is written (one kept for the burst's flush, the next
    on a connection that ends after it), and none is lost to the close."""
    first, second = (socket.create_connection(("127.0.0.1", p.port)) for _ in range(2))
    stop(p.process.pid)
    first.sendall(toggle(p.port, 2) + toggle(p.port, 3, b"Connection: close\r\n"))
    second.sendall(toggle(p.port))
    time.sleep(0.1)
    os.kill(p.process.pid, signal.SIGCONT)
    for c in (first, second):
        c.settimeout(5)
    got = answers_of(first)
    assert [line for line, _ in got] == [b"HTTP/1.1 200 OK"] * 2, got
    assert [re.search(rb'"id":"(switch-d\d)"', body).group(1) for _, body in got] == \
        [b"switch-d2", b"switch-d3"], got
    assert second.recv(65536).startswith(b"HTTP/1.1 200"), "no answer on the other connection"
    first.close()
    second.close()
    print("ok: pipelined answers in a burst, in order, the last before the close")


def main():
    rig.BINARY = sys.argv[1]
    windowed = os.path.basename(rig.BINARY) == "irlpt"
    extra_env = {"QT_QPA_PLATFORM": "offscreen"} if windowed else {}
    p = rig.Program(env=extra_env, window=windowed)
    try:
        lone_requests(p)
        burst_with_pipelined_requests(p)
        burst(p)
    finally:
        p.stop()


if __name__ == "__main__":
    main()
