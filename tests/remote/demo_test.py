#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/demo on a machine without a display, as a user runs it over ssh:
in a terminal (a pty of this test), on the programs of the build tree under
test (IRLPT_DEMO_BUILD, so it builds nothing). It prints the page's address;
the page loads; a key typed on the terminal switches D0 on the page's event
stream (and in Chromium: PageInChromium) and in the port's trace; q or
Ctrl+C ends it, the terminal as it was and nothing of it left running.

Usage: demo_test.py SCRIPTS_DEMO BUILD_DIR [HeadlessDemo | PageInChromium]"""

import http.client
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.dont_write_bytecode = True  # no cache beside the shared rigs in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "http"))
from browser import Browser  # noqa: E402
from rig import EventStream, code_line, file_lines, wait_for  # noqa: E402

SCRIPT = BUILD = ""
TERMINAL_MODES = termios.ICANON | termios.ECHO | termios.ISIG


def display_free_environment(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(extra)
    return env


class Session:
    """`run` (in the child) as the leader of a session of its own on a pty,
    as a login over ssh is: the terminal, and what runs in the session."""

    def __init__(self, run):
        self.output = b""
        self.status = None
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                run()
            finally:
                os._exit(127)

    def read_until(self, pattern, seconds=10):
        """The first match of `pattern` in what the terminal shows."""
        end = time.monotonic() + seconds
        while not (m := re.search(pattern, self.output)):
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise TimeoutError("no %r in %r" % (pattern, self.output))
            try:
                self.output += os.read(self.fd, 4096)
            except OSError:  # the terminal's other side is gone
                raise EOFError("no %r in %r" % (pattern, self.output))
        return m

    def modes(self):
        return termios.tcgetattr(self.fd)[3] & TERMINAL_MODES

    def type(self, keys):
        os.write(self.fd, keys)

    def wait(self, seconds=10):
        """The session leader's exit status, or None while it runs; what is
        written meanwhile is read, so nothing stalls on a full terminal."""
        end = time.monotonic() + seconds
        while self.status is None and time.monotonic() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
                break
            if select.select([self.fd], [], [], 0.05)[0]:
                try:
                    self.output += os.read(self.fd, 4096)
                except OSError:
                    pass
        return self.status

    def session_left(self):
        """The pids still in the session (for the demo: the remote, irlptd)."""
        left = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[3]) == self.pid:  # the session
                left.append(int(entry))
        return left

    def close_session(self):
        """Whatever is left of the session killed, by its pids."""
        for p in self.session_left():
            os.kill(p, signal.SIGKILL)
        if self.wait(0) is None:
            os.waitpid(self.pid, 0)
        os.close(self.fd)


class Demo(Session):
    """scripts/demo in a session of its own on a pty, D0 learned as key 1."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="irlpt-demo-test-")
        self.tmp = os.path.join(self.dir, "tmp")  # the script's own folder goes here
        os.mkdir(self.tmp)
        data = os.path.join(self.dir, "data")
        os.mkdir(data)
        with open(os.path.join(data, "diode.dat"), "w", newline="") as f:
            f.write(code_line(0, "KD1E"))
        self.trace = os.path.join(self.dir, "trace")
        env = display_free_environment(IRLPT_DEMO_BUILD=BUILD, TMPDIR=self.tmp,
                                       IRLPT_LANGUAGE="hr")
        args = [SCRIPT, "--data-dir", data, "--parallel-trace", self.trace]
        super().__init__(lambda: os.execve(SCRIPT, args, env))

    def trace_lines(self):
        return file_lines(self.trace)

    def close(self):
        self.close_session()
        shutil.rmtree(self.dir, ignore_errors=True)


