#!/usr/bin/env python3
"""Writes the shipped map assets. The offset centres each board on the world origin,
from the board's cell spacing; run it again after changing a map or the spacing."""
import pathlib

SQUARE = (0.77, 0.76)   # cellSpaceX, cellSpaceY
HEX = (0.59, 0.33)      # hexSpaceX, hexSpaceY

MAPS = {
    "Default/01_Classic": ("Squares", """\
1-----2
-------
-------
-------
-------
-------
2-----1"""),
    "Default/02_Cross": ("Squares", """\
1-----2
-------
---x---
--xxx--
---x---
-------
2-----1"""),
    "Default/03_Holes": ("Squares", """\
1------2
--------
--s--s--
--------
--------
--s--s--
--------
2------1"""),
    "Default/04_Diamond": ("Squares", """\
ssss1ssss
sss---sss
ss-----ss
s-------s
2---x---2
s-------s
ss-----ss
sss---sss
ssss1ssss"""),
    "Default/05_Arena": ("Squares", """\
1-------2
---------
--x---x--
----x----
---x-x---
----x----
--x---x--
---------
2-------1"""),
    "Default/06_Honeycomb": ("Hexagons", """\
1-----2
-------
-------
-------
-------
-------
1-----2"""),
    "Default/07_Islands": ("Hexagons", """\
1-------2
---------
--s---s--
----x----
--s---s--
---------
1-------2"""),
    "Default/08_Grand": ("Hexagons", """\
1---------2
-----------
---x---x---
-----------
--s--s--s--
-----------
---x---x---
-----------
1---------2"""),
    "Tutorial": ("Squares", """\
1---2
-----
-----
-----
2---1"""),
}


def centre_offset(kind, rows):
    """Mirror of the board builder's layout: the first cell of a row stands at x = spaceX,
    rows go down by spaceY, hexagon columns step down on even and up on odd indices."""
    sx, sy = HEX if kind == "Hexagons" else SQUARE
    xs, ys = [], []
    y = 0.0
    for row in rows:
        x = 0.0
        for i, _ in enumerate(row):
            if kind == "Hexagons":
                y += -sy if i % 2 == 0 else sy
            x += sx
            xs.append(x)
            ys.append(y)
        y -= sy
    return -(min(xs) + max(xs)) / 2, -(min(ys) + max(ys)) / 2


def main():
    root = pathlib.Path(__file__).resolve().parents[2] / "assets" / "Maps"
    for name, (kind, text) in MAPS.items():
        ox, oy = centre_offset(kind, text.split("\n"))
        path = root / (name + ".txt")
        path.parent.mkdir(parents=True, exist_ok=True)
        icon = name.split("/")[-1]
        path.write_text(f"type: {kind}\noffset: {ox:.3f} {oy:.3f}\nicon: {icon}\ndata:\n{text}")
        print(path.relative_to(root.parent.parent))


if __name__ == "__main__":
    main()
