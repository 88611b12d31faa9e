"""Drives headless Chromium for the web tests and benchmarks, through the
DevTools protocol over a pipe (--remote-debugging-pipe: JSON messages ended by
a NUL byte, commands on the browser's fd 3, answers and events on its fd 4).
Python's standard library only, Debian's chromium, nothing downloaded.

    with Browser() as browser:
        page = browser.open(url)
        page.wait_for("document.body.dataset.state == 'done'")
        page.press("ArrowLeft")
        png = page.screenshot()

Every wait has a deadline and ends as soon as its condition holds; a missed
deadline raises TimeoutError with what the page logged.
"""

import base64
import json
import os
import shutil
import signal
import struct
import tempfile
import threading
import time
import zlib

CHROMIUM = os.environ.get("TARN_CHROMIUM", "/usr/bin/chromium")

# Software WebGL that works without a GPU or a display, and a browser that
# stays off the network (this machine has none but the loopback).
BASE_FLAGS = [
    "--headless=new",
    "--use-gl=angle",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-default-apps",
    "--disable-extensions",
    "--remote-debugging-pipe",
]
# Frames as fast as the machine draws them, for benchmarks.
UNTHROTTLED_FLAGS = ["--disable-gpu-vsync", "--disable-frame-rate-limit"]
# Sound without a click first.
AUTOPLAY_FLAGS = ["--autoplay-policy=no-user-gesture-required"]

DEFAULT_TIMEOUT = float(os.environ.get("TARN_BROWSER_TIMEOUT", "60"))


class BrowserError(Exception):
    """The browser answered a command with an error, or went away."""


