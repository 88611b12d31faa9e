"""The web build's smoke program in headless Chromium: its page loads the
WebAssembly, runs the engine's Lua state and pure layers, and shows every
check's line; none may fail and the page may log no exception.

    python3 smoke_test.py BUILD_FOLDER   (the folder holding smoke.html and web_smoke.js)
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402
from serve import Server  # noqa: E402

FOLDER = sys.argv.pop(1) if len(sys.argv) > 1 else "."


class SmokeTest(unittest.TestCase):
    def test_the_engine_layers_run_in_the_page(self):
        with Server(FOLDER) as server, Browser() as browser:
            page = browser.open(server.url("smoke.html"))
            state = page.wait_for("document.body.dataset.state != 'loading' && document.body.dataset.state")
            output = page.evaluate("document.getElementById('output').textContent")
            messages = page.messages()
            self.assertEqual(state, "done", output + messages)
            self.assertEqual(page.evaluate("document.body.dataset.exit"), "0", output)
            self.assertNotIn("FAIL", output)
            self.assertIn("ok lua exception", output)
            self.assertIn("ok paths inline", output)
            self.assertTrue(output.rstrip().endswith("smoke: 0 failed"), output)
            self.assertNotIn("exception:", messages)


if __name__ == "__main__":
    unittest.main()
