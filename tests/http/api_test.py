# SPDX-License-Identifier: GPL-3.0-or-later
"""The HTTP API through the real binary: switching, the per-line REST shape,
the event stream, learning, every error answer, the bounds, and who may ask."""

import contextlib
import http.client
import json
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from rig import (BINARY, EventStream, Program, code_line, cpu_seconds, free_port,  # noqa: E402
                 raw_exchange, wait_for)

KANALI = ("[D1]\nname=Lampa <b>&amp;\n[D3]\nname=Garažna vrata\nmode=pulse\npulse_ms=200\n"
          "[names]\nKD8E=Play ▶\n")


class Api(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.p = Program(kanali=KANALI)

    @classmethod
    def tearDownClass(cls):
        cls.p.stop()

    def settle_off(self, k):
        if self.p.json("GET", "/api/lines/%d" % k)[1]["state"] == "ON":
            self.p.json("POST", "/api/lines/%d" % k, {"state": "OFF"})

    def test_lines_list_names_modes_and_states(self):
        status, body = self.p.json("GET", "/api/lines")
        self.assertEqual(status, 200)
        self.assertEqual([l["line"] for l in body["lines"]], list(range(8)))
        self.assertEqual(body["lines"][1]["name"], "Lampa <b>&amp;")
        self.assertEqual(body["lines"][3]["name"], "Garažna vrata")
        self.assertEqual(body["lines"][3]["mode"], "pulse")
        # one name for every shape of the API: kanali.ini's, else "D<k>"; `named` tells which
        for k in range(8):
            with self.subTest(line=k):
                named = k in (1, 3)
                self.assertEqual(body["lines"][k]["named"], named)
                if not named:
                    self.assertEqual(body["lines"][k]["name"], "D%d" % k)
                self.assertEqual(self.p.json("GET", "/api/lines/%d" % k)[1]["name"],
                                 body["lines"][k]["name"])
                self.assertEqual(self.p.json("GET", "/switch/d%d" % k)[1]["name"],
                                 body["lines"][k]["name"])
        self.assertEqual(body["lines"][0]["mode"], "toggle")
        self.assertEqual(body["receiver"]["device"], self.p.tty)
        self.assertTrue(body["receiver"]["ok"])
        self.assertIsNone(body["broker"])

    def test_each_request_makes_its_port_call(self):
        self.settle_off(2)
        cases = [  # (method, path, body, port call or None, state after)
            ("POST", "/api/lines/2", {"state": "ON"}, "SetPortBit 888 2", "ON"),
            ("POST", "/api/lines/2", {"state": "ON"}, None, "ON"),
            ("POST", "/api/lines/2", {"state": "TOGGLE"}, "ClrPortBit 888 2", "OFF"),
            ("POST", "/api/lines/2", {"state": "OFF"}, None, "OFF"),
            # the word alone, as Home Assistant's RESTful switch sends it
            ("POST", "/api/lines/2", "ON", "SetPortBit 888 2", "ON"),
            ("POST", "/api/lines/2", "TOGGLE", "ClrPortBit 888 2", "OFF"),
            ("POST", "/api/lines/2", " TOGGLE\r\n", "SetPortBit 888 2", "ON"),
            ("POST", "/api/lines/2", "OFF", "ClrPortBit 888 2", "OFF"),
            ("POST", "/switch/d2/turn_on", None, "SetPortBit 888 2", "ON"),
            ("POST", "/switch/d2/toggle", None, "ClrPortBit 888 2", "OFF"),
            ("POST", "/switch/d2/toggle", None, "SetPortBit 888 2", "ON"),
            ("POST", "/switch/d2/turn_off", None, "ClrPortBit 888 2", "OFF"),
        ]
        for method, path, body, call, state in cases:
            with self.subTest(path=path, body=body):
                before = len(self.p.trace_lines())
                status, answer = self.p.json(method, path, body)
                self.assertEqual(status, 200)
                self.assertEqual(answer["state"], state)
                self.assertEqual(self.p.trace_lines()[before:], [call] if call else [])

    def test_switch_shape(self):
        self.settle_off(4)
        status, body = self.p.json("GET", "/switch/d4")
        self.assertEqual((status, body), (200, {"id": "switch-d4", "name": "D4", "value": False,
                                                "state": "OFF"}))
        status, body = self.p.json("POST", "/switch/d4/turn_on")
        self.assertEqual((status, body["value"], body["state"]), (200, True, "ON"))
        self.assertEqual(self.p.json("GET", "/switch/d1")[1]["name"], "Lampa <b>&amp;")
        self.p.json("POST", "/switch/d4/turn_off")

    def test_lines_by_name_as_esphome_finds_them(self):
        self.settle_off(1)
        cases = [  # (path, line found or None: 404)
            ("/switch/Lampa%20%3Cb%3E%26amp%3B", 1),
            ("/switch/Lampa+%3Cb%3E&amp;", 1),  # '+' as a space, '&' as it is
            ("/switch/Gara%C5%BEna%20vrata", 3),
            ("/switch/Gara%c5%bena+vrata", 3),
            ("/switch/D4", 4),  # an unnamed line by its name D4
            ("/switch/d4", 4),  # and by its object id (no name_id: today's answer)
            ("/switch/garažna%20vrata".replace("ž", "%C5%BE"), None),  # case and all
            ("/switch/Gara%C5%BEna%20vrata%20", None),
            ("/switch/Gara%BEna%20vrata", None),  # not its UTF-8
            ("/switch/", None),
        ]
        for path, k in cases:
            with self.subTest(path=path):
                status, body = self.p.json("GET", path)
                if k is None:
                    self.assertEqual(status, 404)
                    self.assertTrue(body["error"])
                    continue
                self.assertEqual(status, 200)
                self.assertEqual(body["id"], "switch-d%d" % k)
                name = self.p.json("GET", "/api/lines/%d" % k)[1]["name"]
                self.assertEqual(body["name"], name)
                if path.startswith("/switch/d"):
                    self.assertNotIn("name_id", body)
                else:
                    self.assertEqual(body["name_id"], "switch/" + name)
        # a command by name: the port call, and ESPHome's answer (200, no body)
        for action, call in (("turn_on", "SetPortBit 888 1"), ("toggle", "ClrPortBit 888 1")):
            before = len(self.p.trace_lines())
            status, h, data = self.p.request("POST", "/switch/Lampa%20%3Cb%3E%26amp%3B/" + action)
            self.assertEqual((status, data, h["content-length"]), (200, b"", "0"))
            self.assertEqual(self.p.trace_lines()[before:], [call])

    def test_a_pulse_line_is_a_button_too(self):
        self.assertEqual(self.p.json("GET", "/button/Gara%C5%BEna%20vrata"),
                         (200, {"id": "button-d3", "name": "Garažna vrata",
                                "name_id": "button/Garažna vrata"}))
        self.assertEqual(self.p.json("GET", "/button/d3")[1]["id"], "button-d3")
        for path in ("/button/Gara%C5%BEna%20vrata/press", "/button/d3/press"):
            with self.subTest(path=path):
                before = len(self.p.trace_lines())
                status, _, data = self.p.request("POST", path)
                self.assertEqual((status, data), (200, b""))
                self.assertTrue(wait_for(lambda: self.p.trace_lines()[before:] ==
                                         ["SetPortBit 888 3", "ClrPortBit 888 3"], 3),
                                self.p.trace_lines()[before:])

    def test_a_pulse_line_asked_on_pulses(self):
        before = len(self.p.trace_lines())
        self.assertEqual(self.p.json("POST", "/switch/d3/turn_on")[0], 200)
        self.assertTrue(wait_for(lambda: self.p.trace_lines()[before:] ==
                                 ["SetPortBit 888 3", "ClrPortBit 888 3"], 3),
                        self.p.trace_lines()[before:])

    def test_errors_are_json_with_their_status(self):
        big = "x" * 3000
        cases = [  # (method, path, body, headers, status)
            ("GET", "/nema", None, {}, 404),
            ("GET", "/api/lines/8", None, {}, 404),
            ("POST", "/api/lines/12", {"state": "ON"}, {}, 404),
            ("GET", "/switch/d9", None, {}, 404),
            # a path is matched whole: a line feed after it is no line
            ("POST", "/api/lines/2%0A", {"state": "ON"}, {}, 404),
            ("POST", "/switch/d2/toggle%0A", None, {}, 404),
            ("POST", "/api/lines/2", "{state", {}, 400),
            ("POST", "/api/lines/2", {"state": "on"}, {}, 400),
            ("POST", "/api/lines/2", "on", {}, 400),
            ("POST", "/api/lines/2", "ON OFF", {}, 400),
            ("POST", "/api/lines/2", '"ON"', {}, 400),
            ("GET", "/switch/Nema", None, {}, 404),
            ("GET", "/switch/d2x", None, {}, 404),
            ("POST", "/switch/D2", "ON", {}, 405),
            ("GET", "/switch/D2/turn_on", None, {}, 405),
            ("POST", "/button/D2/press", None, {}, 404),  # no pulse line: no button
            ("POST", "/button/d2/press", None, {}, 404),
            ("GET", "/button/d3/press", None, {}, 405),
            ("POST", "/button/d9/press", None, {}, 404),
            ("POST", "/api/lines/2", {"stanje": "ON"}, {}, 400),
            ("POST", "/api/lines/2", ["ON"], {}, 400),
            ("POST", "/api/lines/2", None, {}, 400),
            ("PUT", "/api/lines/2", {"state": "ON"}, {}, 405),
            ("POST", "/api/lines", {"state": "ON"}, {}, 405),
            ("GET", "/switch/d2/turn_on", None, {}, 405),
            ("GET", "/switch/d2/toggle", None, {}, 405),
            ("POST", "/switch/d2", "ON", {}, 405),
            ("POST", "/", None, {}, 405),
            ("POST", "/api/events", None, {}, 405),
            ("POST", "/api/status", None, {}, 405),
            ("GET", "/login", None, {}, 405),
            ("PUT", "/api/lines/2/learn", None, {}, 405),
            ("DELETE", "/api/lines/2/learn", None, {}, 409),
            ("GET", "/" + big, None, {}, 414),
            ("GET", "/api/lines", None, {"X-Big": "y" * 9000}, 431),
            ("GET", "/api/lines", None, {"X-%d" % i: "y" for i in range(120)}, 400),
            ("POST", "/api/lines/2", "{" + " " * 5000 + "}", {}, 413),
        ]
        for method, path, body, headers, expected in cases:
            with self.subTest(method=method, path=path[:40], status=expected):
                before = self.p.trace_lines()
                status, h, data = self.p.request(method, path,
                                                 json.dumps(body) if isinstance(body, (dict, list)) else body,
                                                 headers)
                self.assertEqual(status, expected, data)
                self.assertEqual(h["content-type"], "application/json")
                self.assertTrue(json.loads(data)["error"])
                if expected == 405:
                    self.assertIn("allow", h)
                self.assertEqual(self.p.trace_lines(), before)  # nothing switched

    def test_a_request_past_the_guards_bound_is_refused_and_closed(self):
        with socket.create_connection(("127.0.0.1", self.p.port)) as s:
            s.sendall(b"POST /api/lines/2 HTTP/1.1\r\nHost: %s\r\nContent-Length: 40000\r\n\r\n"
                      % self.p.host().encode() + b"{" + b" " * 30000)
            s.settimeout(5)
            answer = b""
            while chunk := s.recv(4096):
                answer += chunk
        self.assertTrue(answer.startswith(b"HTTP/1.1 413 "), answer[:80])

    def test_a_slow_client_is_closed(self):
        # one that stops in its head, and one that keeps sending a header line
        # a second: the time to a whole request is bounded for both
        quiet = socket.create_connection(("127.0.0.1", self.p.port))
        trickle = socket.create_connection(("127.0.0.1", self.p.port))
        try:
            quiet.sendall(b"GET /api/lines HTTP/1.1\r\nHost: ")
            trickle.sendall(b"GET /api/lines HTTP/1.1\r\n")
            start = time.monotonic()
            answers = {}
            for n in range(60):  # 12 s at most
                for name, s in (("quiet", quiet), ("trickle", trickle)):
                    s.setblocking(False)
                    try:
                        answers.setdefault(name, s.recv(4096))
                    except BlockingIOError:
                        pass
                if len(answers) == 2:
                    break
                if n % 5 == 0 and "trickle" not in answers:
                    trickle.sendall(b"X-Line-%d: 1\r\n" % n)
                time.sleep(0.2)
            waited = time.monotonic() - start
        finally:
            quiet.close()
            trickle.close()
        for name in ("quiet", "trickle"):
            self.assertTrue(answers.get(name, b"").startswith(b"HTTP/1.1 408 "), answers)
        self.assertLess(waited, 11)
        self.assertEqual(self.p.json("GET", "/api/lines")[0], 200)  # the server goes on

    def test_connections_are_bounded(self):
        # 256 in all, 32 from each of eight addresses (the bound per address)
        held = []
        try:
            for n in range(256):
                held.append(socket.create_connection(
                    ("127.0.0.1", self.p.port), source_address=("127.0.1.%d" % (1 + n // 32), 0)))
            extra = socket.create_connection(("127.0.0.1", self.p.port),
                                             source_address=("127.0.1.9", 0))
            extra.settimeout(5)
            answer = extra.recv(4096)
            extra.close()
            self.assertTrue(answer.startswith(b"HTTP/1.1 503 "), answer[:80])
            self.assertNotIn(b"127.0.1.9", answer)  # the bound of all, not of its address
            for s in held:  # accepted before it, and taken
                s.setblocking(False)
                self.assertRaises(BlockingIOError, s.recv, 1)
        finally:
            for s in held:
                s.close()
        self.assertTrue(wait_for(lambda: self.p.json("GET", "/api/lines")[0] == 200, 5))

    def test_the_event_stream_tells_changes_and_presses(self):
        self.settle_off(5)
        stream = EventStream(self.p)
        try:
            self.assertEqual(stream.status, 200)
            self.assertTrue(stream.type.startswith("text/event-stream"))
            # it starts with every line's present state
            self.assertEqual(stream.next("state", lambda d: d["line"] == 7)["state"], "OFF")
            self.p.json("POST", "/api/lines/5", {"state": "ON"})
            d = stream.next("state", lambda d: d["line"] == 5)
            self.assertEqual((d["id"], d["value"], d["state"]), ("switch-d5", True, "ON"))
            self.p.press("KD9E")
            self.assertEqual(stream.next("code")["code"], "KD9E")
        finally:
            stream.close()
            self.p.json("POST", "/api/lines/5", {"state": "OFF"})

    def test_a_named_code_comes_with_its_name(self):
        """kanali.ini's [names]: the code event says the name; a code without
        one comes as it always did."""
        stream = EventStream(self.p)
        try:
            self.p.press("KD8E")
            self.assertEqual(stream.next("code"),
                             {"code": "KD8E", "encoding": "utf-8", "name": "Play ▶"})
            self.p.press("KD9E")
            self.assertEqual(stream.next("code"), {"code": "KD9E", "encoding": "utf-8"})
        finally:
            stream.close()


class EspHomeEvents(unittest.TestCase):
    """/events as ESPHome's web server sends it, /api/events as before."""

    def test_events_carry_name_id_and_espHomes_ping(self):
        p = Program(kanali=KANALI)
        own, esphome = EventStream(p), EventStream(p, path="/events")
        try:
            ping = esphome.next("ping")
            self.assertEqual({k: ping[k] for k in ("comment", "lang", "log", "ota")},
                             {"comment": "", "lang": "en", "log": False, "ota": False})
            self.assertIsInstance(ping["uptime"], int)
            self.assertEqual(ping["title"], socket.gethostname())
            first = esphome.next("state", lambda d: d["id"] == "switch-d3")
            self.assertEqual(first["name_id"], "switch/Garažna vrata")
            # every state event is a line's, as before (a pulse line's button is not told)
            self.assertEqual(esphome.next("state")["id"], "switch-d4")
            self.assertEqual(set(own.next("state", lambda d: d["line"] == 7)),
                             {"id", "learning", "line", "mode", "name", "named", "state", "value"})
            p.request("POST", "/switch/Lampa%20%3Cb%3E%26amp%3B/turn_on")
            changed = esphome.next("state", lambda d: d.get("line") == 1)
            self.assertEqual((changed["name_id"], changed["state"], changed["value"]),
                             ("switch/Lampa <b>&amp;", "ON", True))
            self.assertNotIn("name_id", own.next("state", lambda d: d["line"] == 1))
        finally:
            own.close()
            esphome.close()
            p.stop()


class WithToken(unittest.TestCase):
    """A program of the class's own whose listener asks for TOKEN."""

    TOKEN = ""

    @classmethod
    def setUpClass(cls):
        cls.p = Program(token=cls.TOKEN)

    @classmethod
    def tearDownClass(cls):
        cls.p.stop()


class Protocol(WithToken):
    """How requests and answers travel on a connection (raw bytes)."""

    TOKEN = "protokol-kljuc-0123456789"

    def ask(self, method, path, version="HTTP/1.1", token=None, extra=b""):
        return b"%s %s %s\r\nHost: %s\r\nAuthorization: Bearer %s\r\n%s\r\n" % (
            method.encode(), path.encode(), version.encode(), self.p.host().encode(),
            (token or self.TOKEN).encode(), extra)

    def test_a_connection_that_asks_to_end_is_closed_after_its_answer(self):
        cases = [  # (version, Connection header, closed after the answer, before the request)
            ("HTTP/1.1", b"", False, b""),
            ("HTTP/1.1", b"Connection: close\r\n", True, b""),
            ("HTTP/1.1", b"Connection: Keep-Alive, Close\r\n", True, b""),
            ("HTTP/1.0", b"", True, b""),
            ("HTTP/1.0", b"Connection: keep-alive\r\n", True, b""),  # HTTP/1.0's is not kept
            ("HTTP/1.0", b"", True, b"\r\n"),  # a blank line before a request is skipped
        ]
        for version, connection, closed, before in cases:
            with self.subTest(version=version, connection=connection, before=before):
                # a second request behind: answered only where the first kept it open
                data = before + self.ask("GET", "/switch/d1", version, extra=connection) + \
                    self.ask("GET", "/switch/d2")
                answers, ended = raw_exchange(self.p.port, data, [False, False])
                self.assertEqual(answers[0][0], 200)
                self.assertEqual(answers[0][1].get("connection") == "close", closed)
                self.assertEqual(answers[1] is None, closed)
                if not closed:
                    self.assertEqual(json.loads(answers[1][2])["id"], "switch-d2")
                self.assertEqual(ended, closed)

    def test_pipelined_answers_keep_the_order_of_their_requests(self):
        data = (self.ask("GET", "/switch/d1") + self.ask("GET", "/switch/d2", token="krivi-kljuc") +
                self.ask("GET", "/switch/d3") + self.ask("GET", "/switch/d4", token="krivi-kljuc") +
                self.ask("GET", "/switch/d5"))
        answers, _ = raw_exchange(self.p.port, data, [False] * 5)
        self.assertEqual([a[0] for a in answers], [200, 401, 200, 401, 200])
        self.assertEqual([json.loads(a[2]).get("id") for a in answers],
                         ["switch-d1", None, "switch-d3", None, "switch-d5"])

    def test_head_is_answered_as_get_without_the_body(self):
        for path in ("/", "/api/lines", "/switch/d1", "/page.css", "/nema"):
            with self.subTest(path=path):
                data = self.ask("HEAD", path) + self.ask("GET", path)
                (head, get), _ = raw_exchange(self.p.port, data, [True, False])
                self.assertEqual(head[0], get[0])
                self.assertNotIn("allow", head[1])
                for name in ("content-type", "content-length", "content-security-policy"):
                    self.assertEqual(head[1][name], get[1][name], name)
                self.assertEqual(int(get[1]["content-length"]), len(get[2]))
        # a stream's head, and no stream: the answer ends there
        (head,), closed = raw_exchange(self.p.port, self.ask("HEAD", "/api/events"), [True])
        self.assertEqual(head[0], 200)
        self.assertTrue(head[1]["content-type"].startswith("text/event-stream"))
        self.assertTrue(closed)

    def test_a_body_framed_two_ways_is_refused_and_what_follows_is_not_read(self):
        before = self.p.trace_lines()
        smuggled = self.ask("POST", "/switch/d2/turn_on", extra=b"Content-Length: 0\r\n")
        cases = [  # the framing headers
            b"Content-Length: %d\r\nTransfer-Encoding: chunked\r\n",
            b"Transfer-Encoding: chunked\r\nContent-Length: %d\r\n",
            b"Content-Length: %d\r\nContent-Length: 5\r\n",
        ]
        for framing in cases:
            with self.subTest(framing=framing):
                body = b"0\r\n\r\n" + smuggled
                data = self.ask("POST", "/api/lines/2", extra=framing % len(body)) + body
                answers, closed = raw_exchange(self.p.port, data, [False, False])
                self.assertEqual(answers[0][0], 400)
                self.assertIn("Content-Length", json.loads(answers[0][2])["error"])
                self.assertIsNone(answers[1])
                self.assertTrue(closed)
        self.assertEqual(self.p.trace_lines(), before)  # nothing switched


class Learning(unittest.TestCase):
    def setUp(self):
        self.p = Program()

    def tearDown(self):
        self.p.stop()

    def test_the_next_code_becomes_the_lines_code_and_is_kept(self):
        stream = EventStream(self.p)
        try:
            status, body = self.p.json("POST", "/api/lines/2/learn")
            self.assertEqual((status, body["state"]), (202, "waiting"))
            self.assertEqual(self.p.json("GET", "/api/lines/2/learn")[1]["state"], "waiting")
            self.assertTrue(self.p.json("GET", "/api/lines/2")[1]["learning"])
            # one learner at a time
            status, body = self.p.json("POST", "/api/lines/4/learn")
            self.assertEqual(status, 409)
            self.assertIn("D2", body["error"])
            self.p.press("Z\"9\\\xe9")
            d = stream.next("learn", lambda d: d["state"] == "learned")
            self.assertEqual((d["line"], d["code"], d["stored"]), (2, "Z\"9\\\xe9", True))
        finally:
            stream.close()
        self.assertEqual(self.p.code_file(), code_line(2, "Z\"9\\\xe9"))
        self.assertEqual(self.p.json("GET", "/api/lines/2/learn")[1]["state"], "learned")
        # learning switched nothing; the code switches D2 now
        self.assertEqual(self.p.trace_lines(), ["PortOut 888 0"])
        self.p.press("Z\"9\\\xe9")
        self.assertTrue(wait_for(lambda: self.p.trace_lines()[-1:] == ["SetPortBit 888 2"]))

    def test_a_code_comes_back_as_text_when_it_is_utf8(self):
        cases = [  # (bytes the receiver sends, code shown, encoding)
            ("KEY_č daljinski".encode(), "KEY_č daljinski", "utf-8"),
            (b"K\xe9", "K\xe9", "latin-1"),  # no UTF-8: a character per byte
        ]
        stream = EventStream(self.p)
        try:
            for k, (sent, shown, encoding) in enumerate(cases):
                with self.subTest(shown=shown):
                    self.assertEqual(self.p.json("POST", "/api/lines/%d/learn" % k)[0], 202)
                    self.p.press(sent.decode("latin-1"))
                    code = stream.next("code")
                    self.assertEqual((code["code"], code["encoding"]), (shown, encoding))
                    learned = stream.next("learn", lambda d: d["state"] == "learned")
                    self.assertEqual((learned["code"], learned["encoding"]), (shown, encoding))
                    answer = self.p.json("GET", "/api/lines/%d/learn" % k)[1]
                    self.assertEqual((answer["code"], answer["encoding"]), (shown, encoding))
        finally:
            stream.close()

    def test_a_wait_is_cancelled(self):
        stream = EventStream(self.p)
        try:
            self.assertEqual(self.p.json("POST", "/api/lines/6/learn")[0], 202)
            status, body = self.p.json("DELETE", "/api/lines/6/learn")
            self.assertEqual(status, 200)
            self.assertEqual(stream.next("learn", lambda d: d["state"] != "waiting")["state"],
                             "cancelled")
        finally:
            stream.close()
        self.assertEqual(self.p.json("GET", "/api/lines/6/learn")[1]["state"], "cancelled")
        self.p.press("KD6E")  # reception matches again, and nothing was learned
        time.sleep(0.4)
        self.assertEqual(self.p.code_file(), "")


class Broker:
    """A mosquitto of the test's own on 127.0.0.1, stopped by its pid."""

    def __init__(self, folder):
        self.port = free_port()
        conf = os.path.join(folder, "mosquitto.conf")
        with open(conf, "w") as f:
            f.write("listener %d 127.0.0.1\nallow_anonymous true\n" % self.port)
        self.process = subprocess.Popen(["mosquitto", "-c", conf], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        assert wait_for(self.listening, 5), "mosquitto did not start"

    def listening(self):
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=0.2):
                return True
        except OSError:
            return False

    def publish(self, topic, payload):
        subprocess.run(["mosquitto_pub", "-h", "127.0.0.1", "-p", str(self.port), "-t", topic,
                        "-m", payload], check=True, timeout=5)

    def subscribe(self, topic):
        """A mosquitto_sub on `topic`, once subscribed: it takes the program's
        retained status first, so the broker holds the subscription."""
        sub = subprocess.Popen(["mosquitto_sub", "-h", "127.0.0.1", "-p", str(self.port), "-W",
                                "20", "-t", "web-test/status", "-t", topic],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        assert sub.stdout.readline().strip() == "online", "no retained status"
        return sub

    def next_payload(self, sub):
        return sub.stdout.readline()

    def stop(self):
        self.process.terminate()
        self.process.wait(5)


class Outputs(unittest.TestCase):
    """The outputs' health in the status: failed while the relay board is away,
    working again with the first write that reaches it."""

    def test_a_relay_board_away_then_back(self):
        import tempfile
        import tty
        with tempfile.TemporaryDirectory() as d:
            link = os.path.join(d, "relays")
            os.symlink("/dev/irlpt-no-board", link)
            p = Program(outputs=["--relay-board", link])
            master, slave = os.openpty()
            events = None
            try:
                def outputs():
                    return p.json("GET", "/api/status")[1]["outputs"]
                self.assertTrue(wait_for(lambda: not outputs()["ok"]), outputs())
                self.assertEqual(outputs()["device"], link)
                events = EventStream(p)
                events.next("status", lambda s: not s["outputs"]["ok"])
                # the board is plugged in: the next switch reaches it
                tty.setraw(slave)
                os.remove(link)
                os.symlink(os.ttyname(slave), link)
                self.assertEqual(p.json("POST", "/api/lines/2", {"state": "ON"})[0], 200)
                self.assertTrue(events.next("status", lambda s: s["outputs"]["ok"]))
                self.assertEqual(outputs(), {"device": link, "ok": True, "text": "u redu"})
                os.set_blocking(master, False)
                self.assertTrue(wait_for(lambda: bytes.fromhex("a00301a4") in os.read(master, 4096)))
                self.assertEqual(len([m for m in p.messages() if "nije priključena" in m]), 1,
                                 p.err())
            finally:
                if events:
                    events.close()
                p.stop()
                os.close(master)
                os.close(slave)


class ReceiverStatus(unittest.TestCase):
    """The receiver's health in the status follows its loss as it happens: the
    engine tells it, nobody looks at the receiver on a timer."""

    def test_a_pty_hang_up_is_a_status_event_and_the_status_says_lost(self):
        p = Program()
        events = None
        try:
            events = EventStream(p)
            self.assertTrue(events.next("status")["receiver"]["ok"])
            os.close(p.master)  # the device vanishes: the pty hangs up
            p.master = os.open(os.devnull, os.O_RDONLY)  # for stop() to close
            lost = events.next("status", lambda s: not s["receiver"]["ok"], 3)
            self.assertTrue(lost["receiver"]["text"].startswith("izgubljen"), lost)
            self.assertEqual(p.json("GET", "/api/status")[1]["receiver"], lost["receiver"])
        finally:
            if events:
                events.close()
            p.stop()


    def test_lircd_has_a_status_of_its_own_only_with_lirc(self):
        p = Program()
        try:
            self.assertNotIn("lircd", p.json("GET", "/api/status")[1])
            self.assertNotIn(b'id="lircd"', p.request("GET", "/")[2])
        finally:
            p.stop()
        with tempfile.TemporaryDirectory() as d:
            socket_path = os.path.join(d, "lircd")  # no lircd behind it
            p = Program(receiver=["--lirc", socket_path])
            try:
                status = p.json("GET", "/api/status")[1]
                self.assertEqual(status["lircd"],
                                 {"device": socket_path, "ok": False, "text": "nije spojen"})
                self.assertFalse(status["receiver"]["ok"])
                self.assertIn(b'<div id="lircd" class="device bad">', p.request("GET", "/")[2])
            finally:
                p.stop()


class LearnersOfOtherFaces(unittest.TestCase):
    """The web face and MQTT share the engine's one learner."""

    def test_a_closed_receiver_refuses_at_once(self):
        import tempfile
        with tempfile.TemporaryDirectory() as d:
            # lircd's socket with no lircd behind it: the receiver delivers nothing
            p = Program(receiver=["--lirc", os.path.join(d, "lircd")])
            try:
                status, body = p.json("POST", "/api/lines/3/learn")
                self.assertEqual(status, 409)
                self.assertIn("prijemnik je zatvoren", body["error"])
                self.assertFalse(p.json("GET", "/api/lines")[1]["receiver"]["ok"])
                self.assertEqual(p.json("GET", "/api/lines/3/learn")[1]["state"], "none")
            finally:
                p.stop()

    @contextlib.contextmanager
    def connected_to_a_broker(self):
        """A mosquitto of the test's own, the program connected to it, and an
        event stream of the page."""
        with tempfile.TemporaryDirectory() as d:
            broker = Broker(d)
            p = Program(extra=["--mqtt", "mqtt://127.0.0.1:%d" % broker.port,
                               "--mqtt-topic", "web-test", "--mqtt-discovery", "none"])
            stream = EventStream(p)
            try:
                self.assertTrue(wait_for(
                    lambda: (p.json("GET", "/api/lines")[1]["broker"] or {}).get("ok"), 5))
                yield broker, p, stream
            finally:
                stream.close()
                p.stop()
                broker.stop()

    def test_a_learn_over_mqtt_holds_the_learner(self):
        with self.connected_to_a_broker() as (broker, p, stream):
            self.assertEqual(p.json("POST", "/api/lines/2/learn")[0], 202)
            # MQTT asks later: the learner gives the page's wait up for it
            broker.publish("web-test/D5/learn", "1")
            d2 = stream.next("learn", lambda d: d["line"] == 2 and d["state"] != "waiting")
            self.assertEqual(d2["state"], "replaced")
            self.assertTrue(wait_for(lambda: p.json("GET", "/api/lines/5")[1]["learning"]))
            # ... and the page may not learn meanwhile (it may cancel: see below)
            status, body = p.json("POST", "/api/lines/4/learn")
            self.assertEqual(status, 409)
            self.assertIn("MQTT", body["error"])
            # every face hears the result
            p.press("M5Q")
            d5 = stream.next("learn", lambda d: d["state"] == "learned")
            self.assertEqual((d5["line"], d5["code"]), (5, "M5Q"))
            self.assertEqual(p.code_file(), code_line(5, "M5Q"))

    def test_any_face_cancels_any_learn(self):
        with self.connected_to_a_broker() as (broker, p, stream):
            results = broker.subscribe("web-test/D5/learned")
            try:
                # the page sees a learn MQTT asked, and cancels it: MQTT hears its end
                broker.publish("web-test/D5/learn", "1")
                stream.next("learn", lambda d: d["line"] == 5 and d["state"] == "waiting")
                self.assertTrue(p.json("GET", "/api/lines/5")[1]["learning"])
                status, body = p.json("DELETE", "/api/lines/5/learn")
                self.assertEqual((status, body["state"]), (200, "cancelled"))
                d5 = stream.next("learn", lambda d: d["line"] == 5 and d["state"] != "waiting")
                self.assertEqual(d5["state"], "cancelled")
                published = json.loads(broker.next_payload(results))
                self.assertEqual((published["event_type"], published["learned"]),
                                 ("cancelled", False))
                self.assertEqual(published["message"], d5["text"])
            finally:
                results.kill()
                results.wait(5)
            # MQTT cancels the page's learn: the page hears its end
            self.assertEqual(p.json("POST", "/api/lines/6/learn")[0], 202)
            broker.publish("web-test/D6/learn", "CANCEL")
            d6 = stream.next("learn", lambda d: d["line"] == 6 and d["state"] != "waiting")
            self.assertEqual(d6["state"], "cancelled")
            self.assertEqual(p.json("GET", "/api/lines/6/learn")[1]["state"], "cancelled")
            p.press("KD6E")  # reception matches again, and nothing was learned
            time.sleep(0.4)
            self.assertEqual(p.code_file(), "")


class BrokerStatus(unittest.TestCase):
    def test_a_stream_opened_just_after_the_broker_came_hears_it_go(self):
        import tempfile
        with tempfile.TemporaryDirectory() as d:
            broker = Broker(d)
            p = Program(extra=["--mqtt", "mqtt://127.0.0.1:%d" % broker.port,
                               "--mqtt-topic", "web-test", "--mqtt-discovery", "none"])
            try:
                # at once, before the once-a-second look at the broker
                self.assertTrue(wait_for(
                    lambda: (p.json("GET", "/api/lines")[1]["broker"] or {}).get("ok"), 5))
                stream = EventStream(p)
                self.assertTrue(stream.next("status")["broker"]["ok"])
                broker.stop()
                gone = stream.next("status", lambda d: not d["broker"]["ok"], 4)
                self.assertEqual(gone["broker"]["text"], "nije spojen")
                stream.close()
            finally:
                p.stop()
                if broker.process.poll() is None:
                    broker.stop()


class Access(unittest.TestCase):
    """Loopback without a token: programs need nothing, other sites nothing get."""

    @classmethod
    def setUpClass(cls):
        cls.p = Program()

    @classmethod
    def tearDownClass(cls):
        cls.p.stop()

    def test_host_and_origin_rules(self):
        host = self.p.host()
        cases = [  # (method, path, headers, status)
            ("GET", "/api/lines", {"Host": "evil.example:%d" % self.p.port}, 421),
            ("GET", "/", {"Host": "evil.example"}, 421),
            ("POST", "/switch/d1/toggle", {"Host": "attacker.test:%d" % self.p.port}, 421),
            ("GET", "/api/lines", {"Host": "localhost:%d" % self.p.port}, 200),
            ("POST", "/switch/d1/toggle", {"Origin": "http://evil.example"}, 403),
            ("POST", "/switch/d1/toggle", {"Origin": "null"}, 403),
            ("POST", "/switch/d1/toggle", {"Origin": "http://" + host, "Sec-Fetch-Site": "cross-site"}, 403),
            ("DELETE", "/api/lines/1/learn", {"Origin": "http://evil.example"}, 403),
            ("POST", "/switch/d1/toggle", {"Origin": "http://" + host}, 200),
            # the page behind a TLS proxy that passes the Host on
            ("POST", "/switch/d1/toggle", {"Origin": "https://" + host}, 200),
            ("POST", "/switch/d1/toggle", {"Origin": "https://evil.example"}, 403),
            ("POST", "/switch/d1/toggle", {}, 200),  # a program sends no Origin
            # Past 100 header fields Qt HttpServer drops them all: the Host
            # and the Origin must not go unchecked.
            ("POST", "/switch/d1/toggle", {**{"X-%d" % i: "v" for i in range(120)},
                                           "Host": "evil.example:%d" % self.p.port,
                                           "Origin": "http://evil.example"}, 400),
        ]
        for method, path, headers, expected in cases:
            with self.subTest(method=method, headers=headers):
                before = len(self.p.trace_lines())
                status, _, data = self.p.request(method, path, None, headers)
                self.assertEqual(status, expected, data)
                self.assertEqual(len(self.p.trace_lines()) > before, expected == 200 and method == "POST")

    def test_a_listener_on_another_loopback_address_takes_its_own_name(self):
        import http.client
        port = free_port()
        p = Program(http=False, extra=["--http", "127.0.0.2:%d" % port])
        try:
            def ask(host):
                c = http.client.HTTPConnection("127.0.0.2", port, timeout=5)
                try:
                    c.request("POST", "/switch/d6/toggle", headers={
                        "Host": host, "Origin": "http://" + host})
                    return c.getresponse().status
                finally:
                    c.close()
            self.assertTrue(wait_for(lambda: self._answers(ask, "127.0.0.2:%d" % port), 5), p.err())
            cases = [  # (Host and Origin, status)
                ("127.0.0.2:%d" % port, 200),
                ("localhost:%d" % port, 200),
                ("127.0.0.3:%d" % port, 421),
                ("evil.example:%d" % port, 421),
            ]
            for host, expected in cases:
                with self.subTest(host=host):
                    self.assertEqual(ask(host), expected)
        finally:
            p.stop()

    @staticmethod
    def _answers(ask, host):
        try:
            return ask(host) == 200
        except OSError:
            return False

    def test_the_page_reads_without_javascript(self):
        self.p.json("POST", "/api/lines/0", {"state": "ON"})
        status, h, page = self.p.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertTrue(h["content-type"].startswith("text/html"))
        self.assertIn("script-src 'self'", h["content-security-policy"])
        html = page.decode("utf-8")
        self.assertIn('id="d0" data-line="0"', html)
        self.assertRegex(html, r'class="line on" id="d0"')
        self.assertRegex(html, r'class="line off" id="d7"')
        self.assertIn("uključena", html)
        self.assertNotIn("http://", html.replace("http://" + self.p.host(), ""))  # nothing from outside
        for asset in ("/page.js", "/page.css", "/favicon.svg"):
            self.assertEqual(self.p.request("GET", asset)[0], 200, asset)
        self.p.json("POST", "/api/lines/0", {"state": "OFF"})


class Token(WithToken):
    TOKEN = "tajni-kljuc-0123456789"

    def test_the_api_takes_a_bearer_token(self):
        cases = [  # (headers, status, delayed)
            ({}, 401, False),
            ({"Authorization": "Bearer " + self.TOKEN}, 200, False),
            ({"Authorization": "bearer " + self.TOKEN}, 200, False),  # the scheme has no case
            ({"Authorization": "Bearer " + self.TOKEN[:-1]}, 401, True),
            ({"Authorization": "Bearer " + self.TOKEN + "x"}, 401, True),
            ({"Authorization": "Basic " + self.TOKEN}, 401, True),
        ]
        for headers, expected, delayed in cases:
            with self.subTest(headers=headers):
                start = time.monotonic()
                status, h, data = self.p.request("GET", "/api/lines", None, headers)
                took = time.monotonic() - start
                self.assertEqual(status, expected, data)
                if expected == 401:
                    self.assertIn("www-authenticate", h)
                self.assertEqual(took >= 0.9, delayed, took)
        status, _, _ = self.p.request("POST", "/switch/d2/turn_on", None,
                                      {"Authorization": "Bearer " + self.TOKEN})
        self.assertEqual(status, 200)
        self.assertEqual(self.p.trace_lines()[-1], "SetPortBit 888 2")
        # wrong tokens are said once a minute at most, never with the token
        wrong = [m for m in self.p.messages() if "pogrešan pristupni ključ" in m]
        self.assertEqual(len(wrong), 1, wrong)
        self.assertNotIn(self.TOKEN[:-1], self.p.err())

    def test_the_page_logs_in_and_keeps_a_strict_cookie(self):
        status, _, page = self.p.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertIn(b'name="token"', page)  # the login form, nothing of the lines
        self.assertNotIn(b'data-line', page)
        form = {"Content-Type": "application/x-www-form-urlencoded"}
        status, _, _ = self.p.request("POST", "/login", "token=nije-to-taj-kljuc-0000", form)
        self.assertEqual(status, 401)
        status, h, _ = self.p.request("POST", "/login", "token=" + self.TOKEN, form)
        self.assertEqual(status, 303)
        cookie = h["set-cookie"]
        self.assertIn("HttpOnly", cookie)
        self.assertIn("SameSite=Strict", cookie)
        self.assertNotIn(self.TOKEN, cookie)
        session = {"Cookie": cookie.split(";")[0]}
        status, _, page = self.p.request("GET", "/", None, session)
        self.assertIn(b'data-line="0"', page)
        self.assertEqual(self.p.request("POST", "/switch/d6/toggle", None,
                                        dict(session, Origin="http://evil.example"))[0], 403)
        self.assertEqual(self.p.request("POST", "/switch/d6/toggle", None,
                                        dict(session, Origin="http://" + self.p.host()))[0], 200)
        status, h, _ = self.p.request("POST", "/logout", None, session)
        self.assertEqual(status, 303)
        self.assertEqual(self.p.request("GET", "/api/lines", None, session)[0], 401)

    def login(self):
        status, h, _ = self.p.request("POST", "/login", "token=" + self.TOKEN,
                                      {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(status, 303)
        return {"Cookie": h["set-cookie"].split(";")[0]}

    def test_logging_out_ends_the_sessions_event_streams(self):
        leaving, staying = self.login(), self.login()
        streams = {"leaving": EventStream(self.p, leaving), "staying": EventStream(self.p, staying),
                   "token": EventStream(self.p, {"Authorization": "Bearer " + self.TOKEN})}
        try:
            for stream in streams.values():
                self.assertEqual(stream.status, 200)
                stream.next("status")
            self.assertEqual(self.p.request("POST", "/logout", None, leaving)[0], 303)
            self.p.request("POST", "/switch/d5/toggle", None,
                           {"Authorization": "Bearer " + self.TOKEN})
            for name, stream in streams.items():
                with self.subTest(stream=name):
                    if name == "leaving":  # ended: nothing more comes
                        self.assertRaises(EOFError, stream.next_or_end, "state")
                    else:
                        self.assertEqual(stream.next("state", lambda d: d["line"] == 5)["line"], 5)
        finally:
            for stream in streams.values():
                stream.close()
            self.p.request("POST", "/switch/d5/turn_off", None,
                           {"Authorization": "Bearer " + self.TOKEN})

    def test_slow_clients_of_one_address_leave_room_for_the_others(self):
        # 300 clients at 127.0.0.2 that send a header line a second and never
        # end their request, reconnecting when closed; a browser at 127.0.0.1.
        def attacker():
            s = socket.create_connection(("127.0.0.1", self.p.port), timeout=5,
                                         source_address=("127.0.0.2", 0))
            s.sendall(b"GET / HTTP/1.1\r\n")
            return s

        def refusal(s):
            """The 503 a connection was answered with at once, or None."""
            s.setblocking(False)
            try:
                return s.recv(4096) or None
            except BlockingIOError:
                return None
            finally:
                s.settimeout(5)

        attackers = [attacker() for _ in range(300)]
        try:
            time.sleep(0.5)
            refused = [a for a in (refusal(s) for s in attackers) if a]
            self.assertGreaterEqual(len(refused), 300 - 32)
            self.assertTrue(refused[0].startswith(b"HTTP/1.1 503 "), refused[0][:80])
            self.assertIn(b"127.0.0.2", refused[0])
            for round_ in range(3):
                status, _, page = self.p.request("GET", "/")
                self.assertEqual(status, 200)
                self.assertIn(b'name="token"', page)
                for i, s in enumerate(attackers):
                    try:
                        s.sendall(b"X-Line-%d: %d\r\n" % (round_, i))
                    except OSError:  # closed by the server: again
                        s.close()
                        attackers[i] = attacker()
                time.sleep(1)
        finally:
            for s in attackers:
                s.close()


class DeviceNames(unittest.TestCase):
    """The devices' status (/api/status, the page's "Devices") in the program's
    language: the output device's name and every text."""

    def test_the_output_device_is_named_in_the_programs_language(self):
        croatian = re.compile(r"[čćžšđČĆŽŠĐ]|\b(na|nije|ne|bez|porta|paralelni|adresi)\b")
        cases = [  # (--language, the outputs' options, the device's name)
            ("hr", None, "bez porta (sim)"),
            ("en", None, "no port (sim)"),
            ("hr", [], "paralelni port 0x378"),
            ("en", [], "parallel port 0x378"),  # found or not, by its address
        ]
        for language, outputs, name in cases:
            with self.subTest(language=language, name=name):
                p = Program(extra=["--language", language], outputs=outputs)
                try:
                    status, body = p.json("GET", "/api/status")
                    self.assertEqual(status, 200)
                    self.assertEqual(body["outputs"]["device"], name)
                    if language == "en":
                        self.assertIsNone(croatian.search(json.dumps(body, ensure_ascii=False)),
                                          body)
                finally:
                    p.stop()


class Reload(unittest.TestCase):
    """SIGHUP: the token file and kanali.ini read again, the program goes on."""

    OLD = "stari-kljuc-0123456789"
    NEW = "novi-kljuc-9876543210"

    def reload(self, p):
        before = len(p.messages())
        p.process.send_signal(signal.SIGHUP)
        self.assertTrue(wait_for(lambda: len(p.messages()) > before), p.err())
        time.sleep(0.1)
        self.assertIsNone(p.process.poll(), "ended on SIGHUP")
        return p.messages()[before:]

    def status(self, p, token, path="/api/lines"):
        return p.request("GET", path, None, {"Authorization": "Bearer " + token})[0]

    def test_a_new_token_and_names_without_a_restart(self):
        p = Program(token=self.OLD, kanali="[D2]\nname=Lampa\n")
        try:
            form = {"Content-Type": "application/x-www-form-urlencoded"}
            status, h, _ = p.request("POST", "/login", "token=" + self.OLD, form)
            self.assertEqual(status, 303)
            session = {"Cookie": h["set-cookie"].split(";")[0]}
            streams = [EventStream(p, session),
                       EventStream(p, {"Authorization": "Bearer " + self.OLD})]
            for stream in streams:
                self.assertEqual(stream.status, 200)
                stream.next("status")
            with open(p.token_file, "w") as f:
                f.write(self.NEW + "\n")
            with open(os.path.join(p.dir, "kanali.ini"), "w") as f:
                f.write("[D2]\nname=Svjetlo\nmode=pulse\n")
            said = self.reload(p)
            self.assertEqual(len(said), 1, said)
            self.assertIn("pristupni ključ iz " + p.token_file + " (novi", said[0])
            self.assertIn("kanali.ini (promijenjeno: D2)", said[0])
            self.assertNotIn(self.NEW, p.err())
            self.assertNotIn(self.OLD, p.err())
            self.assertEqual(self.status(p, self.NEW), 200)
            self.assertEqual(self.status(p, self.OLD), 401)
            # a session opened with the old token (it may have leaked) is over,
            # and so is every stream opened with it
            self.assertEqual(p.request("GET", "/api/lines", None, session)[0], 401)
            p.request("POST", "/switch/d5/toggle", None, {"Authorization": "Bearer " + self.NEW})
            for stream in streams:
                self.assertRaises(EOFError, stream.next_or_end, "state")
                stream.close()
            line = p.json("GET", "/api/lines/2", None,
                          {"Authorization": "Bearer " + self.NEW})[1]
            self.assertEqual((line["name"], line["mode"]), ("Svjetlo", "pulse"))

            # a token file that went wrong keeps the token that works
            with open(p.token_file, "w") as f:
                f.write("kratak\n")
            said = self.reload(p)
            self.assertEqual(len(said), 1, said)
            self.assertIn("Nije ponovno učitano: opcija --http-token-file", said[0])
            self.assertIn("dosadašnji ključ", said[0])
            self.assertEqual(self.status(p, self.NEW), 200)
        finally:
            p.stop()
        self.assertEqual(p.process.returncode, 0)


class Options(unittest.TestCase):
    def run_irlpt(self, *args, token=None):
        folder = os.environ.get("TMPDIR", "/tmp")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        r = subprocess.run([BINARY, "--no-window", "--parallel", "sim", *args],
                           capture_output=True, timeout=10, env=env, stdin=subprocess.DEVNULL)
        return r.returncode, r.stderr.decode("utf-8")

    def test_mistakes_end_the_start_naming_the_option(self):
        import tempfile
        with tempfile.TemporaryDirectory() as d:
            short = os.path.join(d, "short")
            with open(short, "w") as f:
                f.write("kratak\n")
            good = os.path.join(d, "good")
            with open(good, "w") as f:
                f.write("a" * 20 + "\n")
            empty = os.path.join(d, "empty")
            open(empty, "w").close()
            fifo = os.path.join(d, "fifo")
            os.mkfifo(fifo)
            port = str(free_port())
            cases = [  # (args, words in the one line)
                (["--http", "abc"], "--http"),
                (["--http", "70000"], "--http"),
                (["--http", "::1:80"], "uglatim"),
                (["--http", "kuca.lan:8080"], "IP adresa"),
                (["--http", "0.0.0.0:" + port], "--http-token-file"),
                (["--http-token-file", good], "samo uz --http"),
                (["--http", port, "--http-token-file", d], "ne može se pročitati"),
                (["--http", port, "--http-token-file", "/dev/null"], "nije obična datoteka"),
                (["--http", port, "--http-token-file", empty], "je prazna"),
                (["--http", port, "--http-token-file", fifo], "u koju nitko ne piše"),
                (["--http", port, "--http-token-file", short], "16 do 256"),
                (["--http", port, "--http-token-file", os.path.join(d, "nema")], "ne postoji"),
            ]
            for args, words in cases:
                with self.subTest(args=args):
                    status, err = self.run_irlpt(*args)
                    self.assertEqual(status, 2, err)
                    self.assertEqual(len(err.strip().splitlines()), 1, err)
                    self.assertIn(words, err)

    def test_an_address_not_to_be_had_is_one_message_and_the_program_goes_on(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            cases = [  # (--http, token, words of the one message)
                ("127.0.0.1:%d" % port, None, "port je zauzet"),
                # not this machine's (TEST-NET-1): the bind fails, nothing is sent
                ("192.0.2.1:%d" % free_port(), "t" * 20, "ne pripada ovom računalu"),
            ]
            for address, token, words in cases:
                with self.subTest(address=address):
                    p = Program(http=False, token=token, extra=["--http", address])
                    try:
                        self.assertTrue(wait_for(lambda: any("ne može se otvoriti" in m
                                                             for m in p.messages()), 5), p.err())
                        # both may heal: tried again (at 1, 3 and 7 s), said once, no spin
                        cpu = cpu_seconds(p.process.pid)
                        time.sleep(3.5)
                        self.assertLess(cpu_seconds(p.process.pid) - cpu, 0.5)
                        http = [m for m in p.messages() if "HTTP" in m]
                        self.assertEqual(len(http), 1, http)
                        self.assertIn(words, http[0])
                        self.assertIn("pokušava ponovno", http[0])
                        self.assertNotRegex(http[0], r"\((The|Unknown) ")  # no system text in English
                        p.press("KD1E")
                        self.assertIsNone(p.process.poll())
                    finally:
                        p.stop()

    def test_a_port_in_use_is_taken_once_it_is_free(self):
        taken = socket.socket()
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        p = Program(http=False, extra=["--http", "127.0.0.1:%d" % port])
        try:
            self.assertTrue(wait_for(lambda: any("port je zauzet" in m for m in p.messages()), 5),
                            p.err())
            taken.close()
            self.assertTrue(wait_for(lambda: any("sada je otvorena" in m for m in p.messages()),
                                     10), p.err())
            c = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
            c.request("GET", "/api/lines")
            self.assertEqual(c.getresponse().status, 200)
            c.close()
            http_messages = [m for m in p.messages() if "HTTP" in m]
            self.assertEqual(len(http_messages), 2, http_messages)
        finally:
            taken.close()
            p.stop()

    def test_a_v4_mapped_address_is_the_address_it_maps_to(self):
        port = free_port()
        p = Program(http=False, extra=["--http", "[::ffff:127.0.0.1]:%d" % port])
        try:
            # a loopback listener on 127.0.0.1: no token, its Host rule
            self.assertTrue(wait_for(lambda: self._status(port, "127.0.0.1:%d" % port) == 200,
                                     5), p.err())
            self.assertEqual(self._status(port, "evil.example:%d" % port), 421)
            self.assertFalse([m for m in p.messages() if "HTTP" in m])
        finally:
            p.stop()
        status, err = self.run_irlpt("--http", "[::ffff:192.0.2.1]:%d" % port)
        self.assertEqual(status, 2, err)
        self.assertIn("192.0.2.1", err)
        self.assertIn("--http-token-file", err)

    @staticmethod
    def _status(port, host):
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
        try:
            c.request("GET", "/api/lines", headers={"Host": host})
            return c.getresponse().status
        except OSError:
            return None
        finally:
            c.close()

    def test_a_module_that_cannot_be_loaded_is_one_message_and_the_program_goes_on(self):
        import shutil
        import tempfile
        module = os.path.join(os.path.dirname(BINARY), "libirlpt-http.so")
        with open(module, "rb") as f:
            whole = f.read()
        cases = [  # (what lies where the module belongs, words of the message)
            (None, "nije pronađen"),
            (None, "The web page (--http) does not work: Module libirlpt-http.so was not found"),
            (whole[:4096], "krnja"),  # an install cut short: the loader would die of SIGBUS
            (b"\x7fELF" + b"\0" * 60, "nije modul"),
            (b"nije modul\n", "nije modul"),
            ("folder", "nije obična datoteka"),
        ]
        for content, words in cases:
            with self.subTest(words=words), tempfile.TemporaryDirectory() as d:
                exe = os.path.join(d, os.path.basename(BINARY))
                shutil.copy(BINARY, exe)
                if content == "folder":
                    os.mkdir(os.path.join(d, "libirlpt-http.so"))
                elif content is not None:
                    with open(os.path.join(d, "libirlpt-http.so"), "wb") as f:
                        f.write(content)
                english = words.startswith("The ")
                p = subprocess.Popen([exe, "--no-window", "--parallel", "sim", "--data-dir", d,
                                      "--http", str(free_port()),
                                      "--language", "en" if english else "hr"],
                                     stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
                try:
                    p.wait(1.5)
                except subprocess.TimeoutExpired:
                    p.terminate()
                err = p.communicate(timeout=5)[1].decode("utf-8")
                self.assertEqual(p.returncode, 0, err)  # ended by the signal, not by the module
                lines = [l for l in err.splitlines() if "--http" in l]
                self.assertEqual(len(lines), 1, err)
                self.assertIn("libirlpt-http.so", lines[0])
                self.assertIn(words, lines[0])
                self.assertTrue(lines[0].startswith(os.path.basename(BINARY) + ": "), lines[0])

    def test_without_http_no_socket_is_opened(self):
        p = Program(http=False)
        try:
            fds = os.listdir("/proc/%d/fd" % p.process.pid)
            links = [os.readlink("/proc/%d/fd/%s" % (p.process.pid, fd)) for fd in fds]
            self.assertFalse([l for l in links if l.startswith("socket:")], links)
        finally:
            p.stop()


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        os.environ["IRLPT_BINARY"] = sys.argv.pop(1)
    import rig
    rig.BINARY = os.environ["IRLPT_BINARY"]
    globals()["BINARY"] = rig.BINARY
    # --shard K/N: the K-th of N parts (every N-th test class, by name), so
    # that ctest runs the parts side by side; each class is in exactly one part
    if len(sys.argv) > 2 and sys.argv[1] == "--shard":
        k, n = (int(x) for x in sys.argv[2].split("/"))
        del sys.argv[1:3]
        classes = sorted(
            name for name, c in globals().items()
            if isinstance(c, type) and issubclass(c, unittest.TestCase)
            and unittest.defaultTestLoader.getTestCaseNames(c))
        sys.argv[1:1] = [c for i, c in enumerate(classes) if i % n == k - 1]
    unittest.main(verbosity=2)
