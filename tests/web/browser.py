# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

"""The browser page under test: a loopback HTTP server for the page's folder, headless Chromium
driven over the DevTools protocol (through a minimal WebSocket client of the standard library),
and PNG pictures read into rows of RGB pixels."""
import base64
import functools
import hashlib
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

# PNG pictures are read as the build's icon tool reads them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web'))
from png_pictures import read_png  # noqa: E402,F401

# Seconds that a test waits for the browser, or for a condition in the page, before it fails.
TIMEOUT = 30.0

# Chromium's options: headless, with software WebGL (SwiftShader, which this Chromium allows only
# when asked for), nothing that reaches the network on its own, and no lower priority for a
# renderer without a page in view, such as a service worker's (on a loaded machine its install
# took longer than TIMEOUT).
CHROMIUM_OPTIONS = [
    '--headless', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--disable-extensions', '--mute-audio',
    '--disable-renderer-backgrounding',
    '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0',
]


# The DevTools errors of a command whose page went away under it: a navigation that the page
# itself started (a reload, a link) while the command was on its way.
PAGE_GONE = ('Inspected target navigated or closed', 'Cannot find context with specified id',
             'Execution context was destroyed')


class PageGone(RuntimeError):
    """A command reached a page that a navigation was replacing."""


def wait_until_true(evaluate, expression, timeout, page):
    """Waits until a JavaScript expression is true in a page, read through its evaluate; one
    that throws (as one reading what the page has yet to define) is not true yet, nor is one
    asked of a page that a navigation is replacing."""
    test = '(function() { try { return !!(%s); } catch (e) { return false; } })()' % expression
    deadline = time.monotonic() + timeout
    while True:
        try:
            if evaluate(test):
                return
        except PageGone:
            pass
        if time.monotonic() > deadline:
            raise TimeoutError('%s never made this true: %s' % (page, expression))
        time.sleep(0.02)


