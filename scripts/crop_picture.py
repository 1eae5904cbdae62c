#!/usr/bin/env python3
"""Crops a screenshot of the whole screen to what it is about.

    crop_picture.py SOURCE TARGET window X Y MARGIN [X2 Y2]...
        the window around the point (X, Y): from there the picture is walked
        left, right, up and down as far as the window reaches, that is until
        the desktop's colour (the commonest colour of the screen) or the edge
        of the screen; with the windows around further points (a tip beside
        its window); then MARGIN pixels of what lies around them, as far as
        the screen goes
    crop_picture.py SOURCE TARGET corner WIDTH HEIGHT
        the bottom right corner of the screen: the end of the taskbar, where
        the notification icons sit, with a strip of the desktop above it

Negative X and Y count from the right and the bottom edge (-1: the last
column or row). Fails, writing nothing, when the point shows the desktop
itself: the window it should find is not there.
"""
import subprocess
import sys
from collections import Counter


def read_screen(path):
    width, height = map(int, subprocess.check_output(["identify", "-format", "%w %h", path]).split())
    pixels = subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])
    return width, height, pixels


def window_box(width, height, pixels, x, y):
    def colour(px, py):
        at = 3 * (py * width + px)
        return pixels[at:at + 3]

    desktop = Counter(pixels[i:i + 3] for i in range(0, len(pixels), 3)).most_common(1)[0][0]
    if colour(x, y) == desktop:
        return None

    def reach(dx, dy):
        px, py = x, y
        while 0 <= px + dx < width and 0 <= py + dy < height and colour(px + dx, py + dy) != desktop:
            px += dx
            py += dy
        return px if dx else py

    return reach(-1, 0), reach(0, -1), reach(1, 0), reach(0, 1)


def main(argv):
    if len(argv) < 6 or argv[3] not in ("window", "corner"):
        sys.exit(__doc__)
    source, target, kind = argv[1], argv[2], argv[3]
    width, height, pixels = read_screen(source)
    if kind == "window":
        x, y, margin = int(argv[4]), int(argv[5]), int(argv[6])
        x, y = x % width, y % height
        box = window_box(width, height, pixels, x, y)
        if box is None:
            sys.exit(f"{source}: no window at ({x}, {y}), only the desktop")
        further = argv[7:]
        for at in range(0, len(further) - 1, 2):
            px, py = int(further[at]) % width, int(further[at + 1]) % height
            more = window_box(width, height, pixels, px, py)
            if more is None:
                sys.exit(f"{source}: no window at ({px}, {py}), only the desktop")
            box = (min(box[0], more[0]), min(box[1], more[1]), max(box[2], more[2]), max(box[3], more[3]))
        left, top = max(box[0] - margin, 0), max(box[1] - margin, 0)
        right, bottom = min(box[2] + margin, width - 1), min(box[3] + margin, height - 1)
    else:
        right, bottom = width - 1, height - 1
        left, top = width - int(argv[4]), height - int(argv[5])
    geometry = f"{right - left + 1}x{bottom - top + 1}+{left}+{top}"
    # Without the time of the shot in the file, a picture that shows the same
    # gives the same bytes.
    subprocess.check_call(["convert", source, "-crop", geometry, "+repage", "-strip",
                           "-define", "png:exclude-chunks=date,time", target])


if __name__ == "__main__":
    main(sys.argv)
