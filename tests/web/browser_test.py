#!/usr/bin/env python3
"""The web build played in headless Chromium, as a phone would play it.

Serves the staged site (build/web/site) on localhost as bash scripts/web.sh serve does, opens
the page with ?trace in Chromium (a phone's screen in
portrait, touch, WebGL 2 on SwiftShader), waits for the menu, taps PLAY and swipes left, up and
down, and checks in the trace rows the page prints that the run started and the runner changed
lane, jumped and rolled; checks that the first touch unlocked sound, that the saved values reached
the browser's storage (the newest generation, its checksum right) and are read back after a
reload, that an earlier version's single prefs.json there is carried over, and that a screenshot
of the run shows a drawn scene. It prints the load time to the menu and the frames a second of the run.
Then the frames of a run the autopilot plays at the phone's pixels: frames a second, the game's
own share of a frame against the native build's (--native) in a window of the same size, the
page's memory, and the frame overlay that F3 shows.

Chromium is driven through the DevTools protocol over a pipe (--remote-debugging-pipe), with no
other package. Exit status 0 when everything holds, 1 otherwise; 77 (skipped) when the page or
Chromium is missing outside CI.
"""
import argparse
import base64
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import png_image  # noqa: E402
import web_server  # noqa: E402

SKIPPED = 77
# A phone in portrait (CSS pixels); --dpr sets its pixel density.
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True}


class Failure(Exception):
    pass


class Browser:
    """Chromium with the DevTools protocol on fds 3 (commands) and 4 (replies and events)."""

    def __init__(self, chromium, profile):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        flags = [
            "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-quic", "--disable-extensions", "--mute-audio",
            "--user-data-dir=" + profile, "about:blank",
        ]
        # Chromium refuses to start as root with its sandbox on; other users keep it.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")
        script = 'exec "$0" "$@" 3<&%d 4>&%d' % (to_browser_r, from_browser_w)
        # bash: dash takes no file descriptor above 9 in a redirection.
        self.proc = subprocess.Popen(["bash", "-c", script, chromium] + flags,
                                     pass_fds=(to_browser_r, from_browser_w),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next = 0
        self._replies = {}
        self._cond = threading.Condition()
        self.events = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.session = None

    def _read(self):
        buf = b""
        while True:
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                self.events.put(None)
                return
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                if "id" in msg:
                    with self._cond:
                        self._replies[msg["id"]] = msg
                        self._cond.notify_all()
                else:
                    self.events.put(msg)

    def send(self, method, params=None, session=True):
        """Sends a command and returns its number, without waiting for the reply."""
        with self._cond:
            self._next += 1
            n = self._next
        msg = {"id": n, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(msg).encode() + b"\0")
        return n

    def call(self, method, params=None, session=True, timeout=60):
        n = self.send(method, params, session)
        deadline = time.monotonic() + timeout
        with self._cond:
            while n not in self._replies:
                left = deadline - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    raise Failure("no answer from Chromium to " + method)
                self._cond.wait(min(left, 0.5))
            reply = self._replies.pop(n)
        if "error" in reply:
            raise Failure("%s: %s" % (method, reply["error"].get("message")))
        return reply.get("result", {})

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": True})
        if "exceptionDetails" in r:
            raise Failure("in the page: %s: %s" % (expression, r["exceptionDetails"].get("text")))
        return r["result"].get("value")

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=10)
        except Failure:
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        # The pipes go once the reader has seen their end, so that browsers started one after
        # another do not pile up descriptors.
        self._reader.join(10)
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass


