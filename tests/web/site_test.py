#!/usr/bin/env python3
"""The staged web site (build/web/site) and the server of bash scripts/web.sh serve.

Checks that the folder holds the page and only what it loads, each file but the page and the
service worker named with the hash of its contents; that the server gives each of them with
the right type (gzipped when asked) and nothing of the build tree around the folder, however
the name is spelt; and that a first visit's download, every file of the site as the server
sends it gzipped, stays within 3 MB.
Exit status 0 when everything holds, 1 otherwise; 77 (skipped) when the site is not built,
outside CI.
"""
import argparse
import gzip
import hashlib
import http.client
import json
import os
import re
import sys
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import web_server  # noqa: E402

SKIPPED = 77
# What a phone downloads on a first visit, all files together, as the server sends them.
FIRST_LOAD_BUDGET = 3_000_000
SITE_JSON = re.compile(r"var STAMPEDE_SITE = (\{.*?\});")
HASHED = re.compile(r"^[a-z0-9-]+\.([0-9a-f]{12})\.[a-z]+$")
# What a visitor can never be given: the build tree around the site and the machine's files.
REFUSED = [
    "/CMakeCache.txt", "/build.ninja", "/compile_commands.json", "/CMakeFiles/",
    "/CMakeFiles/rules.ninja", "/stampede.html", "/stampede.wasm", "/stampede.data",
    "/../CMakeCache.txt", "/%2e%2e/CMakeCache.txt", "/..%2fCMakeCache.txt",
    "/site/../build.ninja", "//etc/passwd", "/..%2f..%2f..%2fCMakePresets.json",
    "/.hidden", "/site.json", "/%00index.html", "/index.html%00.png", "/generated/sounds/",
]


class Failure(Exception):
    pass


def get(port, path, gzip_ok=False):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    c.putrequest("GET", path, skip_accept_encoding=True)
    if gzip_ok:
        c.putheader("Accept-Encoding", "gzip, deflate")
    c.endheaders()
    r = c.getresponse()
    body = r.read()
    c.close()
    return r.status, dict((k.lower(), v) for k, v in r.getheaders()), body


def check_folder(site):
    """The page's list of files is the folder's contents, and each name carries its hash."""
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        m = SITE_JSON.search(f.read())
    if not m:
        raise Failure("index.html does not list the site's files")
    listed = json.loads(m.group(1))
    urls = {v["url"] for v in listed["files"].values()}
    present = set(os.listdir(site))
    unlisted = present - urls - {"index.html", "sw.js"}
    if unlisted:
        raise Failure("files in the site that the page does not load: %s" % sorted(unlisted))
    missing = urls - present
    if missing:
        raise Failure("files the page loads that the site lacks: %s" % sorted(missing))
    for name, entry in listed["files"].items():
        with open(os.path.join(site, entry["url"]), "rb") as f:
            data = f.read()
        m = HASHED.match(entry["url"])
        if not m or m.group(1) != hashlib.sha256(data).hexdigest()[:12]:
            raise Failure("%s is not named with the hash of its contents" % entry["url"])
        if entry["size"] != len(data):
            raise Failure("the page expects %d bytes of %s, the file has %d"
                          % (entry["size"], entry["url"], len(data)))
    wanted = {"stampede.js", "stampede.wasm", "stampede.data", "manifest.webmanifest",
              "icon-192.png", "icon-512.png"}
    if set(listed["files"]) != wanted:
        raise Failure("the page lists %s, not %s" % (sorted(listed["files"]), sorted(wanted)))
    # The service worker keeps the same build's files as the page names.
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    if json.dumps(listed, separators=(",", ":"), sort_keys=True) not in worker:
        raise Failure("sw.js does not keep the build the page names (%s)" % listed["build"])
    print("site: %d files, the page's list, the service worker's and the folder agree, each "
          "named by its hash" % len(present))
    return listed


def check_server(site, listed):
    server = web_server.make_server(site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    sent = {}
    try:
        for name in ["index.html", "sw.js"] + [v["url"] for v in listed["files"].values()]:
            if not os.path.exists(os.path.join(site, name)):
                continue
            with open(os.path.join(site, name), "rb") as f:
                data = f.read()
            status, headers, body = get(port, "/" + name, gzip_ok=True)
            if status != 200:
                raise Failure("/%s: status %d" % (name, status))
            sent[name] = len(body)
            if headers.get("content-encoding") == "gzip":
                body = gzip.decompress(body)
            elif not name.endswith(".png"):
                raise Failure("/%s was not sent gzipped to a browser that takes gzip" % name)
            if body != data:
                raise Failure("/%s: the server sent other bytes than the file's" % name)
            if name.endswith(".wasm") and headers.get("content-type") != "application/wasm":
                raise Failure("/%s sent as %s" % (name, headers.get("content-type")))
        status, headers, body = get(port, "/")
        if status != 200 or b"STAMPEDE_SITE" not in body or "content-encoding" in headers:
            raise Failure("/ is not the page, sent plain to a client that asks for no gzip")
        for path in REFUSED:
            status, _, body = get(port, path)
            if status != 404:
                raise Failure("%s: status %d (%d bytes), not 404" % (path, status, len(body)))
        print("server: every file of the site 200, %d names of the build tree and around it 404"
              % len(REFUSED))
    finally:
        server.stop()
    return sent


def check_first_load(sent):
    """Everything the site holds, as sent, which is more than a first visit downloads."""
    total = sum(sent.values())
    for name, n in sorted(sent.items(), key=lambda kv: -kv[1]):
        print("  %-34s %9d bytes as sent" % (name, n))
    print("first load: %.2f MB as sent, at most %.2f MB" % (total / 1e6, FIRST_LOAD_BUDGET / 1e6))
    if total > FIRST_LOAD_BUDGET:
        raise Failure("a first visit downloads %d bytes, over the %d of the budget"
                      % (total, FIRST_LOAD_BUDGET))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--site", required=True, help="the staged site (build/web/site)")
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        print("no %s/index.html: build it with bash scripts/web.sh" % args.site)
        return 1 if os.environ.get("CI") else SKIPPED
    try:
        listed = check_folder(args.site)
        check_first_load(check_server(args.site, listed))
    except Failure as e:
        print("FAILED: %s" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
