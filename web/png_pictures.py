# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib
"""PNG pictures of 8 bits a channel, not interlaced, as rows of RGB pixels: read (the picture
tool's, a browser's screenshot) and written (the page's maskable icon)."""
import struct
import zlib


def read_png(data):
    """A PNG picture of 8-bit RGB or RGBA, not interlaced, as (width, height, rows): each row a
    bytes object of R, G, B for each pixel."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG picture')
    position = 8
    compressed = b''
    while position < len(data):
        length, kind = struct.unpack('!I4s', data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('!IIBBBBB', body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise ValueError('PNG of depth %d, colour type %d, interlace %d' %
                                 (depth, colour, interlace))
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            compressed += body
        elif kind == b'IEND':
            break
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                distances = (abs(estimate - left), abs(estimate - up), abs(estimate - corner))
                predictor = (left, up, corner)[distances.index(min(distances))]
                row[i] = (row[i] + predictor) & 0xFF
        previous = row
        if channels == 4:
            row = bytearray(value for i, value in enumerate(row) if i % 4 != 3)
        rows.append(bytes(row))
    return width, height, rows


def chunk(kind, body):
    """One chunk of a PNG file: its length, kind, body and checksum."""
    return (struct.pack('!I', len(body)) + kind + body +
            struct.pack('!I', zlib.crc32(kind + body) & 0xFFFFFFFF))


def write_png(width, height, rows):
    """A PNG picture of 8-bit RGB, from rows of R, G, B for each pixel."""
    raw = b''.join(b'\0' + row for row in rows)
    return (b'\x89PNG\r\n\x1a\n' +
            chunk(b'IHDR', struct.pack('!IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
