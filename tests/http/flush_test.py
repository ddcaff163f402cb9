#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The answer to a request and its event leave before the program does
anything else: after the request is read the program writes the port call,
the event on an open stream and the answer, and only then waits in the
event loop again (which, in the windowed program, is where the windows
repaint). Seen from outside with strace attached to the running program:
no poll between reading a request and writing its answer.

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


def main():
    rig.BINARY = sys.argv[1]
    windowed = os.path.basename(rig.BINARY) == "irlpt"
    extra_env = {"QT_QPA_PLATFORM": "offscreen"} if windowed else {}
    p = rig.Program(env=extra_env, window=windowed)
    log = os.path.join(p.dir, "strace")
    tracer = None
    try:
        stream = socket.create_connection(("127.0.0.1", p.port))
        stream.sendall(b"GET /api/events HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % p.port)
        stream.settimeout(5)
        opening = b""
        while b"event: state" not in opening:
            chunk = stream.recv(65536)
            assert chunk, "the stream ended"
            opening += chunk
        tracer = subprocess.Popen(["strace", "-f", "-p", str(p.process.pid), "-o", log,
                                   "-e", "trace=read,write,poll,ppoll,epoll_wait"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        assert b"attached" in tracer.stderr.readline()
        client = socket.create_connection(("127.0.0.1", p.port))
        client.settimeout(5)
        for _ in range(3):
            client.sendall(b"POST /switch/d1/toggle HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
                           b"Content-Length: 0\r\n\r\n" % p.port)
            assert client.recv(65536).startswith(b"HTTP/1.1 200"), "no answer"
            time.sleep(0.05)
        tracer.send_signal(signal.SIGINT)
        tracer.wait(5)
        tracer = None
        with open(log) as f:
            calls = f.read().splitlines()
        steps = []  # what follows each request, up to the next wait
        for n, line in enumerate(calls):
            if re.search(r'read\(\d+, "POST /switch/d1/toggle', line):
                step = []
                for later in calls[n + 1:]:
                    if re.search(r"\b(poll|ppoll|epoll_wait)\(", later):
                        break
                    m = re.search(r'write\(\d+, "(HTTP/1.1 200|event: state|[SC][el][tr]PortBit)',
                                  later)
                    if m:
                        step.append(m.group(1).split(" ")[0])
                steps.append(step)
        assert len(steps) == 3, calls
        for step, call in zip(steps, ("SetPortBit", "ClrPortBit", "SetPortBit")):
            assert step == [call, "event:", "HTTP/1.1"], steps
        print("ok: port call, event and answer before the event loop, 3 of 3")
    finally:
        if tracer:
            tracer.kill()
        p.stop()


if __name__ == "__main__":
    main()
