# SPDX-License-Identifier: GPL-3.0-or-later
"""The page in a real headless Chromium: a click switches the line (the port
trace shows it), a press on the remote shows on the page, a code is learned
from the page, and a token-protected page logs in."""

import os
import socket
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import rig  # noqa: E402
from browser import Browser  # noqa: E402
from rig import Program, code_line, wait_for  # noqa: E402


class Page(unittest.TestCase):
    def setUp(self):
        self.p = Program(kanali="[D2]\nname=Svjetlo\n[D3]\nname=Vrata\nmode=pulse\npulse_ms=300\n"
                               "[D5]\ncodes=KD5E\n[names]\nKD6E=Play\n")
        self.b = Browser()
        self.addCleanup(self.p.stop)
        self.addCleanup(self.b.close)
        self.b.open("http://%s/" % self.p.host(), width=390, height=844, mobile=True)
        self.assertTrue(self.b.wait(lambda: self.b.js("document.getElementById('live').textContent")
                                    == "uživo"), "the event stream did not open")

    def state_shown(self, k):
        return self.b.js("document.querySelector('#d%d .state').textContent" % k)

    def test_a_click_switches_the_line(self):
        self.assertEqual(self.b.js("document.querySelector('#d2 .name').textContent"), "Svjetlo")
        self.b.click("#d2 button[data-state=TOGGLE]")
        self.assertTrue(wait_for(lambda: self.p.trace_lines()[-1:] == ["SetPortBit 888 2"]),
                        self.p.trace_lines())
        self.assertTrue(self.b.wait(lambda: self.state_shown(2) == "uključena"))
        self.b.click("#d2 button[data-state=OFF]")
        self.assertTrue(wait_for(lambda: self.p.trace_lines()[-1:] == ["ClrPortBit 888 2"]))
        # a pulse line has one button, and it pulses
        self.assertEqual(self.b.js("document.querySelectorAll('#d3 button[data-state]').length"), 1)
        before = len(self.p.trace_lines())
        self.b.click("#d3 button[data-state=ON]")
        self.assertTrue(wait_for(lambda: self.p.trace_lines()[before:] ==
                                 ["SetPortBit 888 3", "ClrPortBit 888 3"], 3))

    def test_the_page_names_its_machine_its_device_and_each_line_once(self):
        self.assertEqual(self.b.js("document.title"), "irlpt – linije – " + socket.gethostname())
        where = self.b.js("document.getElementById('where').textContent")
        self.assertIn(socket.gethostname(), where)
        self.assertIn("simulirani port (--parallel sim)", where)
        # an unnamed line is "D0" once; a named one its label and its name
        self.assertEqual(self.b.js("document.querySelector('#d0 .head').textContent"), "D0isključena")
        self.assertEqual(self.b.js("document.querySelector('#d2 .head').textContent"),
                         "D2Svjetloisključena")

    def buttons_disabled(self):
        return self.b.js("[...document.querySelectorAll('#lines button')].map(b => b.disabled)")

    def test_a_lost_connection_greys_the_page_until_the_program_is_back(self):
        self.b.click("#d2 button[data-state=ON]")
        self.assertTrue(self.b.wait(lambda: self.state_shown(2) == "uključena"))
        self.p.process.terminate()
        self.p.process.wait(5)
        self.assertTrue(self.b.wait(lambda: self.b.js("document.body.classList.contains('lost')")))
        live = self.b.js("document.getElementById('live').textContent")
        self.assertRegex(live, r"^veza prekinuta od \d\d:\d\d:\d\d$")
        self.assertEqual(set(self.buttons_disabled()), {True})
        # the line that was on no longer looks on
        self.assertEqual(self.b.js("getComputedStyle(document.querySelector('#d2')).filter"),
                         "grayscale(1)")
        self.assertNotEqual(self.b.js("getComputedStyle(document.querySelector('#d2 .lamp'))"
                                      ".backgroundColor"), "rgb(224, 32, 32)")
        # the program is back on its port: the page is loaded again from it
        back = Program(kanali="[D2]\nname=Svjetlo\n", port=self.p.port)
        self.addCleanup(back.stop)
        self.assertTrue(self.b.wait(lambda: self.b.js("document.getElementById('live').textContent")
                                    == "uživo", 10))
        self.assertFalse(self.b.js("document.body.classList.contains('lost')"))
        self.assertEqual(set(self.buttons_disabled()), {False})
        self.assertEqual(self.state_shown(2), "isključena")  # the new program's state
        self.b.click("#d4 button[data-state=ON]")
        self.assertTrue(wait_for(lambda: back.trace_lines()[-1:] == ["SetPortBit 888 4"]))

    def test_a_remote_press_and_another_client_show_on_the_page(self):
        self.p.press("KD5E")
        self.assertTrue(wait_for(lambda: self.p.trace_lines()[-1:] == ["SetPortBit 888 5"]))
        self.assertTrue(self.b.wait(lambda: self.state_shown(5) == "uključena", 2))
        self.p.json("POST", "/api/lines/5", {"state": "OFF"})  # another client
        self.assertTrue(self.b.wait(lambda: self.state_shown(5) == "isključena", 2))
        self.p.press("KD7E")
        self.assertTrue(self.b.wait(
            lambda: self.b.js("document.getElementById('last-code').textContent") == "KD7E"))
        self.p.press("KD6E")  # a named code: its name, then the code
        self.assertTrue(self.b.wait(
            lambda: self.b.js("document.getElementById('last-code').textContent")
            == "Play (KD6E)"))

    def test_learning_from_the_page(self):
        self.b.click("#d4 button.learn")
        self.assertTrue(self.b.wait(lambda: not self.b.js("document.querySelector('#d4 .learning').hidden")))
        self.p.press("KVUE")
        self.assertTrue(self.b.wait(lambda: "KVUE" in self.b.js("document.querySelector('#d4 .result').textContent")),
                        self.b.js("document.querySelector('#d4 .result').textContent"))
        self.assertTrue(self.b.js("document.querySelector('#d4 .learning').hidden"))
        self.assertEqual(self.p.code_file(), code_line(4, "KVUE"))
        self.p.press("KVUE")
        self.assertTrue(self.b.wait(lambda: self.state_shown(4) == "uključena"))
        self.assertEqual(self.p.trace_lines()[-1], "SetPortBit 888 4")
        # armed and cancelled: nothing learned
        self.b.click("#d6 button.learn")
        self.assertTrue(self.b.wait(lambda: not self.b.js("document.querySelector('#d6 .learning').hidden")))
        self.b.click("#d6 button[data-cancel]")
        self.assertTrue(self.b.wait(lambda: self.b.js("document.querySelector('#d6 .learning').hidden")))
        self.assertIn("prekinuto", self.b.js("document.querySelector('#d6 .result').textContent"))


