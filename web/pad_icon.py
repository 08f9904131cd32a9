#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib
"""Puts a square PNG picture (the picture tool's) in the middle of a larger black square: the
maskable icon, whose picture must stay inside the circle that a phone's mask keeps (its radius
40% of the side).

Usage: pad_icon.py PICTURE SIDE OUTPUT"""
import sys

# The build runs this from the source tree: no bytecode may be left beside the module it imports.
sys.dont_write_bytecode = True
from png_pictures import read_png, write_png  # noqa: E402


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.split('\n\n')[-1])
    with open(sys.argv[1], 'rb') as picture:
        width, height, rows = read_png(picture.read())
    side = int(sys.argv[2])
    if width != height or side < width:
        sys.exit('pad_icon.py: the picture is not a square of at most %d pixels' % side)
    margin = (side - width) // 2
    black = bytes(3 * side)
    edge = bytes(3 * margin)
    padded = [black] * margin + [edge + row + black[len(edge) + len(row):] for row in rows]
    padded += [black] * (side - len(padded))
    with open(sys.argv[3], 'wb') as output:
        output.write(write_png(side, side, padded))


if __name__ == '__main__':
    main()
