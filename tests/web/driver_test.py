"""The browser driver against a fixture page: pixels, keys, mouse, storage
across a reload, what the page logged, isolation headers, sound after a
click, and deadlines. Later browser tests rely on each of these."""

import os
import shutil
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import AUTOPLAY_FLAGS, Browser, BrowserError  # noqa: E402
from serve import Server  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


class DriverTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(FIXTURES).__enter__()
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.__exit__()

    def setUp(self):
        self.page = self.browser.open(self.server.url("driver.html"))
        self.addCleanup(self.page.close)

    def test_reads_back_the_canvas_pixels(self):
        width, height, rows = self.page.pixels("#canvas")
        self.assertEqual((width, height), (200, 100))
        for x, y, colour in [(0, 0, (255, 0, 0, 255)), (99, 99, (255, 0, 0, 255)),
                             (100, 0, (0, 0, 255, 255)), (199, 99, (0, 0, 255, 255))]:
            with self.subTest(x=x, y=y):
                self.assertEqual(tuple(rows[y][x * 4:x * 4 + 4]), colour)

    def test_key_presses_arrive_as_a_keyboard_sends_them(self):
        for key in ["a", "Enter", "ArrowLeft", "F12", " "]:
            self.page.press(key)
        self.page.key_down("Shift")
        self.page.key_up("Shift")
        keys = self.page.wait_for("seen.keys.length >= 12 && seen.keys")
        self.assertEqual(keys, [
            ["down", "a", "KeyA", 65], ["up", "a", "KeyA", 65],
            ["down", "Enter", "Enter", 13], ["up", "Enter", "Enter", 13],
            ["down", "ArrowLeft", "ArrowLeft", 37], ["up", "ArrowLeft", "ArrowLeft", 37],
            ["down", "F12", "F12", 123], ["up", "F12", "F12", 123],
            ["down", " ", "Space", 32], ["up", " ", "Space", 32],
            ["down", "Shift", "ShiftLeft", 16], ["up", "Shift", "ShiftLeft", 16]])
        # Only the keys that type something make text.
        self.assertEqual(self.page.evaluate("seen.text"), "aEnter ")

    def test_mouse_buttons_moves_and_wheel_land_where_sent(self):
        self.page.click(30, 40)
        self.page.click(150, 60, "right")
        self.page.mouse_move(5, 6)
        self.page.wheel(10, 20, delta_y=120)
        mouse = self.page.wait_for("seen.wheel.length == 1 && seen.mouse")
        self.assertEqual([event for event in mouse if event[0] != "mousemove"], [
            ["mousedown", 30, 40, 0], ["mouseup", 30, 40, 0], ["mousedown", 150, 60, 2], ["mouseup", 150, 60, 2]])
        self.assertEqual(mouse[-1], ["mousemove", 5, 6, 0])
        self.assertEqual(self.page.evaluate("seen.wheel"), [[10, 20, 120]])

    def test_reload_keeps_local_storage_and_indexeddb(self):
        first = self.page.evaluate("window.stored")
        visits = int(self.page.evaluate("localStorage.getItem('visits')"))
        self.page.reload()
        self.assertEqual(self.page.evaluate("window.stored"), first + 1)
        self.assertEqual(int(self.page.evaluate("localStorage.getItem('visits')")), visits + 1)

    def test_collects_console_messages_and_uncaught_exceptions(self):
        self.page.evaluate("setTimeout(() => { throw new Error('thrown on purpose'); })")
        messages = self.page.wait_for_message("thrown on purpose")
        self.assertIn("console.log: fixture ready", messages)
        self.assertIn("exception: Error: thrown on purpose", messages)

    def test_a_missed_deadline_raises_with_what_the_page_logged(self):
        started = time.monotonic()
        with self.assertRaises(TimeoutError) as raised:
            self.page.wait_for("seen.keys.length > 0", timeout=0.5)
        self.assertLess(time.monotonic() - started, 10)
        self.assertIn("seen.keys.length > 0", str(raised.exception))
        self.assertIn("fixture ready", str(raised.exception))

    def test_a_script_error_in_evaluate_raises(self):
        with self.assertRaises(BrowserError):
            self.page.evaluate("no_such_name.field")

    def test_sound_starts_after_a_click(self):
        self.assertEqual(self.page.evaluate("window.audioStates"), ["suspended"])
        self.page.click(20, 20)
        self.assertEqual(self.page.wait_for("window.audioStates.length == 2 && window.audioStates"),
                         ["suspended", "running"])


class BrowserOptionsTest(unittest.TestCase):
    def test_isolation_headers_make_the_page_cross_origin_isolated(self):
        with Browser() as browser:
            for isolated in (False, True):
                with self.subTest(isolated=isolated), Server(FIXTURES, isolated=isolated) as server:
                    page = browser.open(server.url("driver.html"))
                    self.assertEqual(page.evaluate("crossOriginIsolated"), isolated)
                    self.assertEqual(page.evaluate("typeof SharedArrayBuffer == 'function'"), isolated)

    def test_autoplay_flag_starts_sound_without_a_click(self):
        with Server(FIXTURES) as server, Browser(AUTOPLAY_FLAGS) as browser:
            page = browser.open(server.url("driver.html"))
            self.assertEqual(page.evaluate("window.audioStates"), ["running"])

    def test_storage_survives_a_new_browser_on_the_same_profile(self):
        with Server(FIXTURES) as server, Browser() as first:
            profile = first.profile
            first._own_profile = False
            self.assertEqual(first.open(server.url("driver.html")).evaluate("window.stored"), 1)
        try:
            with Server(FIXTURES, port=server.port) as again, Browser(profile=profile) as second:
                self.assertEqual(second.open(again.url("driver.html")).evaluate("window.stored"), 2)
        finally:
            shutil.rmtree(profile, ignore_errors=True)

    def test_a_browser_that_dies_fails_the_next_command_instead_of_hanging(self):
        with Server(FIXTURES) as server, Browser() as browser:
            page = browser.open(server.url("driver.html"))
            os.killpg(browser.pid, signal.SIGKILL)
            started = time.monotonic()
            with self.assertRaises(BrowserError):
                page.evaluate("1")
            self.assertLess(time.monotonic() - started, 30)


if __name__ == "__main__":
    unittest.main()
