#!/usr/bin/python3
"""Makes the letter-tracing guides: the centre line of each consonant as the app's display font
draws it, one small JSON file a letter.

Each glyph is drawn large, thinned to a one-pixel skeleton, split into chains between its ends
and forks, cleared of the short spurs that thinning leaves at corners, simplified to polylines
and ordered as strokes from a start point. Coordinates are in letter heights from the top left
of the glyph's ink (x right, y down), so the screen can lay a guide over the letter at any size
by finding the same ink box. The ink itself is kept as a coarse mask, which the check widens by
its tolerance to tell a stroke that strays from one that follows the letter.

Usage: make_guides.py --font lorra-myanmar.ttf --out DIR [--size PX]
"""

import argparse
import json
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont
from skimage.measure import approximate_polygon
from skimage.morphology import skeletonize

# The 33 consonants of the alphabet grid, in its order (the ninth is written with medial ya).
LETTERS = [[0x1000 + i] for i in range(8)] + [[0x1005, 0x103B]] + \
          [[cp] for cp in range(0x100A, 0x1022)]

# The display font carries the display glyph of U+1000-U+109F at U+E000-U+E09F; a lone
# consonant's display form is the consonant itself.
DEVICE_OFFSET = 0xE000 - 0x1000

MASK_ROWS = 64       # the ink mask's resolution, in cells a letter height
SPUR = 0.09          # a chain from a loose end shorter than this (letter heights) is thinning noise
SIMPLIFY = 0.006     # polyline tolerance, in letter heights

NEIGHBOURS = [(-1, -1), (-1, 0), (-1, 1), (0, -1), (0, 1), (1, -1), (1, 0), (1, 1)]


def render(font, text):
    """The glyph's ink as a boolean array, cropped to its ink box."""
    left, top, right, bottom = font.getbbox(text)
    pad = 8
    image = Image.new("L", (right - left + 2 * pad, bottom - top + 2 * pad), 0)
    ImageDraw.Draw(image).text((pad - left, pad - top), text, font=font, fill=255)
    ink = np.array(image) >= 128
    rows = np.flatnonzero(ink.any(axis=1))
    cols = np.flatnonzero(ink.any(axis=0))
    if rows.size == 0:
        raise ValueError("the font draws no ink for U+%04X" % ord(text[0]))
    return ink[rows[0]:rows[-1] + 1, cols[0]:cols[-1] + 1]


def neighbours(pixels, p):
    y, x = p
    return [(y + dy, x + dx) for dy, dx in NEIGHBOURS if (y + dy, x + dx) in pixels]


def chains(pixels):
    """Splits a skeleton into chains of pixels between nodes (ends and forks); a closed loop
    without nodes becomes one chain that starts and ends at its leftmost pixel."""
    nodes = {p for p in pixels if len(neighbours(pixels, p)) != 2}
    used = set()
    result = []

    def walk(start, nxt):
        chain = [start, nxt]
        prev, cur = start, nxt
        while cur not in nodes:
            options = [q for q in neighbours(pixels, cur) if q != prev and q not in chain[-3:]]
            options = [q for q in options if frozenset((cur, q)) not in used] or options
            if not options:
                break
            used.add(frozenset((cur, options[0])))
            prev, cur = cur, options[0]
            chain.append(cur)
            if cur == start:
                break
        return chain

    for node in sorted(nodes):
        for q in neighbours(pixels, node):
            step = frozenset((node, q))
            if step in used:
                continue
            used.add(step)
            result.append(walk(node, q))
    left = {p for p in pixels if not any(p in c for c in result)}
    while left:
        start = min(left, key=lambda p: (p[1], p[0]))
        loop = [start]
        prev, cur = None, start
        while True:
            options = [q for q in neighbours(pixels, cur) if q != prev and q in left and q not in loop]
            if not options:
                break
            prev, cur = cur, options[0]
            loop.append(cur)
        loop.append(start)
        left -= set(loop)
        result.append(loop)
    return [c for c in result if len(c) >= 2]


def joints(found):
    """Forks drawn as a clump of pixels give chains of a pixel or two between them: those are
    joined into one node, so that a stroke runs through a fork instead of stopping at it."""
    parent = {}

    def root(p):
        while parent.get(p, p) != p:
            p = parent[p]
        return p

    for c in found:
        if len(c) <= 3 and c[0] != c[-1]:
            parent[root(c[0])] = root(c[-1])
    kept = [c for c in found if not (len(c) <= 3 and c[0] != c[-1])]
    return [(root(c[0]), root(c[-1]), c) for c in kept]


