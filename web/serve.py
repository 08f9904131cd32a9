# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

"""Serves the page's folder on 127.0.0.1: python3 serve.py FOLDER PORT.

Only the files in FOLDER are served. The address is printed once the server
listens; a port that is not a whole number from 1 to 65535, or that is taken, is one line on
standard error and status 1."""
import functools
import http.server
import os
import sys


def main():
    folder, port = sys.argv[1], sys.argv[2]
    if not (port.isascii() and port.isdigit() and len(port) <= 5 and 1 <= int(port) <= 65535):
        sys.exit('The port "%s" is refused: give a whole number from 1 to 65535.' % port)
    port = int(port)
    if not os.path.isfile(os.path.join(folder, 'index.html')):
        sys.exit('No page to serve in %s: build it first (bash scripts/web.sh).' % folder)
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    except OSError as error:
        sys.exit('Port %d on 127.0.0.1 cannot be used: %s.' % (port, error.strerror))
    print('The page: http://127.0.0.1:%d/ (?size=WxH sizes the canvas, ?frame=N shows a still); '
          'Ctrl-C stops the server.' % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == '__main__':
    main()
