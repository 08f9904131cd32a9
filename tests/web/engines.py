# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

"""The page in each browser engine that phones use, through one small interface: Chromium over
the DevTools protocol (browser.Browser), WebKitGTK's MiniBrowser over classic WebDriver
(WebKitWebDriver, HTTP) and Firefox ESR over its own WebDriver BiDi (a WebSocket). Each browser
has a private profile and, where it draws WebGL only with a display, a private Xvfb; each
process is ended by its own id. start(name) gives a driver of the named engine.

A driver opens an address in a viewport of a size in CSS pixels, at one device pixel per CSS
pixel, and sizes the viewport anew under the page; evaluates a JavaScript expression in the
page (a promise awaited, the value as JSON gives it); waits for one to be true; takes a
rectangle of the page as rows of RGB pixels; clicks with the left button and presses a key (by
its DOM key), each through the engine's own input, so that the page meets the engine's own
order of events; keeps the console's warnings and errors where its protocol hears them; and
says its engine's version. A browser may be started asking for reduced motion
(prefers-reduced-motion: reduce), each engine by its own setting."""
import base64
import http.client
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

import browser

# The engines that start() knows, in the order the tests list them.
ENGINES = ('chromium', 'webkit', 'firefox')

# WebKitGTK's WebDriver, and the browser that it drives (a test browser of WebKitGTK's own,
# which its package installs beside the web process).
WEBKIT_DRIVER = os.environ.get('QUILLMERE_WEBKIT_DRIVER', 'WebKitWebDriver')
MINIBROWSER = os.environ.get('QUILLMERE_MINIBROWSER',
                             '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser')
FIREFOX = os.environ.get('QUILLMERE_FIREFOX', 'firefox-esr')

# The virtual screen, in pixels, room for the largest viewport that a test asks for and the
# browser's own bars.
SCREEN = '1600x1200x24'

# The code of each key that the tests press, as WebDriver's actions name it.
WEBDRIVER_KEYS = {'ArrowUp': '\ue013', 'ArrowDown': '\ue015', 'q': 'q', 'Tab': '\ue004',
                  'Enter': '\ue007', ' ': ' '}

# The DOM code, Windows key code and typed text of each such key, as the DevTools protocol
# takes them (a key that types nothing, None).
DEVTOOLS_KEYS = {'ArrowUp': ('ArrowUp', 38, None), 'ArrowDown': ('ArrowDown', 40, None),
                 'q': ('KeyQ', 81, None), 'Tab': ('Tab', 9, None), 'Enter': ('Enter', 13, '\r'),
                 ' ': ('Space', 32, ' ')}

# Firefox's preferences for a test: WebGL on llvmpipe, which Firefox otherwise refuses as a
# software renderer, and none of the browser's own requests or first-run pages. Those that
# Firefox's remote agent sets for automation (no updates, no telemetry) come on top.
FIREFOX_PREFERENCES = {
    'webgl.force-enabled': True,
    'browser.shell.checkDefaultBrowser': False,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.aboutwelcome.enabled': False,
    'datareporting.policy.dataSubmissionEnabled': False,
    'network.captive-portal-service.enabled': False,
    'network.connectivity-service.enabled': False,
    'browser.safebrowsing.malware.enabled': False,
    'browser.safebrowsing.phishing.enabled': False,
    'extensions.update.enabled': False,
}


def free_port():
    """A port of 127.0.0.1 that nothing listens on just now."""
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