class Browser:
    """One Chromium process with a profile of its own (a fresh temporary
    folder unless profile names one to keep between browsers)."""

    def __init__(self, flags=(), profile=None, window_size=(1024, 768), timeout=DEFAULT_TIMEOUT):
        self.timeout = timeout
        self._own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="tarn-chromium-")
        self._next_id = 0
        self._answers = {}
        self._events = []
        self._condition = threading.Condition()
        self._closed = False
        self.pid = None
        command = [CHROMIUM, *BASE_FLAGS, f"--user-data-dir={self.profile}",
                   f"--window-size={window_size[0]},{window_size[1]}", *flags]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        command.append("about:blank")
        try:
            self._start(command)
        except OSError as error:
            if self._own_profile:
                shutil.rmtree(self.profile, ignore_errors=True)
            raise BrowserError(f"cannot start {CHROMIUM} ({error}): bash scripts/setup.sh --web installs it") from error

    def _start(self, command):
        to_browser_read, to_browser_write = os.pipe()
        from_browser_read, from_browser_write = os.pipe()
        self.log_path = os.path.join(self.profile, "chromium.log")
        log = os.open(self.log_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_CLOEXEC, 0o600)
        try:
            # The browser and its helpers in a process group of their own, so
            # closing ends exactly them.
            self.pid = os.posix_spawn(command[0], command, os.environ, setpgroup=0, file_actions=[
                (os.POSIX_SPAWN_DUP2, to_browser_read, 3),
                (os.POSIX_SPAWN_DUP2, from_browser_write, 4),
                (os.POSIX_SPAWN_DUP2, log, 1),
                (os.POSIX_SPAWN_DUP2, log, 2),
            ])
        except OSError:
            os.close(to_browser_write)
            os.close(from_browser_read)
            raise
        finally:
            for fd in (to_browser_read, from_browser_write, log):
                os.close(fd)
        self._writer = os.fdopen(to_browser_write, "wb", buffering=0)
        self._reader = threading.Thread(target=self._read, args=(from_browser_read,), daemon=True)
        self._reader.start()

    def _read(self, fd):
        pending = b""
        with os.fdopen(fd, "rb", buffering=0) as stream:
            while True:
                chunk = stream.read(1 << 16)
                if not chunk:
                    break
                pending += chunk
                *messages, pending = pending.split(b"\0")
                with self._condition:
                    for raw in messages:
                        message = json.loads(raw)
                        if "id" in message:
                            self._answers[message["id"]] = message
                        else:
                            self._events.append(message)
                    self._condition.notify_all()
        with self._condition:
            self._closed = True
            self._condition.notify_all()

    def send(self, method, params=None, session=None, timeout=None):
        """Sends one command and returns its result."""
        with self._condition:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            self._writer.write(json.dumps(message).encode() + b"\0")
        except OSError as error:
            raise BrowserError(f"{method}: the browser is gone ({error})") from error
        deadline = time.monotonic() + (timeout or self.timeout)
        with self._condition:
            while ident not in self._answers:
                remaining = deadline - time.monotonic()
                if self._closed:
                    raise BrowserError(f"{method}: the browser is gone\n{self.log_tail()}")
                if remaining <= 0:
                    raise TimeoutError(f"{method}: no answer in {timeout or self.timeout} s")
                self._condition.wait(remaining)
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise BrowserError(f"{method}: {answer['error'].get('message')} {answer['error'].get('data', '')}")
        return answer.get("result", {})

    def take_events(self, session):
        """The events of one page received since the last call, oldest first."""
        with self._condition:
            mine = [event for event in self._events if event.get("sessionId") == session]
            self._events = [event for event in self._events if event.get("sessionId") != session]
        return mine

    def wait_event(self, session, method, timeout=None):
        """Waits for one event of a page and returns its params; events before
        it stay for take_events."""
        deadline = time.monotonic() + (timeout or self.timeout)
        with self._condition:
            while True:
                for event in self._events:
                    if event.get("sessionId") == session and event.get("method") == method:
                        self._events.remove(event)
                        return event.get("params", {})
                remaining = deadline - time.monotonic()
                if remaining <= 0 or self._closed:
                    raise TimeoutError(f"no {method} in {timeout or self.timeout} s")
                self._condition.wait(remaining)

    def open(self, url):
        """Opens a new tab at url and waits for its load event."""
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        page.navigate(url)
        return page

    def log_tail(self, lines=20):
        try:
            with open(self.log_path, errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return ""

    def close(self):
        if self.pid is None:
            return
        try:
            self.send("Browser.close", timeout=10)
        except (BrowserError, TimeoutError, OSError):
            pass
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if os.waitpid(self.pid, os.WNOHANG)[0] != 0:
                break
            with self._condition:
                self._condition.wait(0.05)
        else:
            os.killpg(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        # Helpers left behind by a browser that died.
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.pid = None
        self._writer.close()
        if self._own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()


# What a key press sends, as a keyboard sends it: key, code, the legacy key
# code that pages (and Emscripten's GLFW) read, and the text it types.
def _key_table():
    table = {
        "ArrowLeft": ("ArrowLeft", 37, ""), "ArrowUp": ("ArrowUp", 38, ""),
        "ArrowRight": ("ArrowRight", 39, ""), "ArrowDown": ("ArrowDown", 40, ""),
        "Enter": ("Enter", 13, "\r"), "Escape": ("Escape", 27, ""), "Tab": ("Tab", 9, ""),
        "Backspace": ("Backspace", 8, ""), " ": ("Space", 32, " "), "Shift": ("ShiftLeft", 16, ""),
        "Control": ("ControlLeft", 17, ""), "Alt": ("AltLeft", 18, ""),
    }
    for n in range(1, 13):
        table[f"F{n}"] = (f"F{n}", 111 + n, "")
    for letter in "abcdefghijklmnopqrstuvwxyz":
        table[letter] = (f"Key{letter.upper()}", ord(letter.upper()), letter)
    for digit in "0123456789":
        table[digit] = (f"Digit{digit}", ord(digit), digit)
    return table


KEYS = _key_table()
MOUSE_BUTTONS = {"left": 1, "right": 2, "middle": 4}


class Page:
    """One tab: evaluating, waiting, input, pixels and what the page logged."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.console = []     # (type, text) of console calls, in order
        self.exceptions = []  # text of uncaught exceptions
        self.log = []         # the browser's own messages (failed loads...)
        for domain in ("Page", "Runtime", "Log"):
            self.send(f"{domain}.enable")

    def send(self, method, params=None, timeout=None):
        return self.browser.send(method, params, self.session, timeout)

    def _collect(self):
        for event in self.browser.take_events(self.session):
            method, params = event.get("method"), event.get("params", {})
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(arg.get("value", arg.get("description", ""))) for arg in params.get("args", []))
                self.console.append((params.get("type"), text))
            elif method == "Runtime.exceptionThrown":
                details = params.get("exceptionDetails", {})
                self.exceptions.append(details.get("exception", {}).get("description") or details.get("text", ""))
            elif method == "Log.entryAdded":
                entry = params.get("entry", {})
                self.log.append(f"{entry.get('level')}: {entry.get('text')} {entry.get('url', '')}".strip())

    def messages(self):
        """Everything the page logged so far, one string (for failure texts)."""
        self._collect()
        lines = [f"console.{kind}: {text}" for kind, text in self.console]
        lines += [f"exception: {text}" for text in self.exceptions]
        lines += [f"browser: {text}" for text in self.log]
        return "\n".join(lines)

    def navigate(self, url, timeout=None):
        self.send("Page.navigate", {"url": url})
        self.browser.wait_event(self.session, "Page.loadEventFired", timeout)
        self._collect()

    def reload(self, timeout=None):
        """Reloads the page; its storage (local storage, IndexedDB, cookies)
        stays, as for a person pressing F5."""
        self.send("Page.reload", {"ignoreCache": True})
        self.browser.wait_event(self.session, "Page.loadEventFired", timeout)
        self._collect()

    def evaluate(self, expression, timeout=None):
        """The value of a JavaScript expression (promises are awaited); a
        thrown exception raises BrowserError."""
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                 "awaitPromise": True, "userGesture": False}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise BrowserError(details.get("exception", {}).get("description") or details.get("text"))
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=None):
        """Evaluates the expression until it is truthy and returns its value;
        raises TimeoutError, with what the page logged, at the deadline."""
        timeout = timeout or self.browser.timeout
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() >= deadline:
                raise TimeoutError(f"{expression!r} still {value!r} after {timeout} s\n{self.messages()}")
            # Let the page run between two looks.
            with self.browser._condition:
                self.browser._condition.wait(0.02)

    def wait_for_message(self, text, timeout=None):
        """Waits until something the page logged (messages()) contains text
        and returns all it logged; raises TimeoutError at the deadline."""
        timeout = timeout or self.browser.timeout
        deadline = time.monotonic() + timeout
        while True:
            messages = self.messages()
            if text in messages:
                return messages
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError(f"nothing logged {text!r} in {timeout} s\n{messages}")
            # Woken by the next message from the browser.
            with self.browser._condition:
                self.browser._condition.wait(min(remaining, 0.1))

    def key_down(self, key):
        code, key_code, text = KEYS[key]
        params = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                  "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code}
        if text:
            params.update(text=text, unmodifiedText=text)
        self.send("Input.dispatchKeyEvent", params)

    def key_up(self, key):
        code, key_code, _ = KEYS[key]
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                             "windowsVirtualKeyCode": key_code,
                                             "nativeVirtualKeyCode": key_code})

    def press(self, key):
        self.key_down(key)
        self.key_up(key)

    def mouse_move(self, x, y, buttons=0):
        self.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y, "buttons": buttons})

    def mouse_down(self, x, y, button="left"):
        self.send("Input.dispatchMouseEvent", {"type": "mousePressed", "x": x, "y": y, "button": button,
                                               "buttons": MOUSE_BUTTONS[button], "clickCount": 1})

    def mouse_up(self, x, y, button="left"):
        self.send("Input.dispatchMouseEvent", {"type": "mouseReleased", "x": x, "y": y, "button": button,
                                               "buttons": 0, "clickCount": 1})

    def click(self, x, y, button="left"):
        self.mouse_move(x, y)
        self.mouse_down(x, y, button)
        self.mouse_up(x, y, button)

    def wheel(self, x, y, delta_x=0, delta_y=0):
        self.send("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": x, "y": y,
                                               "deltaX": delta_x, "deltaY": delta_y})

    def element_box(self, selector):
        """x, y, width, height of an element in the page's CSS pixels."""
        box = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                            f".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; }})()")
        if box is None:
            raise BrowserError(f"no element {selector}")
        return box

    def screenshot(self, selector=None):
        """What the page shows as PNG bytes: the whole view, or the box of
        one element (a canvas) at one pixel per CSS pixel."""
        params = {"format": "png"}
        if selector:
            x, y, width, height = self.element_box(selector)
            params["clip"] = {"x": x, "y": y, "width": width, "height": height, "scale": 1}
        return base64.b64decode(self.send("Page.captureScreenshot", params)["data"])

    def pixels(self, selector=None):
        """The screenshot decoded: (width, height, rows of RGBA bytes)."""
        return decode_png(self.screenshot(selector))

    def close(self):
        self.browser.send("Target.closeTarget", {"targetId": self.target})


def decode_png(data):
    """Decodes an 8-bit RGB or RGBA PNG without interlacing (what Chromium
    writes) into (width, height, rows of RGBA bytes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    position, chunks, header = 8, [], None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, color type {color}, interlace {interlace}")
    channels = 4 if color == 6 else 3
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - corner
                distances = (abs(estimate - left), abs(estimate - up), abs(estimate - corner))
                line[i] = (line[i] + (left, up, corner)[distances.index(min(distances))]) & 255
        previous = line
        if channels == 3:
            line = bytearray(b for j in range(width) for b in (*line[j * 3:j * 3 + 3], 255))
        rows.append(bytes(line))
    return width, height, rows
