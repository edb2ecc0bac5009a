#!/usr/bin/env python3
"""Stages the game's web site: the page and only what it loads, in a folder of its own.

    stage_site.py --page build/web --site build/web/site --web app/web

Takes emscripten's output (stampede.html, .js, .wasm, .data in --page) and the page's own files
(--web: the service worker, the manifest's text, the icons) and writes --site:

    index.html                 the page (asked for afresh each visit: it names the build's files)
    sw.js                      the service worker (its URL must stay the same from build to build)
    stampede.<hash>.js/.wasm/.data, manifest.<hash>.webmanifest, icon-192.<hash>.png, ...

Every other file carries the hash of its contents in its name, so a file of one build can never
be taken for the same file of another; the page and the service worker list them. Beside the
folder, <site>.json records each file's size and gzipped size (for the tests). What was in the
folder before is replaced as a whole.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import sys

# The files the page loads, by the name emscripten gave them.
BUILT = ("stampede.js", "stampede.wasm", "stampede.data")
# The page's own files beside them (app/web), by the name the page and the manifest use (the
# icons are drawn by the game: scripts/web_icons.py).
OWN = ("icon-192.png", "icon-512.png", "manifest.webmanifest")
PLACEHOLDER = "/*STAMPEDE_SITE*/null"


def fail(message):
    print("stage_site.py: " + message, file=sys.stderr)
    sys.exit(1)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        fail("cannot read %s: %s" % (path, e.strerror))


def hashed(name, data):
    stem, ext = name.split(".", 1)
    return "%s.%s.%s" % (stem, hashlib.sha256(data).hexdigest()[:12], ext)


def gzipped_size(data):
    # What a server sending the file gzipped puts on the wire (level 9, as gzip -9).
    return len(gzip.compress(data, 9, mtime=0))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True, help="the folder with emscripten's stampede.html")
    ap.add_argument("--site", required=True, help="the folder to write")
    ap.add_argument("--web", required=True, help="the page's own files (app/web)")
    args = ap.parse_args()

    files = {}  # the name the page asks for -> (the site's name, contents)
    for name in BUILT:
        data = read(os.path.join(args.page, name))
        files[name] = (hashed(name, data), data)
    for name in OWN:
        data = read(os.path.join(args.web, name))
        if name == "manifest.webmanifest":
            # The manifest names the icons by their site names.
            text = data.decode()
            for icon in ("icon-192.png", "icon-512.png"):
                if icon in files:
                    text = text.replace('"%s"' % icon, '"%s"' % files[icon][0])
            data = text.encode()
        files[name] = (hashed(name, data), data)

    # The build: one hash over every file's name and contents.
    build = hashlib.sha256()
    for name in sorted(files):
        build.update(files[name][0].encode() + b"\0")
    build = build.hexdigest()[:12]
    site = {"build": build, "files": {n: {"url": files[n][0], "size": len(files[n][1])}
                                      for n in sorted(files)}}
    site_js = json.dumps(site, separators=(",", ":"), sort_keys=True)

    html = read(os.path.join(args.page, "stampede.html")).decode()
    if PLACEHOLDER not in html:
        fail("%s/stampede.html has no %s for the site's files" % (args.page, PLACEHOLDER))
    html = html.replace(PLACEHOLDER, site_js)
    # The page starts the runtime itself once the packed files are in; the head asks for it
    # at once so that it comes while they do.
    tag = re.compile(r'<script async type="text/javascript" src="stampede\.js"></script>\n?')
    if not tag.search(html) or "</title>" not in html:
        fail("%s/stampede.html does not load stampede.js where expected" % args.page)
    html = tag.sub("", html)
    html = html.replace("</title>", '</title>\n<link rel="preload" href="%s" as="script">'
                        % files["stampede.js"][0], 1)
    # The manifest and the icons are linked from the head by their plain names.
    for name in OWN:
        if name in files:
            html = html.replace('href="%s"' % name, 'href="%s"' % files[name][0])

    worker = read(os.path.join(args.web, "sw.js")).decode()
    if PLACEHOLDER not in worker:
        fail("%s/sw.js has no %s for the site's files" % (args.web, PLACEHOLDER))
    out = {"index.html": html.encode(), "sw.js": worker.replace(PLACEHOLDER, site_js).encode()}
    out.update({url: data for url, data in files.values()})

    # Written beside the old folder, then put in its place.
    site_dir = os.path.abspath(args.site)
    fresh = site_dir + ".new"
    shutil.rmtree(fresh, ignore_errors=True)
    os.makedirs(fresh)
    for name, data in out.items():
        with open(os.path.join(fresh, name), "wb") as f:
            f.write(data)
    old = site_dir + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(site_dir):
        os.rename(site_dir, old)
    os.rename(fresh, site_dir)
    shutil.rmtree(old, ignore_errors=True)

    record = {"build": build, "files": {name: {"size": len(data), "gzip": gzipped_size(data)}
                                        for name, data in sorted(out.items())}}
    with open(site_dir + ".json", "w") as f:
        json.dump(record, f, indent=1, sort_keys=True)
        f.write("\n")
    total = sum(v["gzip"] for v in record["files"].values())
    print("stage_site.py: %s: build %s, %d files, %.2f MB gzipped" % (
        args.site, build, len(out), total / 1e6))


if __name__ == "__main__":
    main()
