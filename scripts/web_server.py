#!/usr/bin/env python3
"""Serves the game's staged web site (build/web/site) and nothing else.

    python3 scripts/web_server.py SITE_DIR [--port 8080] [--bind 127.0.0.1] [--quiet]

Only regular files inside SITE_DIR are served; no folder is listed, and a name that leads out
of it (.., links) is not found. The files go gzipped to a browser that takes gzip (what a
phone downloads), with the types browsers insist on (application/wasm for the WebAssembly).
Files whose names carry the hash of their contents may be kept for a year; the page and the
service worker, whose names stay the same from build to build, are asked for again each time.
The test suite serves the site through the same handler (tests/web).
"""
import argparse
import functools
import gzip
import http.server
import os
import re
import socket
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}
# Already compressed: sent as they are.
STORED = {".png"}
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")


class SiteHandler(http.server.BaseHTTPRequestHandler):
    server_version = "stampede-site"
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, root, quiet, cache, **kwargs):
        self.root, self.quiet, self.cache = root, quiet, cache
        super().__init__(*args, **kwargs)

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)

    def _file(self):
        """The served file for the request's path, or None."""
        path = urllib.parse.urlsplit(self.path).path
        path = urllib.parse.unquote(path)
        if path == "/":
            path = "/index.html"
        name = path.lstrip("/")
        # Plain names only: no folder, no way up, nothing hidden.
        if not name or "/" in name or "\\" in name or name.startswith(".") or "\0" in name:
            return None
        full = os.path.join(self.root, name)
        if os.path.islink(full) or not os.path.isfile(full):
            return None
        if os.path.dirname(os.path.realpath(full)) != self.root:
            return None
        return full

    def _body(self, full, zipped):
        stat = os.stat(full)
        key = (full, stat.st_mtime_ns, stat.st_size, zipped)
        with self.cache["lock"]:
            body = self.cache["files"].get(key)
        if body is None:
            with open(full, "rb") as f:
                body = f.read()
            if zipped:
                body = gzip.compress(body, 6, mtime=0)
            with self.cache["lock"]:
                self.cache["files"] = {k: v for k, v in self.cache["files"].items() if k[0] != full}
                self.cache["files"][key] = body
        return body

    def do_HEAD(self):
        self._send(head=True)

    def do_GET(self):
        self._send(head=False)

    def _send(self, head):
        full = self._file()
        if full is None:
            self.send_error(404, "Not Found")
            return
        ext = os.path.splitext(full)[1]
        accepts = self.headers.get("Accept-Encoding", "")
        zipped = ext not in STORED and "gzip" in [e.split(";")[0].strip() for e in accepts.split(",")]
        body = self._body(full, zipped)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        if zipped:
            self.send_header("Content-Encoding", "gzip")
        if ext not in STORED:
            self.send_header("Vary", "Accept-Encoding")
        if HASHED.search(full):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if not head:
            self.wfile.write(body)


class SiteServer(http.server.ThreadingHTTPServer):
    """Keeps its open connections, so that stop() ends the kept-alive ones too (a browser
    would otherwise go on being served by a stopped server)."""
    daemon_threads = True

    def __init__(self, *args, **kwargs):
        self.open_connections = set()
        self.connections_lock = threading.Lock()
        super().__init__(*args, **kwargs)

    def process_request(self, request, client_address):
        with self.connections_lock:
            self.open_connections.add(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self.connections_lock:
            self.open_connections.discard(request)
        super().shutdown_request(request)

    def stop(self):
        """Stops serving (from another thread than serve_forever's) and closes every
        connection."""
        self.shutdown()
        self.server_close()
        with self.connections_lock:
            connections = list(self.open_connections)
        for c in connections:
            try:
                c.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def make_server(site, port=0, bind="127.0.0.1", quiet=True):
    """A threading server for `site` (not yet serving); port 0 picks a free one."""
    root = os.path.realpath(site)
    if not os.path.isfile(os.path.join(root, "index.html")):
        raise FileNotFoundError("%s has no index.html: build it with bash scripts/web.sh" % site)
    cache = {"lock": threading.Lock(), "files": {}}
    handler = functools.partial(SiteHandler, root=root, quiet=quiet, cache=cache)
    return SiteServer((bind, port), handler)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("site")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args()
    try:
        server = make_server(args.site, args.port, args.bind, args.quiet)
    except (OSError, FileNotFoundError) as e:
        print("web_server.py: %s" % e, file=sys.stderr)
        return 1
    print("web_server.py: serving %s on http://%s:%d/ (Ctrl-C stops)" % (
        args.site, "localhost" if args.bind == "127.0.0.1" else args.bind, server.server_address[1]))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