class DemoCase(unittest.TestCase):
    def start(self):
        """The demo, once it said where its page is and irlptd has the
        receiver's terminal open; and the page's port."""
        demo = Demo()
        self.addCleanup(demo.close)
        port = int(demo.read_until(rb"http://127\.0\.0\.1:(\d+)/")[1])
        self.assertIn(b"ssh -L %d:127.0.0.1:%d " % (port, port), demo.output)
        demo.read_until(rb"q [^\r\n]* Ctrl\+C")  # the remote's line on its keys
        self.assertEqual(demo.modes(), 0, "the remote reads keys one by one, unechoed")
        # irlptd has its receiver open once it cleared the port
        self.assertTrue(wait_for(lambda: demo.trace_lines()[:1] == ["PortOut 888 0"]))
        return demo, port

    def end(self, demo, key):
        """Ends the demo with `key` typed: both programs gone, the terminal
        as it was, the script's folder removed."""
        demo.type(key)
        status = demo.wait()
        self.assertIsNotNone(status, "the demo did not end: %r" % demo.output)
        self.assertTrue(os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, status)
        self.assertEqual(demo.session_left(), [])
        self.assertEqual(demo.modes(), TERMINAL_MODES, "the terminal is not given back")
        self.assertEqual(os.listdir(demo.tmp), [], "the script's folder is left")

class HeadlessDemo(DemoCase):
    def test_the_page_loads_a_key_switches_d0_and_q_ends_it(self):
        demo, port = self.start()
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
        c.request("GET", "/")
        r = c.getresponse()
        self.assertEqual(r.status, 200)
        self.assertIn("text/html", r.getheader("Content-Type"))
        self.assertIn(b"<html", r.read().lower())
        c.close()
        stream = EventStream(Server(port), path="/events")
        try:
            self.assertEqual(stream.status, 200)
            demo.type(b"1")
            self.assertTrue(stream.next("state",
                                        lambda d: d.get("line") == 0 and d["state"] == "ON"))
        finally:
            stream.close()
        self.assertTrue(wait_for(lambda: "SetPortBit 888 0" in demo.trace_lines()),
                        demo.trace_lines())
        self.end(demo, b"q")

    def test_ctrl_c_ends_it_too(self):
        demo, _ = self.start()
        self.end(demo, b"\x03")

    def test_without_a_terminal_it_says_so(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["IRLPT_DEMO_BUILD"] = BUILD
        r = subprocess.run([SCRIPT], stdin=subprocess.DEVNULL, capture_output=True, env=env,
                           timeout=10, start_new_session=True)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"no terminal", r.stderr)
        self.assertEqual(r.stdout, b"")


class PageInChromium(DemoCase):
    """The same page in a real browser (label browser)."""

    def test_a_key_typed_shows_on_the_page(self):
        demo, port = self.start()
        b = Browser()
        self.addCleanup(b.close)
        b.open("http://127.0.0.1:%d/" % port)
        self.assertTrue(b.wait(lambda: b.js("document.getElementById('live').textContent")
                               == "uživo"), "the event stream did not open")
        demo.type(b"1")
        self.assertTrue(b.wait(lambda: b.js("document.querySelector('#d0 .state').textContent")
                               == "uključena"))
        self.end(demo, b"q")


class RemoteInTheBackground(unittest.TestCase):
    """irlpt-remote --no-window started with & from a shell: a job in the
    background of its terminal, which a change of the terminal or a read
    would stop (SIGTTOU, SIGTTIN). It says that it reads no keys, leaves the
    terminal as it is and runs on."""

    def test_it_says_so_and_is_not_stopped(self):
        remote = os.path.join(BUILD, "tools", "irlpt-remote")
        env = display_free_environment(IRLPT_LANGUAGE="en")

        def shell():  # its job in a process group of its own
            job = os.fork()
            if job == 0:
                os.setpgid(0, 0)
                os.execve(remote, [remote, "--no-window"], env)
            os.waitpid(job, 0)
            os._exit(0)

        session = Session(shell)
        self.addCleanup(session.close_session)
        session.read_until(rb"/dev/pts/\d+")
        session.read_until(rb"in the background")
        self.assertEqual(session.modes(), TERMINAL_MODES)
        (job,) = [p for p in session.session_left() if p != session.pid]
        with open("/proc/%d/stat" % job) as f:
            self.assertNotIn(f.read().rsplit(")", 1)[1].split()[0], ("T", "t"), "stopped")
        os.kill(job, signal.SIGTERM)
        self.assertIsNotNone(session.wait(), "the remote did not end on SIGTERM")


class Server:
    """What EventStream needs of a program: its port."""

    def __init__(self, port):
        self.port = port


if __name__ == "__main__":
    SCRIPT, BUILD = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
