#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib
"""Puts a square PNG picture of 8-bit RGB (the picture tool's) in the middle of a larger black
square: the maskable icon, whose picture must stay inside the circle that a phone's mask
keeps (80% of the side).

Usage: pad_icon.py PICTURE SIDE OUTPUT"""
import struct
import sys
import zlib

# Bytes of a pixel: red, green, blue.
CHANNELS = 3


def chunks(data):
    """The (kind, body) chunks of a PNG file."""
    position = 8
    while position < len(data):
        length, kind = struct.unpack('!I4s', data[position:position + 8])
        yield kind, data[position + 8:position + 8 + length]
        position += 12 + length


def read_rows(data):
    """The picture's side and its rows of pixels, the filters undone."""
    compressed = b''
    for kind, body in chunks(data):
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('!IIBBBBB', body)
            if (width, depth, colour, interlace) != (height, 8, 2, 0):
                raise ValueError('not a square 8-bit RGB picture without interlace')
        elif kind == b'IDAT':
            compressed += body
    raw = zlib.decompress(compressed)
    stride = width * CHANNELS
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - CHANNELS] if i >= CHANNELS else 0
            up = previous[i]
            corner = previous[i - CHANNELS] if i >= CHANNELS else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                nearest = min((abs(estimate - left), left), (abs(estimate - up), up),
                              (abs(estimate - corner), corner), key=lambda pair: pair[0])
                row[i] = (row[i] + nearest[1]) & 0xFF
        rows.append(bytes(row))
        previous = row
    return width, rows


def chunk(kind, body):
    return (struct.pack('!I', len(body)) + kind + body +
            struct.pack('!I', zlib.crc32(kind + body) & 0xFFFFFFFF))


def write_padded(side, rows, output):
    """The rows in the middle of a black square of `side` pixels, as a PNG file."""
    margin = (side - len(rows)) // 2
    black = bytes(side * CHANNELS)
    edge = bytes(margin * CHANNELS)
    padded = [black] * margin + [edge + row + black[len(edge) + len(row):] for row in rows]
    padded += [black] * (side - len(padded))
    raw = b''.join(b'\0' + row for row in padded)
    with open(output, 'wb') as picture:
        picture.write(b'\x89PNG\r\n\x1a\n' +
                      chunk(b'IHDR', struct.pack('!IIBBBBB', side, side, 8, 2, 0, 0, 0)) +
                      chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.split('\n\n')[-1])
    with open(sys.argv[1], 'rb') as picture:
        width, rows = read_rows(picture.read())
    side = int(sys.argv[2])
    if side < width:
        sys.exit('pad_icon.py: the side %d is smaller than the picture (%d)' % (side, width))
    write_padded(side, rows, sys.argv[3])


if __name__ == '__main__':
    main()
