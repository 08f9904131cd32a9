#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib
"""Prints the Content-Security-Policy source that allows a file's text as an inline script or
style, 'sha256-' and the base64 of its SHA-256, the hash of exactly the bytes between the tags.
Fails for a text that would end its element early: its tag's closing, or a comment's start.

Usage: csp_hash.py FILE TAG"""
import base64
import hashlib
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split('\n\n')[-1])
    with open(sys.argv[1], 'rb') as file:
        text = file.read()
    for ending in (b'</' + sys.argv[2].encode(), b'<!--'):
        if ending in text.lower():
            sys.exit('csp_hash.py: %s has "%s": it cannot go inline' % (sys.argv[1], ending.decode()))
    print("'sha256-%s'" % base64.b64encode(hashlib.sha256(text).digest()).decode())


if __name__ == '__main__':
    main()