class LongPress(unittest.TestCase):
    def test_a_long_press_shows_in_the_last_code_line(self):
        p = Program(kanali="[general]\nhold_ms=300\n[D5]\nhold_codes=KH\n")
        self.addCleanup(p.stop)
        b = Browser()
        self.addCleanup(b.close)
        b.open("http://%s/" % p.host())
        self.assertTrue(b.wait(lambda: b.js("document.getElementById('live').textContent")
                               == "uživo"), "the event stream did not open")
        for _ in range(10):  # the button held: its burst every 100 ms
            os.write(p.master, b"KH")
            time.sleep(0.1)
        self.assertTrue(b.wait(lambda: b.js("document.getElementById('last-code').textContent")
                               == "KH (dugi pritisak)"),
                        b.js("document.getElementById('last-code').textContent"))
        self.assertEqual(p.trace_lines(), ["PortOut 888 0", "SetPortBit 888 5"])


class Login(unittest.TestCase):
    def test_the_page_logs_in_with_the_token(self):
        token = "kljuc-za-preglednik-42"
        p = Program(token=token)
        b = Browser()
        self.addCleanup(p.stop)
        self.addCleanup(b.close)
        b.open("http://%s/" % p.host())
        self.assertEqual(b.js("document.querySelectorAll('li.line').length"), 0)
        b.js("document.getElementById('token').value = %r" % token)
        b.click("button[type=submit]")
        self.assertTrue(b.wait(lambda: b.js("document.querySelectorAll('li.line').length") == 8))
        self.assertEqual(b.js("document.cookie"), "")  # HttpOnly: no script sees it
        b.click("#d1 button[data-state=ON]")
        self.assertTrue(wait_for(lambda: p.trace_lines()[-1:] == ["SetPortBit 888 1"]))
        # restarted, the program knows no session: the page comes back as the login
        p.process.terminate()
        p.process.wait(5)
        self.assertTrue(b.wait(lambda: b.js("document.body.classList.contains('lost')")))
        back = Program(token=token, port=p.port)
        self.addCleanup(back.stop)
        self.assertTrue(b.wait(lambda: b.js("document.getElementById('token') !== null"), 15))
        self.assertEqual(b.js("document.querySelectorAll('li.line').length"), 0)


class English(unittest.TestCase):
    """With --language en every text of the page is English, the HTML's and the
    script's; the names and the API's values stay as they are."""

    def test_the_page_comes_in_english(self):
        p = Program(extra=["--language", "en"], kanali="[D2]\nname=Svjetlo\n")
        b = Browser()
        self.addCleanup(p.stop)
        self.addCleanup(b.close)
        b.open("http://%s/" % p.host())
        self.assertTrue(b.wait(lambda: b.js("document.getElementById('live').textContent") == "live"))
        self.assertEqual(b.js("document.documentElement.lang"), "en")
        self.assertEqual(b.js("document.title"), "irlpt – lines – " + socket.gethostname())
        self.assertEqual(b.js("[...document.querySelectorAll('h2')].map(h => h.textContent).join()"),
                         "Lines,Devices,Messages")
        self.assertEqual(b.js("document.querySelector('#d2 .name').textContent"), "Svjetlo")
        self.assertEqual(b.js("document.querySelector('#d2 .state').textContent"), "off")
        self.assertEqual(b.js("[...document.querySelectorAll('#d2 button')].map(x => x.textContent).join()"),
                         "On,Off,Toggle,Learn code,Cancel")
        b.click("#d2 button[data-state=TOGGLE]")
        self.assertTrue(b.wait(lambda: b.js("document.querySelector('#d2 .state').textContent") == "on"))
        self.assertEqual(p.json("GET", "/api/lines/2")[1]["state"], "ON")
        b.click("#d6 button.learn")
        self.assertTrue(b.wait(lambda: not b.js("document.querySelector('#d6 .learning').hidden")))
        b.click("#d6 button[data-cancel]")
        self.assertTrue(b.wait(lambda: "cancelled" in b.js("document.querySelector('#d6 .result').textContent")),
                        b.js("document.querySelector('#d6 .result').textContent"))
        # no Croatian left anywhere in the page as shown
        body = b.js("document.body.innerText")
        for word in ("uključ", "Linije", "Nauči", "Odustani", "Prijemnik", "uživo", "porta"):
            self.assertNotIn(word, body)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        rig.BINARY = sys.argv.pop(1)
    unittest.main(verbosity=2)
