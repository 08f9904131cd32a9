#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib
"""Prints a file's bytes in base64, on one line and without its end, as the page carries the
program's WebAssembly inline (a JavaScript string, which the page decodes with atob).

Usage: wasm_base64.py FILE"""
import base64
import sys


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.split('\n\n')[-1])
    with open(sys.argv[1], 'rb') as file:
        sys.stdout.write(base64.b64encode(file.read()).decode())


if __name__ == '__main__':
    main()
