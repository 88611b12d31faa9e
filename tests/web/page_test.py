"""tarn-pack web's page in headless Chromium, around a stand-in for the
engine (StandInEngine.cpp, built as tarn.js and tarn.wasm): nothing starts
before the click on the overlay; the click fetches the game into the
engine's file system and starts the engine on it; an engine that fails and
a game that cannot be fetched show their text over the canvas.

    python3 page_test.py TARN_PACK ENGINE_FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402
from serve import Server  # noqa: E402

TARN_PACK, ENGINE = (sys.argv.pop(1), sys.argv.pop(1)) if len(sys.argv) > 2 else ("tarn-pack", "engine")


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tarn-page-")
        self.addCleanup(shutil.rmtree, self.work)

    def site(self, script, title="Page Test"):
        game = os.path.join(self.work, "game")
        os.makedirs(game)
        with open(os.path.join(game, "main.lua"), "w") as main:
            main.write(script)
        site = os.path.join(self.work, "site")
        subprocess.run([TARN_PACK, "web", "--engine", ENGINE, "--title", title, game, "-o", site],
                       check=True, capture_output=True)
        return site

    def start(self, site):
        """Opens the page, checks what shows before the click, clicks the overlay."""
        server = Server(site).__enter__()
        self.addCleanup(server.__exit__)
        page = self.browser.open(server.url("index.html"))
        self.addCleanup(page.close)
        self.assertEqual(page.evaluate("document.body.dataset.state"), "waiting")
        self.assertEqual(page.evaluate("typeof Module"), "undefined", "the engine loaded before the click")
        self.assertEqual(page.evaluate("[canvas.width, canvas.height]"), [800, 600])
        x, y, width, height = page.element_box("#start")
        self.assertEqual([width, height], [800, 600], "the overlay covers the canvas")
        page.click(x + width / 2, y + height / 2)
        return page

    def test_the_click_starts_the_engine_on_the_game(self):
        page = self.start(self.site('function Init() print("Init of the packed game") end', title="Maze & Co"))
        self.assertEqual(page.evaluate("document.title"), "Maze & Co")
        self.assertEqual(page.wait_for("document.body.dataset.state == 'running' && 'running'"), "running")
        messages = page.wait_for_message("stand-in engine: Init ran")
        self.assertIn("console.log: Init of the packed game", messages)
        self.assertIn("console.log: stand-in engine: Init ran", messages)
        self.assertTrue(page.evaluate("document.getElementById('failure').hidden"))
        self.assertTrue(page.evaluate("document.getElementById('start').hidden"))
        self.assertEqual(page.evaluate("document.activeElement.id"), "canvas")

    def test_a_failing_engine_shows_its_error_over_the_canvas(self):
        page = self.start(self.site('function Init() error("broken on purpose") end'))
        text = page.wait_for("document.body.dataset.state == 'failed' && failure.textContent")
        self.assertIn("broken on purpose", text)
        self.assertFalse(page.evaluate("failure.hidden"))

    def test_a_game_that_cannot_be_fetched_shows_why(self):
        site = self.site("function Init() end")
        os.remove(os.path.join(site, "game.pak"))
        page = self.start(site)
        text = page.wait_for("document.body.dataset.state == 'failed' && failure.textContent")
        self.assertIn("The game could not be loaded: game.pak: 404", text)
        self.assertEqual(page.evaluate("typeof Module"), "undefined")


if __name__ == "__main__":
    unittest.main()
