# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

"""The README's picture of the page's lesson: the page, paused on frame 51 after its third pass,
with its controls below the picture, in headless Chromium (the web tests' driver), as a PNG:
python3 web/lesson_picture.py PAGE_FOLDER OUTPUT.png, with QUILLMERE_CHROMIUM naming Chromium
if it is not chromium on the path."""
import base64
import os
import sys

# The test driver lives in the source tree: no bytecode may be left beside it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import browser  # noqa: E402

# What the picture shows, and the viewport around it, CSS pixels at one device pixel each: room
# for the 240x320 picture and the controls below it.
QUERY = '?size=240x320&frame=51&passes=3'
VIEWPORT = (480, 540)


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: python3 web/lesson_picture.py PAGE_FOLDER OUTPUT.png')
    folder, output = sys.argv[1:]
    server = browser.PageServer(folder)
    try:
        chromium = browser.Browser()
        try:
            chromium.open(server.address + 'index.html' + QUERY, *VIEWPORT)
            chromium.wait_for('window.quillmere && quillmere.paused')
            picture = chromium.command('Page.captureScreenshot', format='png')['data']
        finally:
            chromium.close()
    finally:
        server.close()
    with open(output, 'wb') as file:
        file.write(base64.b64decode(picture))


if __name__ == '__main__':
    main()