class Page:
    """The game's page: its console (trace rows and messages) and its touch screen."""

    def __init__(self, browser):
        self.b = browser
        self.header = None
        self.rows = []  # (seconds, {column: value})
        self.messages = []
        self.errors = []
        self.opened = False

    def open(self, url):
        # Judged by the new document's arrival, not by the command's reply, which Chromium on a
        # loaded machine has once left unanswered for over a minute.
        self.opened = False
        self.b.send("Page.navigate", {"url": url})
        self.wait_for("the page " + url, lambda: self.opened, 120)

    def pump(self, seconds):
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            try:
                msg = self.b.events.get(timeout=left)
            except queue.Empty:
                return
            if msg is None:
                raise Failure("Chromium closed")
            self._take(msg)

    def _take(self, msg):
        method, params = msg.get("method"), msg.get("params", {})
        if method == "Runtime.executionContextsCleared":
            # A new document: what comes from here on is the new page's.
            self.header, self.rows = None, []
            self.opened = True
        elif method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            if text.startswith("TRACE,"):
                cells = text[len("TRACE,"):].split(",")
                if self.header is None:
                    self.header = cells
                else:
                    # When the page printed it (rows can arrive in bursts).
                    self.rows.append((params["timestamp"] / 1000, dict(zip(self.header, cells))))
            else:
                self.messages.append(text)
                if params.get("type") == "error":
                    self.errors.append(text)
        elif method == "Runtime.exceptionThrown":
            d = params["exceptionDetails"]
            self.errors.append(d.get("exception", {}).get("description", d.get("text")))

    def wait_for(self, what, test, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.errors:
                raise Failure("the page reported: " + " | ".join(self.errors))
            found = test()
            if found:
                return found
            self.pump(0.1)
        raise Failure("%s did not happen in %d s; last row: %s; console: %s" % (
            what, timeout, self.rows[-1][1] if self.rows else None, self.messages[-8:]))

    def last(self):
        return self.rows[-1][1] if self.rows else {}

    def touch(self, kind, x=None, y=None):
        points = [] if x is None else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4}]
        self.b.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def fingers(self, kind, points):
        """A touch event with these fingers down: [(id, x, y), ...] (CSS pixels)."""
        self.b.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
            {"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4} for i, x, y in points]})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.pump(0.15)
        self.touch("touchEnd")

    def swipe(self, x, y, dx, dy):
        # Spread over several frames: the game reads a swipe from where a touch began to where
        # it has got to.
        self.touch("touchStart", x, y)
        self.pump(0.15)
        for i in range(1, 6):
            self.touch("touchMove", x + dx * i / 5, y + dy * i / 5)
            self.pump(0.05)
        self.pump(0.15)
        self.touch("touchEnd")

    def button_centre(self, caption):
        rect = self.b.evaluate("typeof Module !== 'undefined' && Module.stampedeButton ? "
                               "Module.stampedeButton(%s) : ''"
                               % json.dumps(caption))
        if not rect:
            return None
        x, y, w, h = (float(v) for v in rect.split(","))
        left, top = self.b.evaluate(
            "(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top]; })()")
        return left + x + w / 2, top + y + h / 2


def check_screenshot(png, path):
    """A drawn run: many colours, sky above and ground below (not one flat or dark picture)."""
    with open(path, "wb") as f:
        f.write(png)
    try:
        width, height, ch, rows = png_image.read(png)
    except png_image.PngError as e:
        raise Failure("the screenshot %s: %s" % (path, e))
    colours, bright = set(), 0
    for y in range(0, height, 4):
        row = rows[y]
        for x in range(0, width, 4):
            px = row[x * ch:x * ch + 3]
            colours.add(bytes(b >> 3 for b in px))
            bright += sum(px) > 240
    samples = ((height + 3) // 4) * ((width + 3) // 4)
    if len(colours) < 200 or bright < samples // 4:
        raise Failure("the screenshot %s does not look like a drawn run (%d colours, %d%% bright)"
                      % (path, len(colours), 100 * bright // samples))
    return width, height, len(colours)


STORED_FILES = """new Promise((done, fail) => {
  const open = indexedDB.open('/save');
  open.onerror = () => fail(String(open.error));
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) return done({});
    const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
    const files = {};
    store.openCursor().onsuccess = (e) => {
      const c = e.target.result;
      if (!c) return done(files);
      if (c.value.contents) files[c.key] = new TextDecoder().decode(c.value.contents);
      c.continue();
    };
  };
})"""


def serve(site, port=0):
    server = web_server.make_server(site, port)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


MARKS = ("performance.getEntriesByType('mark').map(m => m.name + ' ' + "
         "Math.round(m.startTime) + ' ms').join(', ')")


def measure_load(page, base):
    """The menu's first frame after the page is opened from this machine in a browser that has
    nothing of it kept (its cache and the service worker's cleared), as a player meets it: no
    trace, timed by the page's own marks from the start of the navigation. Returns the
    seconds."""
    b = page.b
    b.call("Storage.clearDataForOrigin", {"origin": base,
                                          "storageTypes": "service_workers,cache_storage"})
    b.call("Network.clearBrowserCache")
    page.open(base + "/")
    menu = page.wait_for("the menu's mark", lambda: b.evaluate(
        "(performance.getEntriesByName('menu')[0] || {}).startTime || 0"), 120)
    print("menu up %.2f s after the page was opened, cold cache (%s)" % (
        menu / 1000, b.evaluate(MARKS)))
    # What the page kept goes, so that the next visit is a first one again.
    page.open("about:blank")
    b.call("Storage.clearDataForOrigin", {"origin": base,
                                          "storageTypes": "service_workers,cache_storage"})
    b.call("Network.clearBrowserCache")
    return menu / 1000


def play(page, base, out_dir):
    page.open(base + "/?trace")
    opened = time.monotonic()
    menu = page.wait_for("the menu with its PLAY button", lambda: (
        page.last().get("state") == "OnOpeningScene" and page.button_centre("PLAY")), 180)
    load_time = time.monotonic() - opened
    # By the browser's clock: from the start of the navigation to the game's first frame in the
    # menu (the console's time of that frame's trace row).
    origin = page.b.evaluate("performance.timeOrigin") / 1000
    first = next((t, r) for t, r in page.rows if r["state"] == "OnOpeningScene")
    print("traced every frame, the menu up %.2f s after the page was opened, cold cache (frame "
          "%s; %s)" % (first[0] - origin, first[1]["frame"], page.b.evaluate(MARKS)))
    page.pump(1)  # the menu's own entrance
    # The menu's music and the ambience are long sounds: played as they are decoded, each on a
    # source with a queue of pieces (emscripten's OpenAL: 4137 streaming, 4114 playing).
    streams = page.b.evaluate(
        "Object.values(AL.currentCtx.sources).filter(s => s.type === 4137 && s.state === 4114 "
        "&& s.bufQueue.length > 1).length")
    if not streams:
        raise Failure("no sound streams in the menu (the music should)")
    print("menu: %d sounds streaming" % streams)
    shot = page.b.call("Page.captureScreenshot", {"format": "png"})
    path = os.path.join(out_dir, "web-menu.png")
    check_screenshot(base64.b64decode(shot["data"]), path)

    # The canvas fills the phone's screen in portrait and is the game's screen.
    size = page.b.evaluate("[innerWidth, innerHeight, Module.canvas.clientWidth, "
                           "Module.canvas.clientHeight, Module.canvas.width]")
    last = page.last()
    if size[2:4] != size[0:2] or [int(last["screenWidth"]), int(last["screenHeight"])] != size[2:4]:
        raise Failure("the canvas and the game's screen do not fill the page: %s, game %sx%s"
                      % (size, last["screenWidth"], last["screenHeight"]))
    if abs(size[4] - size[2] * PHONE["deviceScaleFactor"]) > 1:
        raise Failure("the canvas is not drawn at the screen's pixel density: %s" % size)

    # The phone's vibration as the page asks for it (headless Chromium has none to feel).
    page.b.evaluate("navigator.vibrate = (ms) => { (window.felt = window.felt || []).push(ms); "
                    "return true; }")
    page.tap(*menu)
    page.wait_for("the run after the tap on PLAY",
                  lambda: page.last().get("state") == "OnGameRunning", 60)
    sound = page.b.evaluate("Object.values(AL.contexts).map(c => c.audioCtx.state)")
    if not sound or any(s != "running" for s in sound):
        raise Failure("the first touch did not unlock sound: audio contexts %s" % sound)
    full = page.wait_for("full screen after the first touch", lambda: page.b.evaluate(
        "document.fullscreenElement ? document.fullscreenElement.tagName : ''"), 5)
    print("first touch: sound %s, full screen (%s)" % (sound, full))
    # The runner needs a moment to be under control after the start.
    page.pump(1.5)

    cx, cy = PHONE["width"] / 2, PHONE["height"] * 0.6
    lane = page.last()["trackIndex"]
    page.swipe(cx, cy, -150, 0)
    page.wait_for("a lane change after a swipe to the left",
                  lambda: page.last()["trackIndex"] != lane, 10)
    print("swipe left: lane %s -> %s" % (lane, page.last()["trackIndex"]))
    page.pump(0.8)
    first = len(page.rows)
    page.swipe(cx, cy, 0, -200)
    page.wait_for("a jump after a swipe up",
                  lambda: any(r["isJumping"] == "1" for _, r in page.rows[first:]), 10)
    print("swipe up: jumping")
    page.pump(1.2)
    first = len(page.rows)
    page.swipe(cx, cy, 0, 200)
    page.wait_for("a roll after a swipe down",
                  lambda: any(r["isRolling"] == "1" for _, r in page.rows[first:]), 10)
    print("swipe down: rolling")

    measure_touch(page)

    shot = page.b.call("Page.captureScreenshot", {"format": "png"})
    path = os.path.join(out_dir, "web-run.png")
    w, h, n = check_screenshot(base64.b64decode(shot["data"]), path)
    print("screenshot %s: %dx%d, %d colours" % (path, w, h, n))

    # Left alone, the runner soon runs into something and the run ends and is saved.
    page.wait_for("the end of the run", lambda: page.last().get("state") == "onGameOver", 120)
    felt = page.b.evaluate("window.felt || []")
    if not felt:
        raise Failure("the run ended without the page asking the phone to vibrate")
    print("vibration asked for: %s ms" % ", ".join(str(v) for v in felt))

    # Frames a second in the menu and in the run: trace rows are frames, timed by the page.
    pixels = "%dx%d" % (size[4], round(size[4] * PHONE["height"] / PHONE["width"]))
    for state in ("OnOpeningScene", "OnGameRunning"):
        rows = [(t, int(r["frame"])) for t, r in page.rows if r["state"] == state]
        if len(rows) > 1 and rows[-1][0] > rows[0][0]:
            print("%s: %.1f frames a second over %.1f s (SwiftShader, %s pixels)" % (
                state, (rows[-1][1] - rows[0][1]) / (rows[-1][0] - rows[0][0]),
                rows[-1][0] - rows[0][0], pixels))
    return load_time


# Touches made in the page itself, each at its own moment (setTimeout from one start), so that
# a 20 ms flick is a 20 ms flick: DevTools' touch events wait for a frame each. The game reads
# them from the canvas as it reads a phone's.
TOUCHES = """window.stampedeTouches = function (steps) {
  const canvas = Module.canvas, active = new Map();
  const touch = (id, x, y) => new Touch({identifier: id, target: canvas, clientX: x, clientY: y,
      pageX: x, pageY: y, screenX: x, screenY: y, radiusX: 4, radiusY: 4, force: 1});
  return new Promise((done) => steps.forEach((s, n) => setTimeout(() => {
    const changed = s[2].map((p) => touch(p[0], p[1], p[2]));
    for (const t of changed) {
      if (s[1] === 'touchend') active.delete(t.identifier); else active.set(t.identifier, t);
    }
    const all = Array.from(active.values());
    canvas.dispatchEvent(new TouchEvent(s[1], {touches: all, targetTouches: all,
        changedTouches: changed, bubbles: true, cancelable: true}));
    if (n === steps.length - 1) done();
  }, s[0])));
}"""


def gesture(page, steps):
    """Plays [(ms from the start, 'touchstart'|'touchmove'|'touchend', [(id, x, y), ...]), ...]
    (CSS pixels; the fingers that change) in the page, and returns once it is done."""
    page.b.evaluate("window.stampedeTouches || (%s); window.stampedeTouches(%s)"
                    % (TOUCHES, json.dumps(steps)))


def flick(x, y, dx, dy, ms, finger=1, moves=3, at=0):
    """A touch that moves (dx, dy) CSS pixels in `ms` through `moves` moves and lifts there."""
    # Whole CSS pixels, as a browser gives them; a move that lands where the last did is none.
    x, y = round(x), round(y)
    out, last = [(at, "touchstart", [(finger, x, y)])], (x, y)
    for i in range(1, moves + 1):
        here = (x + round(dx * i / moves), y + round(dy * i / moves))
        if here != last:
            out.append((at + ms * i / (moves + 1), "touchmove", [(finger,) + here]))
        last = here
    out.append((at + ms, "touchend", [(finger, x + round(dx), y + round(dy))]))
    return out


def resting(steps, first):
    """`steps` with another finger resting on the screen from before them (`first`) or from
    after their touch, until after their lift."""
    rest = (9, PHONE["width"] * 0.2, PHONE["height"] * 0.85)
    start = steps[0][0] + (-60 if first else 5)
    shifted = [(t + 60, kind, points) for t, kind, points in steps]
    return sorted(shifted + [(start + 60, "touchstart", [rest]),
                             (shifted[-1][0] + 60, "touchend", [rest])], key=lambda s: s[0])


# On the phone's screen, 390 CSS pixels wide (780 pixels): a swipe is longer than 15.6.
TOUCH_CASES = [
    # (what, how long, how far in the phone's pixels, the gesture for direction d)
    ("flick", "20 ms", "40 px", lambda x, y, d: flick(x, y, 20 * d, 0, 20)),
    ("flick", "20 ms", "400 px", lambda x, y, d: flick(x, y, 200 * d, 0, 20)),
    ("flick", "20 ms", "100 px, one move", lambda x, y, d: flick(x, y, 50 * d, 0, 20, moves=1)),
    ("swipe", "150 ms", "120 px", lambda x, y, d: flick(x, y, 60 * d, 0, 150, moves=8)),
    ("slow swipe", "3 s", "60 px", lambda x, y, d: flick(x, y, 30 * d, 0, 3000, moves=60)),
    ("with a second finger resting", "100 ms", "80 px",
     lambda x, y, d: resting(flick(x, y, 40 * d, 0, 100), True)),
    ("by a second finger, the first resting", "100 ms", "80 px",
     lambda x, y, d: resting(flick(x, y, 40 * d, 0, 100), False)),
]


def passing_step(steps, threshold):
    """Where in `steps` (in time order) the swiping finger's displacement first passes the
    threshold: the step a swipe is read at."""
    start = {}
    for n, (_, kind, points) in enumerate(sorted(steps, key=lambda s: s[0])):
        for finger, x, y in points:
            if kind == "touchstart":
                start[finger] = (x, y)
            elif finger != 9 and finger in start and \
                    ((x - start[finger][0]) ** 2 + (y - start[finger][1]) ** 2) ** 0.5 > threshold:
                return n
    return None


def step_rows(rows):
    """The row of each touch step, in order, from the trace's touch column."""
    return [i for i, r in enumerate(rows) for _ in r["touch"]]


def measure_touch(page):
    """Swipes of every speed, each timed in the trace from the frame of its touch to the frame
    of its move: all taken once, none after the lift; a swipe during a lane change taken as a
    change of its own, and an up swipe made in the air taken at the landing. Prints the table
    that docs/web.md shows."""
    cx, cy = PHONE["width"] / 2, PHONE["height"] * 0.6
    table = []

    def running():
        """Into a run again when the last one ended: PLAY AGAIN, or PLAY on the menu."""
        deadline = time.monotonic() + 60
        tapped = False
        while page.last().get("state") != "OnGameRunning":
            if time.monotonic() > deadline:
                raise Failure("no new run after a run ended; last row %s" % page.last())
            button = page.button_centre("PLAY AGAIN") or page.button_centre("PLAY")
            if button:
                page.tap(*button)
                tapped = True
            page.pump(0.5)
        if tapped:
            page.pump(1.5)

    def played(steps, settle):
        page.pump(0.05)
        first = len(page.rows) - 1  # the row before the gesture: where the runner was
        gesture(page, steps)
        page.pump(settle)
        rows = [r for _, r in page.rows[first:]]
        touched = [i for i, r in enumerate(rows) if "D" in r["touch"]]
        lifted = [i for i, r in enumerate(rows) if "U" in r["touch"]]
        if not touched or not lifted:
            raise Failure("the trace shows no touch for a gesture: %s" % [r["touch"] for r in rows[:30]])
        return rows, touched, lifted

    def three(what, trial):
        """Three measures of `trial` (frames, or None when the run ended or was pushed about
        before the gesture was done: tried again, up to eight times)."""
        frames = []
        for _ in range(8):
            if len(frames) == 3:
                break
            running()
            took = trial()
            if took is not None:
                frames.append(took)
            page.pump(0.3)
        if len(frames) < 3:
            raise Failure("%s: only %d of 8 tries left a run to measure" % (what, len(frames)))
        return frames

    def disturbed(rows, upto):
        # The run ended, or something other than the gesture moved the runner (a stumble).
        return any(r["state"] != "OnGameRunning" or r["stumbles"] != rows[0]["stumbles"]
                   for r in rows[:upto + 1])

    for what, length, far, make in TOUCH_CASES:
        def trial():
            lane = int(page.last()["trackIndex"])
            d = -1 if lane > 0 else 1
            rows, touched, lifted = played(make(cx, cy, d), 0.6)
            # The first lane change after the touch is the swipe's.
            changes = [i for i in range(1, len(rows))
                       if rows[i]["trackIndex"] != rows[i - 1]["trackIndex"] and i >= touched[0]]
            if disturbed(rows, changes[0] if changes else lifted[-1]):
                return None
            if int(rows[0]["trackIndex"]) != lane or not changes or \
                    int(rows[changes[0]]["trackIndex"]) != lane + d or changes[0] > lifted[-1]:
                raise Failure("%s (%s, %s): no lane change to %d by the lift: %s" % (
                    what, length, far, lane + d, " ".join(
                        "%s:%s/%s/%s" % (r["frame"], r["touch"], r["trackIndex"], r["state"])
                        for r in rows)))
            at = step_rows(rows)[passing_step(make(cx, cy, d), PHONE["width"] / 25)]
            return changes[0] - touched[0], changes[0] - at
        table.append((what, length, far, three(what, trial)))

    # During a lane change: a second swipe 100 ms after the first, the first's change still
    # under way, is a change of its own (from an edge lane both go the same way, from the
    # middle lane the second comes back).
    def during_change():
        lane = int(page.last()["trackIndex"])
        d = 1 if lane <= 0 else -1
        d2 = -d if lane == 0 else d
        rows, touched, lifted = played(
            flick(cx, cy, 20 * d, 0, 20) + flick(cx, cy, 20 * d2, 0, 20, finger=2, at=100), 0.8)
        lanes = [int(r["trackIndex"]) for r in rows]
        second = touched[-1]
        changes = [i for i in range(1, len(rows)) if lanes[i] != lanes[i - 1]]
        if disturbed(rows, len(rows) - 1):
            return None
        if len(changes) != 2 or lanes[changes[1]] != lane + d + d2 or changes[1] < second:
            raise Failure("two swipes 100 ms apart were not two lane changes: %s" % lanes)
        steps = flick(cx, cy, 20 * d2, 0, 20, finger=2)
        at = step_rows(rows)[5 + passing_step(steps, PHONE["width"] / 25)]
        return changes[1] - second, changes[1] - at
    table.append(("during a lane change, 100 ms after the first", "20 ms", "40 px",
                  three("a swipe during a lane change", during_change)))

    # In the air: an up swipe 0.3 s into a jump is kept and jumps at the landing.
    def in_the_air():
        up = flick(cx, cy, 0, -40, 20)
        rows, touched, lifted = played(up + [(t + 300, k, p) for t, k, p in up], 1.4)
        second = touched[-1]
        ys = [float(r["y"]) for r in rows]
        low = min(range(second, len(rows)), key=lambda i: ys[i])
        # A run that met a ramp, a roof or the sky bonus is not on the ground to jump from or
        # to land on (its own random track): tried again.
        if disturbed(rows, len(rows) - 1) or ys[0] > 1.0 or ys[low] > 1.0:
            return None
        # The landing may be on the ground or on top of something (the track is the run's own).
        if not any(ys[i] > ys[low] + 2 and rows[i]["isJumping"] == "1"
                   for i in range(low, len(rows))):
            raise Failure("an up swipe in the air did not jump at the landing: heights %s"
                          % ["%.1f" % y for y in ys[second::4]])
        if any(r["isJumping"] == "0" for r in rows[second:low + 1]):
            raise Failure("the runner stood on the ground before the kept jump")
        return low - second, None
    table.append(("up, 0.3 s into a jump: jumps at the landing", "20 ms", "80 px",
                  three("an up swipe in the air", in_the_air)))

    print("touch to move, in frames (three of each): from the touch, and from the step that "
          "passes the threshold")
    for what, length, far, f in table:
        print("  %-46s %6s %17s  %-9s %s" % (what, length, far, " ".join(str(a) for a, _ in f),
                                             " ".join("-" if b is None else str(b) for _, b in f)))
        if any(b for _, b in f):
            raise Failure("%s: a swipe acted frames after the step that passed the threshold"
                          % what)


# A run the game plays itself (the autopilot, through the same input as a player), a fixed 1/60 s
# of game time a frame as native timed runs step, so that a frame holds the same work in both;
# the trace every tenth frame with the clock's columns.
FRAMES_RUN = "autostart&autopilot&seed=7&seconds=%d&trace&trace-every=10&wall-clock"
FRAMES_SECONDS = 40
# The native build's share of a frame the page's may take.
GAME_SHARE_LIMIT = 1.3

MEMORY = """(() => [wasmMemory.buffer.byteLength, performance.memory ?
    performance.memory.usedJSHeapSize : 0])()"""


def tab_processes_pss(root):
    """The proportional set size (bytes) of the browser's renderer and GPU processes under
    `root`, what a tab takes of the machine's memory, with the page's textures and decoded
    sounds; None where /proc does not tell."""
    children = {}
    try:
        for pid in os.listdir("/proc"):
            if pid.isdigit():
                try:
                    with open("/proc/%s/stat" % pid) as f:
                        ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                except (OSError, ValueError, IndexError):
                    continue
                children.setdefault(ppid, []).append(int(pid))
    except OSError:
        return None
    total, todo = 0, list(children.get(root, []))
    while todo:
        pid = todo.pop()
        todo.extend(children.get(pid, []))
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                cmd = f.read()
            if b"--type=renderer" not in cmd and b"--type=gpu-process" not in cmd:
                continue
            with open("/proc/%d/smaps_rollup" % pid) as f:
                total += next(int(l.split()[1]) * 1024 for l in f if l.startswith("Pss:"))
        except (OSError, StopIteration):
            continue
    return total or None


def frame_figures(rows, wall):
    """Frames a second and the mean game and GL shares (ms) over the rows of the run;
    `wall(row)` is the row's time in seconds."""
    run = [r for r in rows if r.get("state") == "OnGameRunning"]
    run = run[len(run) // 5:]  # the start's own loading and settling left out
    if len(run) < 10:
        raise Failure("too few frames of a run to time: %d rows" % len(run))
    span = wall(run[-1]) - wall(run[0])
    fps = (int(run[-1]["frame"]) - int(run[0]["frame"])) / span
    game = sorted(float(r["gameMs"]) for r in run)
    gl = [float(r["glMs"]) for r in run]
    return {"fps": fps, "seconds": span, "frames": int(run[-1]["frame"]) - int(run[0]["frame"]),
            "game": sum(game) / len(game), "game_median": game[len(game) // 2],
            "gl": sum(gl) / len(gl), "rows": len(run)}


def native_frames(native, width, height, tmp):
    """The same run in the native build, in a window of the same pixels under xvfb-run."""
    xvfb = shutil.which("xvfb-run")
    if not native or not xvfb:
        return None
    work = tempfile.mkdtemp(prefix="native-frames-", dir=tmp)
    trace = os.path.join(work, "t.csv")
    subprocess.run([xvfb, "-a", "-s", "-screen 0 %dx%dx24" % (width + 20, height + 20), native,
                    "--windowed", "%dx%d" % (width, height), "--autostart", "--autopilot",
                    "--seed", "7", "--seconds", str(FRAMES_SECONDS // 2), "--audio", "silent",
                    "--data-dir", os.path.join(work, "d"), "--trace", trace, "--trace-every", "10",
                    "--wall-clock"], check=True, stdout=subprocess.DEVNULL, timeout=300)
    with open(trace) as f:
        lines = f.read().splitlines()
    header = lines[0].split(",")
    rows = [dict(zip(header, line.split(","))) for line in lines[1:]]
    shutil.rmtree(work, ignore_errors=True)
    return frame_figures(rows, lambda r: float(r["wallTime"]))


def measure_frames(page, base, out_dir, native):
    """Frames a second of a run at the phone's pixels under SwiftShader, the game's own share of
    a frame against the native build's, the page's memory, and the frame overlay (F3)."""
    b = page.b
    b.call("Performance.enable")
    # The same processes with a blank page, for what the game adds to them.
    page.open("about:blank")
    page.pump(1)
    blank_pss = tab_processes_pss(b.proc.pid)
    page.open(base + "/?" + FRAMES_RUN % FRAMES_SECONDS)
    page.wait_for("the autopilot's run", lambda: page.last().get("state") == "OnGameRunning", 120)
    peak_js, peak_wasm, peak_pss = 0, 0, 0
    deadline = time.monotonic() + FRAMES_SECONDS / 2
    while time.monotonic() < deadline and page.last().get("state") == "OnGameRunning":
        page.pump(1)
        metrics = {m["name"]: m["value"] for m in b.call("Performance.getMetrics")["metrics"]}
        wasm, _ = b.evaluate(MEMORY)
        peak_js = max(peak_js, metrics.get("JSHeapUsedSize", 0))
        peak_wasm = max(peak_wasm, wasm)
        peak_pss = max(peak_pss, tab_processes_pss(b.proc.pid) or 0)
    rows = [r for _, r in page.rows]
    pixels = (int(rows[-1]["screenWidth"]) * PHONE["deviceScaleFactor"],
              int(rows[-1]["screenHeight"]) * PHONE["deviceScaleFactor"])
    web = frame_figures(rows, lambda r: float(r["wallTime"]))
    held = max(int(r["heapBytes"]) for r in rows)
    print("frames: %.1f frames a second over %.1f s of a run (%d frames, SwiftShader, %dx%d "
          "pixels); a frame's game share %.2f ms (median %.2f), its GL calls %.2f ms" % (
              web["fps"], web["seconds"], web["frames"], pixels[0], pixels[1], web["game"],
              web["game_median"], web["gl"]))
    print("memory: the wasm heap %.1f MB (the game's allocator holding at most %.1f MB), the JS "
          "heap at most %.1f MB; %.1f MB in all; the renderer and GPU processes at most %s" % (
              peak_wasm / 1e6, held / 1e6, peak_js / 1e6, (peak_wasm + peak_js) / 1e6,
              "%.1f MB (proportional set size; %.1f MB with a blank page)" % (
                  peak_pss / 1e6, (blank_pss or 0) / 1e6) if peak_pss else "not known"))
    if peak_wasm + peak_js > 150e6:
        raise Failure("the page took %.1f MB, more than a phone's browser gives a tab (150 MB)"
                      % ((peak_wasm + peak_js) / 1e6))

    # F3 shows the overlay in the page as in a window: its lines in the trace, its panel drawn.
    for kind in ("keyDown", "keyUp"):
        b.call("Input.dispatchKeyEvent", {"type": kind, "key": "F3", "code": "F3",
                                          "windowsVirtualKeyCode": 114, "nativeVirtualKeyCode": 114})
    shown = page.wait_for("the frame overlay after F3", lambda: re.search(
        r"\d+ fps .* game [\d.]+ ms", page.last().get("overlay", "")) and page.last()["overlay"], 10)
    page.pump(1)
    shot = b.call("Page.captureScreenshot", {"format": "png"})
    path = os.path.join(out_dir, "web-overlay.png")
    check_screenshot(base64.b64decode(shot["data"]), path)
    print("F3: \"%s\" (%s)" % (page.last().get("overlay") or shown, path))

    # Medians: a moment the machine's other work takes the game's thread away lands in a few
    # frames' figures, on either side.
    ours = native_frames(native, int(pixels[0]), int(pixels[1]), out_dir)
    if ours is None:
        print("native: no optimised native build (--native) or no xvfb-run to compare with")
        return
    ratio = web["game_median"] / max(ours["game_median"], 1e-6)
    print("native, the same run at %dx%d: %.1f frames a second, a frame's game share %.2f ms "
          "(median %.2f), its GL calls and swap %.2f ms; the page's game share (median) %.2f "
          "times the native's" % (pixels[0], pixels[1], ours["fps"], ours["game"],
                                  ours["game_median"], ours["gl"], ratio))
    if ratio > GAME_SHARE_LIMIT:
        raise Failure("the page's game share of a frame is %.2f times the native build's (at "
                      "most %.1f)" % (ratio, GAME_SHARE_LIMIT))


def check_bad_flag(page, base):
    """A bad flag in the query stops the game with the reason, as on the command line."""
    page.open(base + "/?seed=seven")
    status = page.wait_for("the end of a start with a bad flag", lambda: page.b.evaluate(
        "typeof Module === 'undefined' || Module.stampedeStatus === undefined ? null "
        ": String(Module.stampedeStatus)"), 60)
    # The message (an error on the console) may still be on its way when the status is read.
    deadline = time.monotonic() + 10
    while True:
        said = [m for m in page.messages if m.startswith("stampede: --seed")]
        if said or time.monotonic() > deadline:
            break
        page.pump(0.1)
    page.errors.clear()
    if status != "2" or not said:
        raise Failure("?seed=seven: status %s, messages %s" % (status, page.messages[-4:]))
    print("?seed=seven: stopped with status 2: %s" % said[0].splitlines()[0])


GENERATION = re.compile(r"^/save/stampede/prefs\.(\d+)\.([0-9a-f]{8})\.json$")


def newest_generation(files):
    """The name, sequence number and values of the newest stored generation that checks out
    (prefs.<sequence>.<crc32>.json), and the sequence numbers of all that are stored."""
    found = sorted((int(m.group(1)), n, m.group(2)) for n in files for m in [GENERATION.match(n)] if m)
    for seq, name, crc in reversed(found):
        if "%08x" % zlib.crc32(files[name].encode("utf-8")) == crc:
            return name, seq, json.loads(files[name]), [f[0] for f in found]
    return None, None, None, [f[0] for f in found]


def check_saves(page, base):
    # The coin count-down of the run's end saves as it goes; the stored balance catches up with
    # the game's and then stays.
    seen = {"files": {}, "same": None}

    def settled():
        files = page.b.evaluate(STORED_FILES) or {}
        _, _, values, _ = newest_generation(files)
        coins = values.get("totalCoins") if values else None
        if coins is None or str(coins) != page.last()["totalCoins"]:
            seen["same"] = None
            return None
        seen["same"] = seen["same"] or time.monotonic()
        seen["files"] = files
        return time.monotonic() - seen["same"] > 2 and files

    files = page.wait_for("the game's coin balance in the browser's storage", settled, 60)
    names = sorted(files)
    leftovers = [n for n in names if "prefs.json.tmp" in n]
    if leftovers:
        raise Failure("temporary files reached the browser's storage: %s" % leftovers)
    newest, _, saved, sequences = newest_generation(files)
    if len(sequences) != 2:
        raise Failure("not the newest generation beside the last good one: %s" % names)
    print("stored in IndexedDB: %s (%d values in %s, its checksum right)"
          % (", ".join(names), len(saved), newest))
    coins = str(saved["totalCoins"])

    # A new visit reads them back.
    page.open(base + "/?trace")
    page.wait_for("the menu after a reload", lambda: page.last().get("state") == "OnOpeningScene", 180)
    if page.last()["totalCoins"] != coins:
        raise Failure("the coin balance was %s before the reload and %s after"
                      % (coins, page.last()["totalCoins"]))
    bad = [m for m in page.messages if "Saved values" in m]
    if bad:
        raise Failure("the saved values were not read back cleanly: %s" % bad)


def check_single_file_carried_over(page, base):
    """A player of an earlier version has one prefs.json in the browser's storage: the game
    reads it, saves generations beside it, and a visit after that reads the same."""
    # Put there through the file system of a page whose game has stopped (a bad flag stops it
    # before it opens its saved values).
    page.open(base + "/?seed=seven")
    page.wait_for("a stopped game", lambda: page.b.evaluate(
        "Module.stampedeStatus === undefined ? null : String(Module.stampedeStatus)"), 60)
    page.b.evaluate("""new Promise((done, fail) => {
      for (const n of FS.readdir('/save/stampede'))
        if (n !== '.' && n !== '..') FS.unlink('/save/stampede/' + n);
      FS.writeFile('/save/stampede/prefs.json',
                   '{\\n  "character1_unlocked": 1,\\n  "firstStart": 1,\\n  "totalCoins": 4321\\n}\\n');
      FS.syncfs(false, (err) => err ? fail(String(err)) : done(true));
    })""")
    for visit in (1, 2):
        page.open(base + "/?trace")
        page.wait_for("the menu (visit %d)" % visit,
                      lambda: page.last().get("state") == "OnOpeningScene", 180)
        if page.last()["totalCoins"] != "4321":
            raise Failure("visit %d: the balance of the single prefs.json (4321) read as %s"
                          % (visit, page.last()["totalCoins"]))
        bad = [m for m in page.messages if "Saved values" in m]
        if bad:
            raise Failure("visit %d: %s" % (visit, bad))

        def stored():
            files = page.b.evaluate(STORED_FILES) or {}
            _, seq, values, _ = newest_generation(files)
            return seq and values and values.get("totalCoins") == 4321 and files
        files = page.wait_for("a generation in the browser's storage", stored, 30)
    print("an earlier version's prefs.json carried over: %s" % ", ".join(sorted(files)))


LOADING_STATE = """(() => {
  const l = document.getElementById('loading'), f = document.getElementById('fill');
  return [l ? l.className : 'none', document.getElementById('status').textContent,
          f ? parseFloat(f.style.width) || 0 : 0];
})()"""


def check_loading(page, base, out_dir):
    """Over a phone's network (8 Mbit/s, 40 ms, the cache cleared) the page shows its progress:
    the bytes so far of the total and a bar, both growing, until the game draws."""
    b = page.b
    b.call("Network.enable")
    # A first visit: nothing kept, neither by the browser's cache nor by the service worker.
    b.call("Storage.clearDataForOrigin", {"origin": base,
                                          "storageTypes": "service_workers,cache_storage"})
    b.call("Network.clearBrowserCache")
    b.call("Network.emulateNetworkConditions", {"offline": False, "latency": 40,
                                                "downloadThroughput": 1e6, "uploadThroughput": 1e6})
    try:
        page.open(base + "/?trace")
        seen, shot = [], None
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            state = b.evaluate(LOADING_STATE)
            if not seen or state != seen[-1]:
                seen.append(state)
            if state[0] == "gone":
                break
            if shot is None and 30 <= state[2] <= 80:
                shot = b.call("Page.captureScreenshot", {"format": "png"})
            page.pump(0.1)
    finally:
        b.call("Network.emulateNetworkConditions", {"offline": False, "latency": 0,
                                                    "downloadThroughput": -1, "uploadThroughput": -1})
    downloading = [s for s in seen if s[1].startswith("Downloading ")]
    fills = [s[2] for s in downloading]
    if len(downloading) < 3 or fills != sorted(fills) or fills[-1] - fills[0] < 30:
        raise Failure("the page did not show the download growing: %s" % seen[:12])
    if seen[-1][0] != "gone":
        raise Failure("the page's loading screen stayed after the game started: %s" % seen[-3:])
    if shot is None:
        raise Failure("no moment half-way through the download to show: %s" % seen[:12])
    path = os.path.join(out_dir, "web-loading.png")
    with open(path, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    print("loading at 8 Mbit/s: %d steps shown, from \"%s\" to \"%s\" (%s)" % (
        len(downloading), downloading[0][1], downloading[-1][1], path))
    page.wait_for("the menu after the slow load", lambda: page.last().get("state") == "OnOpeningScene", 120)


SW_STATE = """(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  const names = await caches.keys();
  const mine = names.filter(n => n.startsWith('stampede-'));
  const kept = mine.length === 1 ? (await (await caches.open(mine[0])).keys()).length : 0;
  return {active: !!(reg && reg.active), controlled: !!navigator.serviceWorker.controller,
          caches: mine, kept: kept, build: STAMPEDE_SITE.build,
          files: Object.keys(STAMPEDE_SITE.files).length,
          loaded: performance.getEntriesByType('resource').map(e => e.name.split('/').pop())};
})()"""


LIGHT_TRACE = "/?trace&trace-every=4"


def wait_kept(page, build, what):
    """Until the service worker of `build` is active and its cache alone holds the page and
    every file of the build."""
    def kept():
        s = page.b.evaluate(SW_STATE)
        return s if (s["active"] and s["caches"] == ["stampede-" + build]
                     and s["kept"] == s["files"] + 1) else None
    return page.wait_for(what, kept, 60)


def stage_another_build(page_dir, web_dir, tmp):
    """The same game staged as another build (its runtime one comment longer): other hashes,
    as a new build of the game would have."""
    other = os.path.join(tmp, "page")
    os.makedirs(other)
    for name in ("stampede.html", "stampede.wasm", "stampede.data", "stampede.js"):
        shutil.copy(os.path.join(page_dir, name), other)
    with open(os.path.join(other, "stampede.js"), "a") as f:
        f.write("\n// another build of the game, for the browser test\n")
    site = os.path.join(tmp, "site")
    subprocess.run([sys.executable, os.path.join(web_dir, "stage_site.py"), "--page", other,
                    "--site", site, "--web", web_dir], check=True, stdout=subprocess.DEVNULL)
    with open(site + ".json") as f:
        return site, json.load(f)["build"]


def play_a_run(page, what):
    """From the menu: PLAY, the run, a lane change by a swipe."""
    menu = page.wait_for("the menu " + what, lambda: (
        page.last().get("state") == "OnOpeningScene" and page.button_centre("PLAY")), 120)
    page.pump(0.5)
    page.tap(*menu)
    page.wait_for("the run " + what, lambda: page.last().get("state") == "OnGameRunning", 60)
    page.pump(1.5)
    lane = page.last()["trackIndex"]
    page.swipe(PHONE["width"] / 2, PHONE["height"] * 0.6, 150 if lane == "-1" else -150, 0)
    page.wait_for("a lane change " + what, lambda: page.last()["trackIndex"] != lane, 10)


def check_offline(page, site, out_dir, port):
    """Installable and playable offline: the manifest and its icons, then the game kept by its
    service worker played with the network off (the server stopped as well as the browser told
    it is offline), then another build served: taken on the next visit whole, and that one
    played offline too. Returns the server serving at the end."""
    b = page.b
    base = "http://127.0.0.1:%d" % port
    # A trace row every 4 frames: with one console message a frame for DevTools to carry,
    # Chromium under SwiftShader never finds the moment to look for the new service worker.
    page.open(base + LIGHT_TRACE)
    play_a_run(page, "online")
    state = wait_kept(page, page.b.evaluate("STAMPEDE_SITE.build"), "the game kept by its service worker")
    check_manifest(page, base, out_dir)
    build_a = state["build"]
    print("kept by the service worker: build %s, %d files and the page" % (build_a, state["files"]))

    page.server.stop()
    b.call("Network.emulateNetworkConditions", {"offline": True, "latency": 0,
                                                "downloadThroughput": -1, "uploadThroughput": -1})
    page.open(base + LIGHT_TRACE)
    play_a_run(page, "offline")
    if b.evaluate("STAMPEDE_SITE.build") != build_a:
        raise Failure("offline the page was not the kept build")
    print("offline: the kept build %s started, a run played and a lane changed" % build_a)

    tmp = tempfile.mkdtemp(prefix="stampede-build-b-")
    try:
        site_b, build_b = stage_another_build(os.path.dirname(os.path.abspath(site)),
                                              os.path.join(ROOT, "app", "web"), tmp)
        page.server = serve(site_b, port)
        b.call("Network.emulateNetworkConditions", {"offline": False, "latency": 0,
                                                    "downloadThroughput": -1, "uploadThroughput": -1})
        page.open(base + LIGHT_TRACE)
        play_a_run(page, "of the new build")
        state = wait_kept(page, build_b, "the new build kept in place of the old")
        names_b = set(os.listdir(site_b))
        mixed = [n for n in state["loaded"] if "." in n and n.split("?")[0] not in names_b]
        if state["build"] != build_b or mixed:
            raise Failure("the next visit after a new build ran %s with %s" % (state["build"], mixed))
        print("new build %s: the next visit ran it whole, the old cache gone (%s)"
              % (build_b, state["caches"]))

        page.server.stop()
        b.call("Network.emulateNetworkConditions", {"offline": True, "latency": 0,
                                                    "downloadThroughput": -1, "uploadThroughput": -1})
        page.open(base + LIGHT_TRACE)
        play_a_run(page, "offline, the new build")
        if b.evaluate("STAMPEDE_SITE.build") != build_b:
            raise Failure("offline after the new build the page was another build")
        print("offline again: build %s plays" % build_b)
    finally:
        b.call("Network.emulateNetworkConditions", {"offline": False, "latency": 0,
                                                    "downloadThroughput": -1, "uploadThroughput": -1})
        shutil.rmtree(tmp, ignore_errors=True)


def check_manifest(page, base, out_dir):
    """The page installs as an app: its manifest (name, full screen, portrait) and the game's
    icons at 192 and 512 pixels, with nothing the browser holds against installing it."""
    b = page.b
    m = b.call("Page.getAppManifest")
    if m.get("errors"):
        raise Failure("the manifest has errors: %s" % m["errors"])
    manifest = json.loads(m["data"])
    want = {"name": "Stampede", "display": "fullscreen", "orientation": "portrait"}
    got = {k: manifest.get(k) for k in want}
    if got != want:
        raise Failure("the manifest says %s, not %s" % (got, want))
    sizes = {}
    for icon in manifest.get("icons", []):
        url = "%s/%s" % (base, icon["src"])
        data = b.evaluate("fetch(%s).then(r => r.arrayBuffer()).then(b => "
                          "btoa(String.fromCharCode(...new Uint8Array(b))))" % json.dumps(url))
        png = base64.b64decode(data)
        w, h, _, _ = png_image.read(png)
        if "%dx%d" % (w, h) != icon["sizes"]:
            raise Failure("the icon %s is %dx%d, the manifest says %s" % (icon["src"], w, h, icon["sizes"]))
        sizes[w] = png
    if sorted(sizes) != [192, 512]:
        raise Failure("the manifest's icons are %s pixels, not 192 and 512" % sorted(sizes))
    for w, png in sizes.items():
        check_icon(png, os.path.join(out_dir, "icon-%d.png" % w))
    errors = b.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
    if errors:
        raise Failure("the browser would not install the page: %s" % errors)
    print("installable: %s, %s, %s; icons 192 and 512 px" % (
        manifest["name"], manifest["display"], manifest["orientation"]))


def check_icon(png, path):
    """A picture, not a flat square: many colours, the game's runner in the middle."""
    with open(path, "wb") as f:
        f.write(png)
    width, height, ch, rows = png_image.read(png)
    colours = set()
    for y in range(0, height, 2):
        for x in range(0, width, 2):
            colours.add(bytes(v >> 3 for v in rows[y][x * ch:x * ch + 3]))
    if len(colours) < 40:
        raise Failure("the icon %s is nearly flat (%d colours)" % (path, len(colours)))


def attach(browser):
    """The browser's page as a phone's screen with touch, its console and network followed."""
    targets = browser.call("Target.getTargets", session=False)["targetInfos"]
    pages = [t for t in targets if t["type"] == "page"]
    target = pages[0]["targetId"] if pages else browser.call(
        "Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
    browser.session = browser.call("Target.attachToTarget",
                                   {"targetId": target, "flatten": True}, session=False)["sessionId"]
    browser.call("Runtime.enable")
    browser.call("Page.enable")
    browser.call("Emulation.setDeviceMetricsOverride", PHONE)
    browser.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    browser.call("Network.enable")


def measure_load_fresh(chromium, base, server, visits=5):
    """A first visit as a player's: each in a browser of its own with a new profile (nothing of
    the game kept, not even its compiled shaders), once the browser is up and has drawn with
    WebGL (its GPU process started, as a browser in use has it)."""
    try:
        for _ in range(visits):
            profile = tempfile.mkdtemp(prefix="stampede-chromium-")
            browser = Browser(chromium, profile)
            try:
                attach(browser)
                browser.evaluate("!!document.createElement('canvas').getContext('webgl2')")
                Page(browser).pump(2)
                measure_load(Page(browser), base)
            finally:
                browser.close()
                shutil.rmtree(profile, ignore_errors=True)
    except Failure as e:
        print("FAILED: %s" % e)
        return False
    finally:
        server.stop()
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--site", required=True, help="the staged site (build/web/site)")
    ap.add_argument("--out", required=True, help="where the screenshot goes")
    ap.add_argument("--dpr", type=float, default=PHONE["deviceScaleFactor"],
                    help="the phone's device pixel ratio (default %(default)s)")
    ap.add_argument("--native", help="the native build (build/release/stampede) to compare the "
                    "game's share of a frame with")
    ap.add_argument("--only", choices=["frames", "load"], help="only this measurement (load: "
                    "five first visits, each in a new browser)")
    ap.add_argument("--chromium", default=os.environ.get("STAMPEDE_CHROMIUM"),
                    help="the browser (default: chromium or chromium-browser on PATH)")
    args = ap.parse_args()
    in_ci = bool(os.environ.get("CI"))
    missing = None
    if not os.path.exists(os.path.join(args.site, "index.html")):
        missing = "no %s/index.html: build it with bash scripts/web.sh" % args.site
    names = [args.chromium] if args.chromium else ["chromium", "chromium-browser"]
    chromium = next((shutil.which(n) for n in names if shutil.which(n)), None)
    if not chromium:
        missing = missing or "no Chromium (%s): bash scripts/web.sh deps --browser installs it" % names
    if missing:
        print(missing)
        return 1 if in_ci else SKIPPED
    os.makedirs(args.out, exist_ok=True)
    PHONE["deviceScaleFactor"] = args.dpr

    server = serve(args.site)
    base = "http://127.0.0.1:%d" % server.server_address[1]
    if args.only == "load":
        return 0 if measure_load_fresh(chromium, base, server) else 1
    profile = tempfile.mkdtemp(prefix="stampede-chromium-")
    browser = Browser(chromium, profile)
    page = Page(browser)
    page.server = server  # the server of the moment (the offline check stops and starts them)
    try:
        attach(browser)
        if args.only == "frames":
            measure_frames(page, base, args.out, args.native)
            return 0
        play(page, base, args.out)
        check_saves(page, base)
        check_bad_flag(page, base)
        check_loading(page, base, args.out)
        check_single_file_carried_over(page, base)
        measure_load(page, base)
        measure_frames(page, base, args.out, args.native)
        check_offline(page, args.site, args.out, server.server_address[1])
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    finally:
        browser.close()
        page.server.stop()
        shutil.rmtree(profile, ignore_errors=True)
    print("the web build plays in Chromium")
    return 0


if __name__ == "__main__":
    sys.exit(main())
