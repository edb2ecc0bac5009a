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
        self.proc = subprocess.Popen(["sh", "-c", script, chromium] + flags,
                                     pass_fds=(to_browser_r, from_browser_w),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next = 0
        self._replies = {}
        self._cond = threading.Condition()
        self.events = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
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
    marks = page.b.evaluate("performance.getEntriesByType('mark').map(m => m.name + ' ' + "
                            "Math.round(m.startTime) + ' ms').join(', ')")
    print("menu up %.2f s after the page was opened, cold cache (frame %s; %s)" % (
        first[0] - origin, first[1]["frame"], marks))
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

    shot = page.b.call("Page.captureScreenshot", {"format": "png"})
    path = os.path.join(out_dir, "web-run.png")
    w, h, n = check_screenshot(base64.b64decode(shot["data"]), path)
    print("screenshot %s: %dx%d, %d colours" % (path, w, h, n))

    # Left alone, the runner soon runs into something and the run ends and is saved.
    page.wait_for("the end of the run", lambda: page.last().get("state") == "onGameOver", 120)

    # Frames a second in the menu and in the run: trace rows are frames, timed by the page.
    pixels = "%dx%d" % (size[4], round(size[4] * PHONE["height"] / PHONE["width"]))
    for state in ("OnOpeningScene", "OnGameRunning"):
        rows = [(t, int(r["frame"])) for t, r in page.rows if r["state"] == state]
        if len(rows) > 1 and rows[-1][0] > rows[0][0]:
            print("%s: %.1f frames a second over %.1f s (SwiftShader, %s pixels)" % (
                state, (rows[-1][1] - rows[0][1]) / (rows[-1][0] - rows[0][0]),
                rows[-1][0] - rows[0][0], pixels))
    return load_time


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


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--site", required=True, help="the staged site (build/web/site)")
    ap.add_argument("--out", required=True, help="where the screenshot goes")
    ap.add_argument("--dpr", type=float, default=PHONE["deviceScaleFactor"],
                    help="the phone's device pixel ratio (default %(default)s)")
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
    profile = tempfile.mkdtemp(prefix="stampede-chromium-")
    browser = Browser(chromium, profile)
    page = Page(browser)
    page.server = server  # the server of the moment (the offline check stops and starts them)
    try:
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
        play(page, base, args.out)
        check_saves(page, base)
        check_bad_flag(page, base)
        check_loading(page, base, args.out)
        check_single_file_carried_over(page, base)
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