def end(process):
    """Ends a process that a driver started, by its id, and waits for it."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def group_alive(group):
    """Whether a process of a process group is still running."""
    try:
        os.killpg(group, 0)
    except ProcessLookupError:
        return False
    return True


def wait_for_value(read, what):
    """The first true value that read() gives within browser.TIMEOUT."""
    deadline = time.monotonic() + browser.TIMEOUT
    while time.monotonic() < deadline:
        value = read()
        if value:
            return value
        time.sleep(0.05)
    raise TimeoutError(what)


class Display:
    """A private Xvfb, on the first display number that is free (it writes the number that it
    took to a pipe)."""

    def __init__(self):
        reader, writer = os.pipe()
        self.process = subprocess.Popen(
            ['Xvfb', '-displayfd', str(writer), '-screen', '0', SCREEN, '-nolisten', 'tcp'],
            pass_fds=(writer,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(writer)
        with os.fdopen(reader) as numbers:
            number = numbers.readline().strip()
        if not number:
            end(self.process)
            raise RuntimeError('Xvfb gave no display')
        self.name = ':' + number

    def close(self):
        end(self.process)


class Driver:
    """What every engine's driver has; the engines' own parts are in the subclasses."""

    # The engine's name, and its version as the browser reports it.
    name = ''
    version = ''
    # The texts of the console's warnings and errors, and of the exceptions that the page left
    # uncaught, since the page was opened; None where the protocol does not hear them.
    console = None

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page, a promise's once it settles."""
        raise NotImplementedError

    def wait_for(self, expression, timeout=browser.TIMEOUT):
        """Waits until a JavaScript expression is true in the page."""
        browser.wait_until_true(self.evaluate, expression, timeout, self.name + ': the page')

    def json_expression(self, expression):
        """An expression whose value is a promise of the JSON text of the expression's value
        (null for undefined), the one kind of value that every protocol hands back alike."""
        return ('Promise.resolve(%s).then(function(value) {'
                ' return value === undefined ? "null" : JSON.stringify(value); })' % expression)

    def screenshot(self, x, y, width, height):
        """A rectangle of the viewport, in CSS pixels, as (width, height, rows) of RGB pixels."""
        whole_width, _, rows = browser.read_png(self.viewport_png())
        x, y, width, height = (round(value) for value in (x, y, width, height))
        if x + width > whole_width or y + height > len(rows):
            raise ValueError('%s: the rectangle passes the viewport' % self.name)
        return width, height, [row[3 * x:3 * (x + width)] for row in rows[y:y + height]]

    def viewport_png(self):
        raise NotImplementedError

    def resize(self, width, height):
        """Sizes the viewport anew, in CSS pixels, under the page that runs."""
        raise NotImplementedError


class Chromium(Driver):
    """Headless Chromium, the project's own DevTools client."""

    name = 'chromium'

    def __init__(self, webgl=True, reduced_motion=False):
        options = () if webgl else ('--disable-3d-apis',)
        if reduced_motion:
            options += ('--force-prefers-reduced-motion',)
        self.browser = browser.Browser(options)
        self.version = self.browser.command('Browser.getVersion')['product']

    @property
    def console(self):
        return self.browser.console + self.browser.exceptions

    def open(self, address, width, height):
        self.browser.open(address, width, height)

    def resize(self, width, height):
        self.browser.command('Emulation.setDeviceMetricsOverride', width=width, height=height,
                             deviceScaleFactor=1, mobile=False)

    def evaluate(self, expression):
        return json.loads(self.browser.evaluate(self.json_expression(expression)))

    def screenshot(self, x, y, width, height):
        return self.browser.screenshot(x, y, width, height)

    def click(self, x, y):
        self.browser.click(x, y)

    def press_key(self, key):
        code, key_code, text = DEVTOOLS_KEYS[key]
        self.browser.press_key(key, code, key_code, text=text)

    def close(self):
        self.browser.close()


def pointer_click(x, y):
    """WebDriver's actions of a left click at a point of the viewport (whole CSS pixels)."""
    return [{'type': 'pointer', 'id': 'mouse', 'parameters': {'pointerType': 'mouse'},
             'actions': [{'type': 'pointerMove', 'x': int(x), 'y': int(y), 'origin': 'viewport'},
                         {'type': 'pointerDown', 'button': 0}, {'type': 'pointerUp', 'button': 0}]}]


def key_press(key):
    """WebDriver's actions of a press and release of a key."""
    value = WEBDRIVER_KEYS[key]
    return [{'type': 'key', 'id': 'keyboard',
             'actions': [{'type': 'keyDown', 'value': value}, {'type': 'keyUp', 'value': value}]}]