# Requests to the browser's own HTTP end, never through a proxy.
LOOPBACK = urllib.request.build_opener(urllib.request.ProxyHandler({}))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves files without logging each request, each with the server's policy header if it
    has one; the server's held files wait for its release, whole or from the last occurrence of
    its held_from bytes on."""

    def end_headers(self):
        if self.server.policy:
            self.send_header('Content-Security-Policy', self.server.policy)
        super().end_headers()

    def held(self):
        return os.path.basename(self.path.split('?')[0]) in self.server.held

    def send_head(self):
        if self.held() and self.server.held_from is None:
            self.server.release.wait(TIMEOUT)
        return super().send_head()

    def copyfile(self, source, destination):
        if not (self.held() and self.server.held_from is not None):
            return super().copyfile(source, destination)
        data = source.read()
        cut = data.rfind(self.server.held_from)
        destination.write(data[:cut])
        destination.flush()
        self.server.release.wait(TIMEOUT)
        destination.write(data[cut:])

    def log_message(self, format, *args):
        pass


class PageServer:
    """An HTTP server on 127.0.0.1, on a free port, for one folder; the files named in `held`
    are answered only once release() is called, or, given held_from, only their part before
    those bytes' last occurrence, as a slow network brings a file. Given a policy, every answer
    has it as its Content-Security-Policy, as a server set up once for one build sends it."""

    def __init__(self, folder, held=(), held_from=None, policy=None):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.server.policy = policy
        self.server.held = set(held)
        self.server.held_from = held_from
        self.server.release = threading.Event()
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.address = 'http://127.0.0.1:%d/' % self.server.server_address[1]

    def release(self):
        self.server.release.set()

    def close(self):
        self.release()
        self.server.shutdown()
        self.server.server_close()


class WebSocket:
    """A client end of a WebSocket (RFC 6455): text messages out, messages in."""

    def __init__(self, host, port, path):
        self.sock = socket.create_connection((host, port), timeout=TIMEOUT)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(('GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\n'
                           'Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n'
                           'Sec-WebSocket-Version: 13\r\n\r\n' % (path, host, port, key)).encode())
        response = b''
        while b'\r\n\r\n' not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError('the browser closed the connection during the handshake')
            response += chunk
        head, self.pending = response.split(b'\r\n\r\n', 1)
        accept = base64.b64encode(hashlib.sha1(
            (key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').encode()).digest()).decode()
        if not head.startswith(b'HTTP/1.1 101') or accept.encode() not in head:
            raise ConnectionError('no WebSocket handshake: ' + head.decode(errors='replace'))

    def read(self, count):
        while len(self.pending) < count:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise ConnectionError('the browser closed the connection')
            self.pending += chunk
        data, self.pending = self.pending[:count], self.pending[count:]
        return data

    def send(self, opcode, payload):
        # Frames from a client are masked.
        mask = os.urandom(4)
        length = len(payload)
        if length < 126:
            header = struct.pack('!BB', 0x80 | opcode, 0x80 | length)
        elif length < 1 << 16:
            header = struct.pack('!BBH', 0x80 | opcode, 0x80 | 126, length)
        else:
            header = struct.pack('!BBQ', 0x80 | opcode, 0x80 | 127, length)
        masked = bytes(byte ^ mask[i % 4] for i, byte in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def send_text(self, text):
        self.send(0x1, text.encode())

    def receive(self):
        """The next whole data message, as text; answers pings on the way."""
        message = b''
        while True:
            first, second = self.read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack('!H', self.read(2))[0]
            elif length == 127:
                length = struct.unpack('!Q', self.read(8))[0]
            payload = self.read(length)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise ConnectionError('the browser closed the WebSocket')
            if opcode == 0x9:
                self.send(0xA, payload)
                continue
            if opcode in (0x0, 0x1, 0x2):
                message += payload
                if first & 0x80:
                    return message.decode()

    def close(self):
        self.sock.close()


class Browser:
    """Headless Chromium with a fresh profile and one page, driven over the DevTools protocol."""

    def __init__(self, extra_options=()):
        self.profile = tempfile.mkdtemp(prefix='quillmere-chromium-')
        options = CHROMIUM_OPTIONS + list(extra_options) + ['--user-data-dir=' + self.profile]
        # Chromium's sandbox refuses to run as root; as any other user it stays on.
        if os.geteuid() == 0:
            options.append('--no-sandbox')
        self.process = subprocess.Popen(
            [os.environ.get('QUILLMERE_CHROMIUM', 'chromium')] + options + ['about:blank'],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.next_id = 0
        self.socket = None
        # Descriptions of the exceptions that the page left uncaught, and the texts of the
        # console's warnings and errors, the page's and the browser's about it.
        self.exceptions = []
        self.console = []
        # The requests once Network is enabled, by their identifiers: each one's address, the
        # wall-clock time it started (seconds since 1970) and the bytes of its response's body as
        # received (uncompressed).
        self.requests = {}
        try:
            port = self.devtools_port()
            target = self.page_target(port)
            self.socket = WebSocket('127.0.0.1', port, target)
        except Exception:
            self.close()
            raise

    def devtools_port(self):
        # Chromium writes the port that it chose into the profile once it listens.
        active = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError('chromium ended with status %d' % self.process.returncode)
            try:
                with open(active) as lines:
                    port = lines.readline().strip()
                if port:
                    return int(port)
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise TimeoutError('chromium wrote no DevToolsActivePort')

    def page_target(self, port):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            with LOOPBACK.open('http://127.0.0.1:%d/json/list' % port, timeout=TIMEOUT) as response:
                targets = json.load(response)
            for target in targets:
                if target.get('type') == 'page':
                    return '/devtools/page/' + target['id']
            time.sleep(0.05)
        raise TimeoutError('chromium shows no page')

    def command(self, method, **params):
        """Sends one DevTools command and returns its result; of the events on the way, only
        uncaught exceptions, console warnings and errors, and the bytes received are kept."""
        self.next_id += 1
        self.socket.send_text(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.receive())
            if message.get('method') == 'Runtime.exceptionThrown':
                details = message['params']['exceptionDetails']
                self.exceptions.append(details.get('exception', {}).get('description', details['text']))
            elif message.get('method') == 'Runtime.consoleAPICalled':
                if message['params']['type'] in ('warning', 'error', 'assert'):
                    self.console.append(' '.join(str(argument.get('value', argument.get('description')))
                                                 for argument in message['params']['args']))
            elif message.get('method') == 'Network.requestWillBeSent':
                params = message['params']
                self.requests[params['requestId']] = {'address': params['request']['url'],
                                                      'start': params['wallTime'], 'bytes': 0}
            elif message.get('method') == 'Network.dataReceived':
                request = self.requests.get(message['params']['requestId'])
                if request:
                    request['bytes'] += message['params']['dataLength']
            elif message.get('method') == 'Log.entryAdded':
                entry = message['params']['entry']
                # SwiftShader's notes on its own read-backs of the frame are the browser's.
                if entry['level'] in ('warning', 'error') and 'GL Driver Message' not in entry['text']:
                    self.console.append(entry['text'])
            if message.get('id') == self.next_id:
                if 'error' in message:
                    error = PageGone if message['error'].get('message') in PAGE_GONE else RuntimeError
                    raise error('%s: %s' % (method, message['error']))
                return message['result']

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (promises awaited)."""
        result = self.command('Runtime.evaluate', expression=expression, returnByValue=True,
                              awaitPromise=True)
        if 'exceptionDetails' in result:
            details = result['exceptionDetails']
            gone = any(text in str(details) for text in PAGE_GONE)
            raise (PageGone if gone else RuntimeError)('%s: %s' % (expression, details))
        return result['result'].get('value')

    def wait_for(self, expression, timeout=TIMEOUT):
        """Waits until a JavaScript expression is true in the page."""
        wait_until_true(self.evaluate, expression, timeout, 'the page')

    def open(self, address, width, height, scale=1, mobile=False):
        """Loads a page into a viewport of the given size in CSS pixels, at `scale` device pixels
        per CSS pixel; a mobile viewport has a touch screen."""
        self.command('Emulation.setDeviceMetricsOverride', width=width, height=height,
                     deviceScaleFactor=scale, mobile=mobile)
        self.command('Emulation.setTouchEmulationEnabled', enabled=mobile, maxTouchPoints=1)
        self.command('Page.enable')
        self.command('Runtime.enable')
        self.command('Log.enable')
        self.exceptions = []
        self.console = []
        self.requests = {}
        self.command('Page.navigate', url=address)
        self.wait_for("document.readyState === 'complete'")

    def screenshot(self, x, y, width, height):
        """A rectangle of the page, in CSS pixels, as rows of RGB pixels, one for each device
        pixel."""
        result = self.command('Page.captureScreenshot', format='png', captureBeyondViewport=False,
                              clip={'x': x, 'y': y, 'width': width, 'height': height, 'scale': 1})
        return read_png(base64.b64decode(result['data']))

    def mouse(self, kind, x, y, button):
        self.command('Input.dispatchMouseEvent', type=kind, x=x, y=y, button=button,
                     buttons={'left': 1, 'middle': 4, 'right': 2}[button], clickCount=1)

    def click(self, x, y, button='left'):
        """A press and a release of a mouse button at a point of the page."""
        self.command('Input.dispatchMouseEvent', type='mouseMoved', x=x, y=y)
        self.mouse('mousePressed', x, y, button)
        self.mouse('mouseReleased', x, y, button)

    def touch_start(self, x, y):
        """The start of a touch at a point of the page."""
        self.command('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])

    def touch_end(self):
        self.command('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def tap(self, x, y):
        """A touch and its end at a point of the page."""
        self.touch_start(x, y)
        self.touch_end()

    def press_key(self, key, code, key_code, modifiers=0, text=None):
        """A press and a release of a key: its DOM key and code, its Windows key code, the
        modifiers held (DevTools' bits: 1 Alt, 2 Ctrl, 4 Meta, 8 Shift) and the text that it
        types, if any (Enter's '\r' activates a button)."""
        typed = {'text': text} if text else {}
        for kind in ('keyDown' if text else 'rawKeyDown', 'keyUp'):
            self.command('Input.dispatchKeyEvent', type=kind, key=key, code=code,
                         windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code,
                         modifiers=modifiers, **(typed if kind == 'keyDown' else {}))

    def close(self):
        if self.socket is not None:
            self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
