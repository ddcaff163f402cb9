# SPDX-License-Identifier: GPL-3.0-or-later
"""The ESPHome and Home Assistant shapes through clients not written here:
curl sending exactly what Home Assistant's RESTful switch sends (its default
POST of a plain ON/OFF body, no Content-Type, and its GET of the state
through is_on_template), and Chromium's own EventSource, fetch and
encodeURIComponent speaking ESPHome's REST of today on the page's origin
(/events, a switch and a button by name)."""

import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import rig  # noqa: E402
from rig import Program, wait_for  # noqa: E402

KANALI = ("[D1]\nname=Lampa u dnevnoj sobi\n[D3]\nname=Garažna vrata\nmode=pulse\npulse_ms=100\n"
          "[D5]\nname=Ulaz/izlaz\n")


class RestfulSwitch(unittest.TestCase):
    """Home Assistant's RESTful switch with its defaults (method post,
    body_on ON, body_off OFF), the token in its headers, and
    is_on_template '{{ value_json.state == "ON" }}'."""

    TOKEN = "rest-switch-kljuc-0123456789"

    @classmethod
    def setUpClass(cls):
        cls.p = Program(kanali=KANALI, token=cls.TOKEN)

    @classmethod
    def tearDownClass(cls):
        cls.p.stop()

    def curl(self, *args):
        """(status, body) of curl with the headers Home Assistant's client sends."""
        r = subprocess.run(["curl", "-sS", "-o", "-", "-w", "\n%{http_code}",
                            "-H", "Authorization: Bearer " + self.TOKEN,
                            "-H", "User-Agent: HomeAssistant/2026.1 httpx/0.28.1 Python/3.13",
                            "-H", "Accept-Encoding: gzip, deflate", *args],
                           capture_output=True, timeout=10, check=True)
        body, _, status = r.stdout.rpartition(b"\n")
        return int(status), body

    def turn(self, resource, body):
        # its POST: the body as bytes, no Content-Type (curl's own taken away)
        return self.curl("-X", "POST", "--data-binary", body, "-H", "Content-Type:", resource)

    def is_on(self, state_resource):
        status, body = self.curl(state_resource)
        self.assertEqual(status, 200)
        return json.loads(body)["state"] == "ON"  # is_on_template

    def test_the_switch_turns_a_line_on_and_off_and_reads_it(self):
        resource = "http://%s/api/lines/1" % self.p.host()
        for body, call, on in (("ON", "SetPortBit 888 1", True), ("OFF", "ClrPortBit 888 1", False)):
            with self.subTest(body=body):
                before = len(self.p.trace_lines())
                self.assertEqual(self.turn(resource, body)[0], 200)  # what HA takes as done
                self.assertEqual(self.p.trace_lines()[before:], [call])
                self.assertEqual(self.is_on(resource), on)
                # state_resource: the line by its name, ESPHome's shape
                self.assertEqual(self.is_on("http://%s/switch/Lampa%%20u%%20dnevnoj%%20sobi"
                                            % self.p.host()), on)

    def test_a_body_it_does_not_know_is_refused_with_the_reason(self):
        status, body = self.turn("http://%s/api/lines/1" % self.p.host(), "upali")
        self.assertEqual(status, 400)
        self.assertIn("ON, OFF ili TOGGLE", json.loads(body)["error"])


class EventSourceInChromium(unittest.TestCase):
    """ESPHome's REST of today as a browser speaks it from the page."""

    def setUp(self):
        from browser import Browser
        self.p = Program(kanali=KANALI)
        self.addCleanup(self.p.stop)
        self.b = Browser()
        self.addCleanup(self.b.close)
        self.b.open("http://%s/" % self.p.host())
        self.b.js("window.got = []; window.es = new EventSource('/events');"
                  "for (const t of ['ping', 'state']) es.addEventListener(t, e =>"
                  " got.push([t, JSON.parse(e.data)]));")

    def events(self, kind):
        return [data for t, data in self.b.js("got") if t == kind]

    def post(self, path_of_name):
        """fetch()'s POST to a path built with encodeURIComponent: (status, body)."""
        return self.b.js("fetch(%s, {method: 'POST'}).then(async r => [r.status, await r.text()])"
                         % path_of_name)

    def test_events_a_switch_and_a_button_by_name(self):
        self.assertTrue(self.b.wait(lambda: len(self.events("state")) >= 8), self.b.js("got"))
        ping = self.events("ping")[0]
        self.assertEqual((ping["ota"], ping["lang"]), (False, "en"))
        by_id = {d["id"]: d for d in self.events("state")}
        self.assertEqual(by_id["switch-d1"]["name_id"], "switch/Lampa u dnevnoj sobi")
        self.assertEqual(by_id["switch-d3"]["name_id"], "switch/Garažna vrata")

        before = len(self.p.trace_lines())
        self.assertEqual(self.post("'/switch/' + encodeURIComponent('Lampa u dnevnoj sobi')"
                                   " + '/turn_on'"), [200, ""])
        self.assertEqual(self.p.trace_lines()[before:], ["SetPortBit 888 1"])
        self.assertTrue(self.b.wait(lambda: any(
            d["id"] == "switch-d1" and d["state"] == "ON" for d in self.events("state"))))

        before = len(self.p.trace_lines())
        self.assertEqual(self.post("'/button/' + encodeURIComponent('Garažna vrata') + '/press'"),
                         [200, ""])
        self.assertTrue(wait_for(lambda: self.p.trace_lines()[before:] ==
                                 ["SetPortBit 888 3", "ClrPortBit 888 3"], 3),
                        self.p.trace_lines()[before:])
        # a '/' in a name, as encodeURIComponent sends it (%2F)
        self.assertEqual(self.b.js("fetch('/switch/' + encodeURIComponent('Ulaz/izlaz'))"
                                   ".then(r => r.json()).then(d => d.id)"), "switch-d5")
        # a line that is not a pulse line is no button
        self.assertEqual(self.post("'/button/' + encodeURIComponent('Lampa u dnevnoj sobi')"
                                   " + '/press'")[0], 404)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        os.environ["IRLPT_BINARY"] = sys.argv.pop(1)
    rig.BINARY = os.environ["IRLPT_BINARY"]
    unittest.main(verbosity=2)
