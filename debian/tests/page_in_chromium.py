#!/usr/bin/python3
"""Uses the page in Debian's headless Chromium, as a student does, with real key presses and clicks.

    page_in_chromium.py road URL OUT_URLS
        opens URL, types 10 ENTER 2 ENTER into the page and checks that it shows 20.00 W; writes every
        URL the page and its service worker loaded to OUT_URLS, one a line
    page_in_chromium.py embedded URL FRAMED_URL
        opens URL, a page of another origin holding FRAMED_URL in an <iframe>, clicks into the frame's
        first field and runs the same road inside the frame
    page_in_chromium.py refused URL FRAMED_URL
        the same page, against a server whose frame-ancestors policy leaves that origin out: the frame
        must stay without the page

Chromium is driven over its DevTools protocol on a pipe (--remote-debugging-pipe), the way browser
drivers do: Input.dispatchKeyEvent and Input.dispatchMouseEvent are the browser's trusted input, as
from a keyboard and a mouse; the page's state is only read. Nothing but Python's library is needed.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

# Generous: a busy test machine is slow, and every wait ends as soon as what it waits for is there.
LIMIT = float(os.environ.get("SANDREL_TEST_LIMIT", "60"))


class Chromium:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="sandrel-chromium-")
        to_browser = os.pipe()
        from_browser = os.pipe()

        def pipes():
            os.dup2(to_browser[0], 3)
            os.dup2(from_browser[1], 4)

        args = ["chromium", "--headless", "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-dev-shm-usage", "--disable-gpu", "about:blank"]
        # Debian's chromium refuses to run as root with its sandbox.
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, preexec_fn=pipes, pass_fds=(3, 4), stdout=subprocess.DEVNULL,
                                        stderr=open(os.path.join(self.profile, "chromium.log"), "w"))
        os.close(to_browser[0])
        os.close(from_browser[1])
        self.writer = os.fdopen(to_browser[1], "wb", buffering=0)
        self.reader = os.fdopen(from_browser[0], "rb", buffering=0)
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            self.process.kill()
        self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def message(self):
        while b"\0" not in self.buffer:
            chunk = self.reader.read(65536)
            if not chunk:
                log = open(os.path.join(self.profile, "chromium.log")).read()
                raise SystemExit("Chromium ended; its messages:\n" + log)
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, params=None, session=None):
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            request["sessionId"] = session
        self.writer.write(json.dumps(request).encode() + b"\0")
        while True:
            answer = self.message()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            self.events.append(answer)

    def evaluate(self, expression, session):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True}, session)
        if "exceptionDetails" in result:
            return None
        return result["result"].get("value")

    def wait(self, what, expression, session):
        end = time.monotonic() + LIMIT
        while time.monotonic() < end:
            value = self.evaluate(expression, session)
            if value:
                return value
            time.sleep(0.05)
        raise SystemExit("FAIL: waited %d s for %s" % (LIMIT, what))

    def open(self, url):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime", "Network"):
            self.call(domain + ".enable", {}, session)
        # Frames of another site run in a process of their own: attached too, so that their loads and state can
        # be read.
        self.call("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": False, "flatten": True},
                  session)
        self.call("Emulation.setFocusEmulationEnabled", {"enabled": True}, session)
        self.call("Page.navigate", {"url": url}, session)
        return session

    def frame_session(self, url_start, limit=LIMIT):
        """The session of an out-of-process frame whose document's address starts with url_start. A frame is
        attached before its document arrives, so its address is asked of the frame itself."""
        end = time.monotonic() + limit
        frames = []
        while True:
            if self.refused():
                return None
            for event in self.events:
                if event.get("method") == "Target.attachedToTarget" and \
                        event["params"]["targetInfo"]["type"] == "iframe":
                    session = event["params"]["sessionId"]
                    if session not in frames:
                        frames.append(session)
                        self.call("Runtime.enable", {}, session)
            for session in frames:
                if (self.evaluate("location.href", session) or "").startswith(url_start):
                    return session
            if time.monotonic() >= end:
                return None
            self.call("Browser.getVersion")
            time.sleep(0.05)

    def key(self, session, key, code, key_code, text):
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code}
        if text:
            down["text"] = down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", down, session)
        self.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                             "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code},
                  session)

    def type(self, session, text):
        for character in text:
            self.key(session, character, "Digit" + character, ord(character), character)

    def enter(self, session):
        self.key(session, "Enter", "Enter", 13, "\r")

    def click(self, session, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1 if kind != "mouseMoved" else 0}, session)

    def loaded(self):
        """Every address answered, with its status and type, from the page and its workers."""
        seen = {}
        for event in self.events:
            if event.get("method") == "Network.responseReceived":
                response = event["params"]["response"]
                seen[response["url"]] = (response["status"], response["mimeType"])
        return seen

    def refused(self):
        """The loads the browser refused by a policy (a frame-ancestors that leaves the embedding page out)."""
        return [e for e in self.failed() if e.get("blockedReason") or "BLOCKED" in e.get("errorText", "")]

    def failed(self):
        return [e["params"] for e in self.events if e.get("method") == "Network.loadingFailed" and
                not e["params"].get("canceled")]


READY = "document.documentElement.dataset.ready === 'true'"
STATE = ("(() => { const $ = (id) => document.getElementById(id); return JSON.stringify({edit1: $('Edit1').value,"
         " edit2: $('Edit2').value, result: $('LabelResultado').textContent, focus: document.activeElement?.id}); })()")


def road(browser, keyboard, page):
    """10 ENTER 2 ENTER from the keyboard of the session keyboard, with the first field of the page (the session
    page) focused; the page must show 20.00 W."""
    browser.type(keyboard, "10")
    browser.enter(keyboard)
    browser.type(keyboard, "2")
    browser.enter(keyboard)
    state = json.loads(browser.wait("the result", "document.getElementById('LabelResultado').textContent"
                                    ".endsWith('W') && " + STATE, page))
    print("After 10 ENTER 2 ENTER:", state)
    if state["result"] != "20.00 W" or state["edit1"] != "10 V" or state["edit2"] != "2 A":
        raise SystemExit("FAIL: the page shows %s" % state)


def main(argv):
    if len(argv) != 3 or argv[0] not in ("road", "embedded", "refused"):
        sys.stderr.write(__doc__)
        return 2
    mode, url, other = argv
    browser = Chromium()
    try:
        session = browser.open(url)
        if mode == "road":
            browser.wait("the page to start", READY, session)
            # The service worker, which a secure context (localhost) allows, takes every file for offline use.
            browser.wait("the service worker", "navigator.serviceWorker.controller !== null", session)
            browser.call("Page.bringToFront", {}, session)
            road(browser, session, session)
            problems = browser.failed()
            if problems:
                raise SystemExit("FAIL: loads failed: %s" % problems)
            loaded = browser.loaded()
            for address, (status, kind) in sorted(loaded.items()):
                print("loaded %s %s %s" % (status, kind, address))
            with open(other, "w", encoding="utf-8") as f:
                f.write("".join(address + "\n" for address in sorted(loaded) if address.startswith("http")))
            return 0
        browser.wait("the embedding page", "document.readyState === 'complete'", session)
        if mode == "refused":
            # The browser refuses the frame's document as it arrives: wait for that refusal, then make sure that no
            # frame holds the page.
            end = time.monotonic() + LIMIT
            blocked = []
            while not blocked and time.monotonic() < end:
                blocked = browser.refused()
                browser.call("Browser.getVersion")
                time.sleep(0.05)
            if not blocked:
                raise SystemExit("FAIL: no load was refused in %d s" % LIMIT)
            frame = browser.frame_session(other, limit=0)
            if frame and browser.evaluate(READY, frame):
                raise SystemExit("FAIL: the page started inside a frame its policy refuses")
            print("The frame stayed empty; refused loads:", [e.get("blockedReason") or e.get("errorText")
                                                              for e in blocked])
            return 0
        frame = browser.frame_session(other)
        if not frame:
            raise SystemExit("FAIL: no frame of %s appeared%s" % (
                other, "; the browser refused it: %s" % browser.refused() if browser.refused() else ""))
        browser.wait("the page inside the frame to start", READY, frame)
        # A click in the frame's first field, at its place in the embedding page, gives the frame the keyboard.
        box = json.loads(browser.evaluate("JSON.stringify(document.querySelector('iframe').getBoundingClientRect())",
                                          session))
        field = json.loads(browser.evaluate("JSON.stringify(document.getElementById('Edit1').getBoundingClientRect())",
                                            frame))
        # The frame runs in a process of its own, and a click that comes before the browser knows where that
        # process draws goes to the embedding page: as a person would, click again until the frame has the keyboard.
        focused = "document.activeElement?.id === 'Edit1' && document.hasFocus()"
        end = time.monotonic() + LIMIT
        while True:
            browser.click(session, box["x"] + field["x"] + field["width"] / 2,
                          box["y"] + field["y"] + field["height"] / 2)
            again = time.monotonic() + 5
            while not browser.evaluate(focused, frame) and time.monotonic() < min(again, end):
                time.sleep(0.05)
            if browser.evaluate(focused, frame):
                break
            if time.monotonic() >= end:
                raise SystemExit("FAIL: waited %d s for the first field to have the focus" % LIMIT)
        road(browser, session, frame)
        return 0
    finally:
        browser.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
