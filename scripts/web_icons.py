#!/usr/bin/env python3
"""Draws the web app's icons with the game itself: the first runner of the shop, head and
shoulders, on its card, as the game renders it.

    python3 scripts/web_icons.py [--game build/release/stampede] [--out app/web]

Plays the native game in a 2160x3840 window under xvfb-run (the shop opened by a replay), takes
its screenshot and cuts the icons from it: icon-512.png and icon-192.png, averaged down from the
same square. The icons are kept in the repository (app/web), so a build needs no display; run
this again when the runners' look changes.
"""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png_image  # noqa: E402

WINDOW = (2160, 3840)
# Where the first runner's head and shoulders are in the shop at that size: inside its card.
SQUARE = (82, 1330, 610)  # left, top, size


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game", default=os.path.join(root, "build/release/stampede"))
    ap.add_argument("--out", default=os.path.join(root, "app/web"))
    args = ap.parse_args()
    if not os.access(args.game, os.X_OK):
        print("web_icons.py: no %s: build it first (cmake --build --preset release)" % args.game)
        return 1
    with tempfile.TemporaryDirectory(prefix="stampede-icons-") as tmp:
        replay = os.path.join(tmp, "shop.replay")
        with open(replay, "w") as f:
            f.write("1 press SHOP\n")
        shot = os.path.join(tmp, "shop.png")
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (WINDOW[0] + 40, WINDOW[1] + 60),
                        args.game, "--windowed", "%dx%d" % WINDOW, "--replay", replay,
                        "--seconds", "2.5", "--screenshot", shot, "--data-dir",
                        os.path.join(tmp, "data"), "--audio", "silent"], check=True)
        with open(shot, "rb") as f:
            width, height, channels, rows = png_image.read(f.read())
        if (width, height) != WINDOW:
            print("web_icons.py: the screenshot is %dx%d, not %dx%d" % ((width, height) + WINDOW))
            return 1
        for size in (512, 192):
            icon = png_image.crop_scaled(rows, channels, SQUARE[0], SQUARE[1], SQUARE[2], size)
            path = os.path.join(args.out, "icon-%d.png" % size)
            with open(path, "wb") as f:
                f.write(png_image.write(size, size, 3, icon))
            print("web_icons.py: %s" % path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