class WebKit(Driver):
    """WebKitGTK's MiniBrowser on a private Xvfb, driven by WebKitWebDriver over HTTP; classic
    WebDriver hears nothing of the console."""

    name = 'webkit'

    def __init__(self, webgl=True, reduced_motion=False):
        self.profile = tempfile.mkdtemp(prefix='quillmere-webkit-')
        if reduced_motion:
            # WebKitGTK answers prefers-reduced-motion from GTK's setting of animations, which
            # GTK reads from its settings file where no desktop serves settings (as on Xvfb).
            folder = os.path.join(self.profile, 'config', 'gtk-3.0')
            os.makedirs(folder)
            with open(os.path.join(folder, 'settings.ini'), 'w') as settings:
                settings.write('[Settings]\ngtk-enable-animations=false\n')
        self.display = Display()
        self.driver = None
        self.session = None
        try:
            self.port = free_port()
            # The browser keeps what it stores under the profile: its home and its XDG folders.
            environment = dict(os.environ, DISPLAY=self.display.name, HOME=self.profile,
                               XDG_DATA_HOME=os.path.join(self.profile, 'data'),
                               XDG_CACHE_HOME=os.path.join(self.profile, 'cache'),
                               XDG_CONFIG_HOME=os.path.join(self.profile, 'config'))
            # In a process group of its own, which the browser's processes join.
            self.driver = subprocess.Popen(
                [WEBKIT_DRIVER, '--port=%d' % self.port], env=environment, start_new_session=True,
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_for_value(self.ready, 'WebKitWebDriver never became ready')
            arguments = ['--automation'] + ([] if webgl else ['--enable-webgl=false'])
            answer = self.request('POST', '/session', {'capabilities': {'alwaysMatch': {
                'webkitgtk:browserOptions': {'binary': MINIBROWSER, 'args': arguments}}}},
                timeout=browser.TIMEOUT)
            self.session = '/session/' + answer['sessionId']
            self.version = 'WebKitGTK ' + answer['capabilities']['browserVersion']
        except Exception:
            self.close()
            raise

    def ready(self):
        try:
            return self.request('GET', '/status')['ready']
        except OSError:
            return False

    def request(self, method, path, body=None, timeout=4 * browser.TIMEOUT):
        """One WebDriver command: its value, or a RuntimeError with the driver's error."""
        connection = http.client.HTTPConnection('127.0.0.1', self.port, timeout=timeout)
        try:
            connection.request(method, path, body=None if body is None else json.dumps(body),
                               headers={'Content-Type': 'application/json; charset=utf-8'})
            response = connection.getresponse()
            answer = json.loads(response.read() or b'{}')
        finally:
            connection.close()
        if response.status != 200:
            raise RuntimeError('%s %s: %s' % (method, path, answer.get('value', answer)))
        return answer['value']

    def open(self, address, width, height):
        self.resize(width, height)
        self.request('POST', self.session + '/url', {'url': address})
        self.wait_for("document.readyState === 'complete'")

    def resize(self, width, height):
        # The window's size is the outer one: it changes by what the viewport lacks, until the
        # viewport has the size (a window narrower than the browser's bars keeps their width).
        # The page learns of its view's new size in a message after the window's: the viewport
        # is read again once it has changed as the window did, never before.
        for _ in range(3):
            inner = self.evaluate('[window.innerWidth, window.innerHeight]')
            if inner == [width, height]:
                return
            rect = self.request('GET', self.session + '/window/rect')
            taken = self.request('POST', self.session + '/window/rect', {
                'width': rect['width'] + width - inner[0], 'height': rect['height'] + height - inner[1]})
            if (taken['width'], taken['height']) == (rect['width'], rect['height']):
                return
            self.wait_for('window.innerWidth === %d && window.innerHeight === %d' % (
                inner[0] + taken['width'] - rect['width'], inner[1] + taken['height'] - rect['height']))

    def evaluate(self, expression):
        return json.loads(self.request('POST', self.session + '/execute/sync', {
            'script': 'return ' + self.json_expression(expression) + ';', 'args': []}))

    def viewport_png(self):
        return base64.b64decode(self.request('GET', self.session + '/screenshot'))

    def click(self, x, y):
        self.request('POST', self.session + '/actions', {'actions': pointer_click(x, y)})

    def press_key(self, key):
        self.request('POST', self.session + '/actions', {'actions': key_press(key)})

    def close(self):
        if self.session is not None:
            try:
                self.request('DELETE', self.session)
            except OSError:
                pass
        if self.driver is not None:
            end(self.driver)
            # The browser's processes end on their own once the session is gone, still writing
            # to the profile meanwhile (Mesa's shader cache); the profile goes after them.
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and group_alive(self.driver.pid):
                time.sleep(0.05)
        self.display.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Firefox(Driver):
    """Firefox ESR on a private Xvfb (headless, it has no WebGL here), driven over its own
    WebDriver BiDi."""

    name = 'firefox'

    def __init__(self, webgl=True, reduced_motion=False):
        self.profile = tempfile.mkdtemp(prefix='quillmere-firefox-')
        preferences = dict(FIREFOX_PREFERENCES, **({} if webgl else {'webgl.disabled': True}))
        if reduced_motion:
            preferences['ui.prefersReducedMotion'] = 1
        with open(os.path.join(self.profile, 'user.js'), 'w') as settings:
            for name, value in preferences.items():
                settings.write('user_pref(%s, %s);\n' % (json.dumps(name), json.dumps(value)))
        self.display = Display()
        self.process = None
        self.socket = None
        self.console = []
        try:
            port = free_port()
            environment = dict(os.environ, DISPLAY=self.display.name, HOME=self.profile)
            environment.pop('MOZ_HEADLESS', None)
            # Firefox says on its standard error when the protocol listens.
            self.log_path = os.path.join(self.profile, 'firefox.log')
            with open(self.log_path, 'w') as log:
                self.process = subprocess.Popen(
                    [FIREFOX, '--no-remote', '--profile', self.profile,
                     '--remote-debugging-port=%d' % port, 'about:blank'],
                    env=environment, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
            wait_for_value(self.listening, 'Firefox never opened WebDriver BiDi')
            self.socket = browser.WebSocket('127.0.0.1', port, '/session')
            self.next_id = 0
            self.version = 'Firefox ' + self.command('session.new', capabilities={})[
                'capabilities']['browserVersion']
            self.context = self.command('browsingContext.getTree')['contexts'][0]['context']
            self.command('session.subscribe', events=['log.entryAdded'])
        except Exception:
            self.close()
            raise

    def listening(self):
        if self.process.poll() is not None:
            raise RuntimeError('firefox ended with status %d' % self.process.returncode)
        with open(self.log_path, errors='replace') as log:
            return 'WebDriver BiDi listening' in log.read()

    def command(self, method, **params):
        """One BiDi command: its result, or a RuntimeError with the browser's error; of the
        events on the way, the log's warnings and errors are kept."""
        self.next_id += 1
        self.socket.send_text(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.receive())
            if message.get('method') == 'log.entryAdded':
                entry = message['params']
                if entry['level'] in ('warn', 'error'):
                    self.console.append(entry.get('text'))
            elif message.get('id') == self.next_id:
                if message['type'] == 'error':
                    raise RuntimeError('%s: %s: %s' % (method, message['error'], message.get('message')))
                return message['result']

    def open(self, address, width, height):
        self.resize(width, height)
        self.console = []
        self.command('browsingContext.navigate', context=self.context, url=address, wait='complete')

    def resize(self, width, height):
        self.command('browsingContext.setViewport', context=self.context,
                     viewport={'width': width, 'height': height})

    def evaluate(self, expression):
        result = self.command('script.evaluate', expression=self.json_expression(expression),
                              target={'context': self.context}, awaitPromise=True)
        if result['type'] == 'exception':
            raise RuntimeError('%s: %s' % (expression, result['exceptionDetails']['text']))
        return json.loads(result['result']['value'])

    def viewport_png(self):
        return base64.b64decode(self.command('browsingContext.captureScreenshot',
                                             context=self.context, origin='viewport')['data'])

    def click(self, x, y):
        self.command('input.performActions', context=self.context, actions=pointer_click(x, y))

    def press_key(self, key):
        self.command('input.performActions', context=self.context, actions=key_press(key))

    def close(self):
        if self.socket is not None:
            self.socket.close()
        if self.process is not None:
            end(self.process)
        self.display.close()
        shutil.rmtree(self.profile, ignore_errors=True)


# Tries at starting a browser. A port that a driver found free and hands on (WebKitWebDriver
# its browser's, this harness Firefox's and WebKitWebDriver's own) may be taken by another
# process of a busy machine before the browser listens on it; that browser never answers.
STARTS = 3


def start(name, webgl=True, reduced_motion=False):
    """A driver of the named engine's browser, with WebGL turned on or off, asking for reduced
    motion or not; a browser that does not come up is started again, with new ports."""
    drivers = {'chromium': Chromium, 'webkit': WebKit, 'firefox': Firefox}
    if name not in drivers:
        raise ValueError('no engine "%s": the engines are %s' % (name, ', '.join(ENGINES)))
    for attempt in range(1, STARTS + 1):
        try:
            return drivers[name](webgl, reduced_motion)
        except (TimeoutError, OSError, RuntimeError) as error:
            if attempt == STARTS:
                raise
            print('%s did not come up (%s); starting it again' % (name, error), file=sys.stderr)