def drop_spurs(found, height):
    """Removes short chains that hang from a fork with a loose end, until none is left."""
    while True:
        ends = {}
        for a, b, _ in found:
            ends[a] = ends.get(a, 0) + 1
            ends[b] = ends.get(b, 0) + 1
        spurs = [e for e in found
                 if len(e[2]) < SPUR * height and e[0] != e[1]
                 and (ends[e[0]] == 1) != (ends[e[1]] == 1)]
        if not spurs:
            return found
        found = [e for e in found if e is not spurs[0]]


def distance(p, q):
    return abs(p[0] - q[0]) + abs(p[1] - q[1])


def order(found):
    """Strokes as a finger would draw them: from the leftmost loose end (or the leftmost point
    when the letter has none), following chains end to end through forks, jumping to the nearest
    unused chain when a stroke can go no further."""
    ends = {}
    for a, b, _ in found:
        ends[a] = ends.get(a, 0) + 1
        ends[b] = ends.get(b, 0) + 1
    loose = [(c[0] if a == n else c[-1]) for n, k in ends.items() if k == 1
             for a, b, c in found if n in (a, b)]
    leftmost = lambda p: (p[1], p[0])
    unused = list(found)
    strokes = []
    here = None   # the node the stroke stands on
    if loose:
        pixel = min(loose, key=leftmost)
        here = next(a if c[0] == pixel else b for a, b, c in found if pixel in (c[0], c[-1]))
    while unused:
        at = [e for e in unused if here is not None and here in (e[0], e[1])]
        if at:
            # Go on along the chain that turns least: the one whose far end is furthest away.
            a, b, c = max(at, key=lambda e: len(e[2]))
            unused.remove((a, b, c))
            if a != here:
                c = c[::-1]
                a, b = b, a
            if not strokes:
                strokes.append([])
            strokes[-1].extend(c if not strokes[-1] else c[1:])
            here = b
            continue
        last = strokes[-1][-1] if strokes else min((p for e in unused for p in e[2]), key=leftmost)
        e = min(unused, key=lambda e: min(distance(p, last) for p in e[2]))
        a, b, c = e
        unused.remove(e)
        if a == b:
            # A closed loop starts at its pixel nearest to where the finger is.
            i = min(range(len(c) - 1), key=lambda i: distance(c[i], last))
            c = c[i:-1] + c[:i] + [c[i]]
        elif distance(c[-1], last) < distance(c[0], last):
            c = c[::-1]
            a, b = b, a
        strokes.append(list(c))
        here = b
    return strokes


def guide(font, letter):
    text = "".join(chr(cp + DEVICE_OFFSET) for cp in letter)
    ink = render(font, text)
    height, width = ink.shape
    skeleton = skeletonize(ink)
    pixels = {(int(y), int(x)) for y, x in zip(*np.nonzero(skeleton))}
    strokes = order(drop_spurs(joints(chains(pixels)), height))
    polylines = []
    for stroke in strokes:
        points = approximate_polygon(np.array(stroke, dtype=float), tolerance=SIMPLIFY * height)
        polylines.append([[round(float(x) / height, 4), round(float(y) / height, 4)]
                          for y, x in points])
    rows = MASK_ROWS
    cols = max(1, round(rows * width / height))
    # A cell is ink where any of its pixels is: the mask is for telling where a stroke strays.
    cell = Image.fromarray(ink.astype(np.uint8) * 255).resize((cols, rows), Image.BOX)
    mask = ["".join("#" if v > 0 else "." for v in row) for row in np.array(cell)]
    return {
        "letter": "".join(chr(cp) for cp in letter),
        "width": round(width / height, 4),
        "start": polylines[0][0],
        "strokes": polylines,
        "mask": mask,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--size", type=int, default=400, help="glyph size in pixels")
    args = parser.parse_args()
    font = ImageFont.truetype(args.font, args.size, layout_engine=ImageFont.Layout.BASIC)
    os.makedirs(args.out, exist_ok=True)
    for index, letter in enumerate(LETTERS):
        data = guide(font, letter)
        path = os.path.join(args.out, "letter-%02d.json" % index)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False, separators=(",", ":"))
            f.write("\n")
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
