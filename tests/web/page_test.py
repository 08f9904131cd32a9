# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

"""The browser build in headless Chromium: its still pictures against the snapshot tool's frames,
the main loop's pace, the keys, the pop-up menu, the page's parameters, its messages when the
program cannot run, phones, and the server of the page's folder.

Run as python3 -m unittest page_test.CLASS, with QUILLMERE_WEB_PAGE the page's folder (a
build's page/), QUILLMERE_WEB_PROGRAM the folder of its linker's output (the build's web/),
QUILLMERE_SNAPSHOT the snapshot tool and QUILLMERE_WEB_SERVER the page's server
(web/serve.py)."""
import base64
import contextlib
import email.utils
import gzip
import hashlib
import html.parser
import http.client
import importlib.util
import os
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import unittest.mock
import urllib.error

import browser

# The page's folder, the offscreen picture tool whose frames the page's must match, and the
# server of the page's folder.
PAGE_FOLDER = os.environ.get('QUILLMERE_WEB_PAGE', '')
SNAPSHOT_TOOL = os.environ.get('QUILLMERE_SNAPSHOT', '')
PAGE_SERVER = os.environ.get('QUILLMERE_WEB_SERVER', '')
# The folder of the linker's output (quillmere.js, quillmere.wasm) that the page carries, for a
# test's own rebuild.
PROGRAM_FOLDER = os.environ.get('QUILLMERE_WEB_PROGRAM', '')
# The minifier of the page's build (esbuild), for a test's own rebuild.
MINIFIER = os.environ.get('QUILLMERE_ESBUILD', 'esbuild')


# All the files of the page's folder, what goes on a web server; index.html carries the
# program.
PAGE_FILES = ['apple-touch-icon.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png',
              'icon.svg', 'index.html', 'quillmere.webmanifest', 'sw.js']

# Two pictures agree when no channel of a pixel differs by more than LEVELS, but for at most
# OUTLIERS pixels: WebGL's rasteriser and Mesa's place a few pixels of the cube's and the
# floor's outlines differently.
LEVELS = 2
OUTLIERS = 40

# A frame that a test did not choose may have more such pixels: at 240x320, frames 0 to 129 have
# up to 102, while two frames in a row differ in 4,251 pixels at the least. A picture shows a
# frame when it is NEARER times nearer to it than to the frames before and after it.
NEARER = 10

# The program's icon frame, which the app's icons show, as the other platforms' icons do.
ICON_FRAME = 20

# The frame drawn at the first display, at the top of the bounce (the floor's near edge cuts
# the mirror image), and at the bottom (the mirror image wholly inside the floor).
FRAMES = (0, 51, 103)

# The device's screen and a desktop window.
SIZES = ((240, 320), (640, 480))

# Seconds over which the tests watch that nothing happens (no frame, no change of state).
WATCH = 1.0


def snapshot(width, height, frame):
    """The snapshot tool's picture of a frame, as rows of RGB pixels."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'frame.png')
        subprocess.run([SNAPSHOT_TOOL, '--size', '%dx%d' % (width, height),
                        '--frames', str(frame), '--output', path], check=True)
        with open(path, 'rb') as picture:
            return browser.read_png(picture.read())


def outliers(picture, reference):
    """How many pixels of two pictures of one size differ by more than LEVELS in a channel."""
    count = 0
    for row, reference_row in zip(picture[2], reference[2]):
        if row == reference_row:
            continue
        for x in range(0, len(row), 3):
            if max(abs(row[x + c] - reference_row[x + c]) for c in range(3)) > LEVELS:
                count += 1
    return count


def server_module():
    """The page's server (web/serve.py) as a module, for its own functions."""
    found = importlib.util.spec_from_file_location('serve', PAGE_SERVER)
    serve = importlib.util.module_from_spec(found)
    found.loader.exec_module(serve)
    return serve


def check_page_folder():
    if not os.path.isfile(os.path.join(PAGE_FOLDER, 'index.html')):
        raise RuntimeError('QUILLMERE_WEB_PAGE must name the folder of the built page')


def serve_copy(test):
    """A server of a copy of the page's folder, for one test, and the copy."""
    folder = tempfile.mkdtemp(prefix='quillmere-page-')
    test.addCleanup(shutil.rmtree, folder)
    for name in PAGE_FILES:
        shutil.copy(os.path.join(PAGE_FOLDER, name), folder)
    server = ServedFolder(folder)
    test.addCleanup(server.close)
    return server, folder


# A script that waits 60 animation frames and gives the passes drawn in them, and the frames.
PASSES_IN_60_FRAMES = (
    "new Promise(function(resolve) {"
    "  var first = quillmere.frames, ticks = 0;"
    "  function tick() {"
    "    if (++ticks === 60) resolve([quillmere.frames - first, ticks]);"
    "    else requestAnimationFrame(tick);"
    "  }"
    "  requestAnimationFrame(tick); })")


def update_worker(driver, activated=False):
    """Asks the browser for the page's new service worker, and waits for its install to end,
    either way; with activated, also for the worker then active to be activated, having deleted
    the caches that it replaces."""
    driver.evaluate(
        "navigator.serviceWorker.getRegistration().then(function(registration) {"
        " window.registration = registration; return registration.update(); })"
        ".then(function() { window.updated = true; }); true")
    driver.wait_for('window.updated && !registration.installing && !registration.waiting'
                    + (" && registration.active.state === 'activated'" if activated else ''),
                    WORKER_TIMEOUT)


def assert_tiled(case, width, height, canvas, panel, beside):
    """The canvas and the panel, boxes of x, y, width and height in CSS pixels, share a viewport
    of that size without overlapping: the canvas at its top left, the panel below it across the
    whole width, or beside it on the right across the whole height; the picture takes all that
    the panel leaves."""
    x, y, canvas_width, canvas_height = canvas
    panel_x, panel_y, panel_width, panel_height = panel
    case.assertEqual([x, y], [0, 0])
    case.assertGreater(min(canvas_width, canvas_height), 0)
    if beside:
        case.assertEqual([canvas_height, panel_x, panel_y, panel_height],
                         [height, canvas_width, 0, height], 'the panel is not beside the canvas')
        case.assertEqual(canvas_width + panel_width, width)
    else:
        case.assertEqual([canvas_width, panel_x, panel_y, panel_width],
                         [width, 0, canvas_height, width], 'the panel is not below the canvas')
        case.assertEqual(canvas_height + panel_height, height)


class PageQueries:
    """What a test reads off the page through its driver, self.browser (Chromium's DevTools
    client here, any engine's driver in engines_test.py: evaluate and screenshot)."""

    def counters(self):
        return self.browser.evaluate('[quillmere.frames, quillmere.steps, quillmere.ended]')

    def canvas(self):
        """The canvas's place and size on the page, in CSS pixels: x, y, width, height."""
        return self.browser.evaluate(
            "(function() { var box = document.getElementById('canvas').getBoundingClientRect();"
            " return [box.left, box.top, box.width, box.height]; })()")

    def drawing_buffer(self):
        """The canvas's drawing buffer's width and height, in device pixels."""
        return self.browser.evaluate(
            "(function() { var canvas = document.getElementById('canvas');"
            " return [canvas.width, canvas.height]; })()")

    def canvas_picture(self):
        """The canvas as the screen shows it, without the status line over its foot."""
        self.browser.evaluate("document.getElementById('panel').style.visibility = 'hidden'")
        try:
            return self.browser.screenshot(*self.canvas())
        finally:
            self.browser.evaluate("document.getElementById('panel').style.visibility = ''")

    def box(self, selector):
        """The place and size of the first element that a selector finds, in CSS pixels: x, y,
        width, height; None if it is hidden."""
        return self.browser.evaluate(
            "(function(element) { if (element.hidden) return null;"
            " var box = element.getBoundingClientRect();"
            " return [box.left, box.top, box.width, box.height]; })"
            "(document.querySelector(%r))" % selector)

    def assert_tiles(self, width, height, beside):
        """The canvas and the panel share the viewport without overlapping, the panel beside the
        canvas or below it (assert_tiled)."""
        assert_tiled(self, width, height, self.canvas(), self.box('#panel'), beside)

    def centre(self, selector):
        x, y, width, height = self.box(selector)
        return x + width / 2, y + height / 2

    def status(self):
        return self.browser.evaluate("document.getElementById('status').textContent")

    def assert_animating(self):
        """Frames and steps advance, one step with each frame."""
        # Watched by frames, not by time: a loaded machine draws fewer frames a second.
        self.browser.wait_for('quillmere.ended || quillmere.frames > %d' % (self.counters()[0] + 5))
        after = self.counters()
        self.assertFalse(after[2], 'the program ended')
        self.assertEqual(after[0], after[1], 'frames and steps differ')

    def assert_stopped(self):
        """Nothing is drawn or stepped any more."""
        before = self.counters()
        time.sleep(WATCH / 2)
        self.assertEqual(self.counters(), before, 'the loop goes on')

    def assert_ended(self):
        """The program ended: the loop stopped, the page says so, and the canvas still shows the
        last frame, which pass N drew after N - 1 steps."""
        self.browser.wait_for('quillmere.ended')
        self.assert_stopped()
        frames, steps, _ = self.counters()
        self.assertEqual(frames, steps)
        self.assertIn('The program has ended', self.status())
        self.assert_shows_frame(frames - 1)

    def assert_shows_frame(self, frame):
        """The canvas shows the snapshot tool's frame, and not the one before or after it."""
        width, height = self.drawing_buffer()
        picture = self.canvas_picture()
        near = outliers(picture, snapshot(width, height, frame))
        for other in (frame - 1, frame + 1):
            if other >= 0:
                self.assertLess(near * NEARER, outliers(picture, snapshot(width, height, other)),
                                'the canvas shows frame %d no nearer than frame %d' % (frame, other))


class PageTest(PageQueries, unittest.TestCase):
    """One server and one browser, with the class's Chromium options, for the cases of a class."""

    # Chromium's options besides the usual ones.
    browser_options = ()

    @classmethod
    def setUpClass(cls):
        check_page_folder()
        if not os.access(SNAPSHOT_TOOL, os.X_OK):
            raise RuntimeError('QUILLMERE_SNAPSHOT must name the snapshot tool')
        cls.server = browser.PageServer(PAGE_FOLDER)
        try:
            cls.browser = browser.Browser(cls.browser_options)
        except Exception:
            cls.server.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def open(self, query='', width=800, height=600, scale=1, mobile=False, server=None):
        self.browser.open((server or self.server).address + 'index.html' + query, width, height,
                          scale, mobile)

    @contextlib.contextmanager
    def page_script(self, source):
        """Runs a script in each page opened within the block, before the page's own scripts."""
        self.browser.command('Page.enable')
        identifier = self.browser.command('Page.addScriptToEvaluateOnNewDocument',
                                          source=source)['identifier']
        try:
            yield
        finally:
            self.browser.command('Page.removeScriptToEvaluateOnNewDocument', identifier=identifier)

    def add_page_script(self, source):
        """Runs a script in each page that the test opens from now on, as page_script does."""
        self.enterContext(self.page_script(source))

    def state(self):
        return self.browser.evaluate("document.getElementById('status').dataset.state")

    def entry_centre(self, label):
        """The centre of the open menu's entry of that label."""
        return self.browser.evaluate(
            "(function() { var item = Array.from(document.querySelectorAll('[role=menuitem]'))"
            ".find(function(item) { return item.textContent === %r; });"
            " var box = item.getBoundingClientRect();"
            " return [box.left + box.width / 2, box.top + box.height / 2]; })()" % label)

    def assert_failed(self, *words):
        """The page shows a failure message with each of the words, and a still canvas."""
        self.browser.wait_for("document.getElementById('status').dataset.state === 'failed'")
        text = self.status()
        for word in words:
            self.assertIn(word, text)
        if self.browser.evaluate('window.quillmere !== undefined'):
            self.assert_stopped()

    def assert_ended(self):
        """As the page's queries have it, and the page reported no errors (which only DevTools
        hears of)."""
        super().assert_ended()
        self.assertEqual(self.browser.exceptions, [], 'the page reported errors')


class Pictures(PageTest):
    """?frame=N shows the snapshot tool's frame N, at each size."""

    def test_stills_match_the_snapshot_tool(self):
        for width, height in SIZES:
            for frame in FRAMES:
                with self.subTest(size='%dx%d' % (width, height), frame=frame):
                    self.open('?size=%dx%d&frame=%d' % (width, height, frame), width + 100, height + 100)
                    self.browser.wait_for('quillmere.frames === 1')
                    self.assertEqual(self.drawing_buffer(), [width, height])
                    self.assert_stopped()
                    self.assertEqual(self.counters(), [1, frame, False])
                    picture = self.canvas_picture()
                    self.assertLessEqual(outliers(picture, snapshot(width, height, frame)), OUTLIERS)

    def test_stills_in_device_pixels(self):
        # The drawing buffer has the screen's pixels, and the program's reshape its size: a
        # reshape to the CSS size would draw into the buffer's lower left part only.
        cases = [(2, frame) for frame in FRAMES] + [(3, 51)]
        for scale, frame in cases:
            with self.subTest(scale=scale, frame=frame):
                self.open('?size=240x320&frame=%d' % frame, 400, 400, scale)
                self.browser.wait_for('quillmere.frames === 1')
                self.assertEqual(self.canvas()[2:], [240, 320])
                self.assertEqual(self.drawing_buffer(), [240 * scale, 320 * scale])
                picture = self.canvas_picture()
                self.assertEqual(picture[:2], (240 * scale, 320 * scale))
                self.assertLessEqual(outliers(picture, snapshot(240 * scale, 320 * scale, frame)),
                                     OUTLIERS)

    def test_drawing_buffer_size(self):
        # A size, the device pixels per CSS pixel and the drawing buffer that follows. At 3 a
        # 2048-pixel side would need 6144: the buffer keeps to 4096 and to the canvas's shape.
        # At 1.5, 241x321 is 361.5x481.5: to the nearest pixel, not a pixel short.
        for width, height, scale, buffer in ((2048, 100, 3, [4096, 200]), (241, 321, 1.5, [362, 482])):
            with self.subTest(size='%dx%d' % (width, height), scale=scale):
                self.open('?size=%dx%d&frame=0' % (width, height), 800, 600, scale)
                self.browser.wait_for('quillmere.frames === 1')
                self.assertEqual(self.canvas()[2:], [width, height])
                self.assertEqual(self.drawing_buffer(), buffer)
                self.assertEqual(self.browser.evaluate(
                    '[Module.ctx.drawingBufferWidth, Module.ctx.drawingBufferHeight]'), buffer)

    def test_frame_buffer(self):
        # What the display request asks for reaches WebGL: depth and stencil, no alpha and no
        # multisampling, whose smoothed outlines the snapshot tool's frames do not have.
        self.open('?frame=0')
        self.browser.wait_for('quillmere.frames === 1')
        attributes = self.browser.evaluate('Module.ctx.getContextAttributes()')
        self.assertEqual({name: attributes[name] for name in ('depth', 'stencil', 'alpha', 'antialias')},
                         {'depth': True, 'stencil': True, 'alpha': False, 'antialias': False})

    def test_the_next_frame_does_not_match(self):
        # The comparison sees one step's difference: the still is not the following frame's.
        self.open('?size=240x320&frame=51')
        self.browser.wait_for('quillmere.frames === 1')
        self.assertGreater(outliers(self.canvas_picture(), snapshot(240, 320, 52)), 10 * OUTLIERS)


class ClientArrays(PageTest):
    """GL reads a client array afresh at every draw: a table that the program's memory holds
    anew is drawn as it now is, although the GL layer keeps its copy in a WebGL buffer."""

    # The program's table of the cube's colours, 4 floats for each of its 24 vertices: each
    # face's four blue, red, red, blue, or red, blue, blue, red (-z and +y).
    BLUE_RED = [0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0]
    RED_BLUE = [1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0]
    COLOURS = BLUE_RED + RED_BLUE + BLUE_RED + BLUE_RED + RED_BLUE + BLUE_RED

    # Keeps the program's memory on window as the page instantiates its compiled WebAssembly
    # (which gives the instance), whether the runtime's own names are global or not.
    MEMORY_SCRIPT = """(function() {
          var instantiate = WebAssembly.instantiate;
          WebAssembly.instantiate = function() {
            return instantiate.apply(WebAssembly, arguments).then(function(output) {
              var exports = output.exports;
              window.programMemory = Object.keys(exports).map(function(name) {
                return exports[name];
              }).find(function(value) { return value instanceof WebAssembly.Memory; });
              return output;
            });
          };
        })();"""

    def count_colours(self):
        """Pixels of the canvas in the cube's red and blue (no green, red and blue making up
        the whole), and in green."""
        _, _, rows = self.canvas_picture()
        cube = green = 0
        for row in rows:
            for x in range(0, len(row), 3):
                red, middle, blue = row[x:x + 3]
                cube += middle == 0 and red + blue >= 250
                green += middle >= 250 and red <= 5 and blue <= 5
        return cube, green

    def test_new_colours_drawn(self):
        self.add_page_script(self.MEMORY_SCRIPT)
        self.open('?frame=51')
        self.browser.wait_for('quillmere.frames === 1')
        cube, green = self.count_colours()
        self.assertGreater(cube, 1000)
        self.assertEqual(green, 0)
        # Every vertex's colour green, in the program's own table, then the still drawn again
        # at a new size: each of the cube's six draws reads its own four colours.
        found = self.browser.evaluate(
            "(function(table) {"
            "  var memory = new Float32Array(programMemory.buffer), starts = [];"
            "  for (var i = 0; i + table.length <= memory.length; i++) {"
            "    var j = 0;"
            "    while (j < table.length && memory[i + j] === table[j]) j++;"
            "    if (j === table.length) starts.push(i);"
            "  }"
            "  if (starts.length === 1)"
            "    for (var k = 0; k < table.length; k += 4) memory.set([0, 1, 0, 0], starts[0] + k);"
            "  return starts.length; })(%s)" % self.COLOURS)
        self.assertEqual(found, 1, 'the cube\'s colour table is not found once in memory')
        self.browser.evaluate('Module.setBufferSize(480, 640)')
        self.browser.wait_for('canvas.width === 480')
        self.assertEqual(self.counters(), [1, 51, False])
        cube, green = self.count_colours()
        self.assertEqual(cube, 0)
        self.assertGreater(green, 1000)


class Loop(PageTest):
    """The animation: one idle step with each display, paced by the browser's frames."""

    def test_one_step_with_each_frame(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
        self.assert_animating()
        # The pose itself: the last frame shows as many steps as there were frames before it,
        # which any idle call besides the loop's would put ahead.
        self.browser.press_key('ArrowUp', 'ArrowUp', 38)
        self.assert_ended()

    def test_one_pass_per_animation_frame(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
        # Counted in the same animation frames as the passes: a timer would step faster.
        passes, ticks = self.browser.evaluate(PASSES_IN_60_FRAMES)
        self.assertLessEqual(abs(passes - ticks), 1)
        frames, steps, _ = self.counters()
        self.assertEqual(frames, steps)


class Keys(PageTest):
    """The up key ends the program; no other key does anything."""

    # Keys that the program must ignore: its key, its code and its Windows key code.
    IGNORED = (('ArrowDown', 'ArrowDown', 40), ('ArrowLeft', 'ArrowLeft', 37),
               ('ArrowRight', 'ArrowRight', 39), ('F1', 'F1', 112), ('PageUp', 'PageUp', 33),
               ('Home', 'Home', 36), ('q', 'KeyQ', 81), ('Escape', 'Escape', 27))

    # Keys that keep their meaning in the browser: key, code, Windows key code, modifiers.
    BROWSER_KEYS = (('F5', 'F5', 116, 0), ('F11', 'F11', 122, 0), ('r', 'KeyR', 82, 2),
                    ('F1', 'F1', 112, 0), ('ArrowDown', 'ArrowDown', 40, 0),
                    ('PageDown', 'PageDown', 34, 0), ('Control', 'ControlLeft', 17, 2),
                    (' ', 'Space', 32, 0))

    def test_only_the_up_key_is_taken_from_the_browser(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
        self.record_keys()
        for key, code, key_code, modifiers in self.BROWSER_KEYS:
            with self.subTest(key=key, modifiers=modifiers):
                self.browser.press_key(key, code, key_code, modifiers)
                self.assertEqual(self.browser.evaluate('keptKeys.pop()'), [key, False])
                self.assertFalse(self.browser.evaluate('quillmere.ended'))
        self.browser.press_key('ArrowUp', 'ArrowUp', 38)
        self.assertEqual(self.browser.evaluate('keptKeys.pop()'), ['ArrowUp', True])

    def record_keys(self):
        """A listener at the end of each key press's way records in keptKeys whether the page
        kept the key from the browser, and then keeps it itself, so that the browser does not
        reload, go full screen or open its help during the test."""
        self.browser.evaluate(
            "window.keptKeys = []; window.addEventListener('keydown', function(event) {"
            " keptKeys.push([event.key, event.defaultPrevented]); event.preventDefault(); })")

    def test_other_keys_change_nothing(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
        self.record_keys()
        for key, code, key_code in self.IGNORED:
            with self.subTest(key=key):
                self.browser.press_key(key, code, key_code)
                self.assert_animating()

    def test_up_key_ends_the_program(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 10')
        self.browser.press_key('ArrowUp', 'ArrowUp', 38)
        self.assert_ended()
        # Once ended, the menu no longer opens.
        x, y, width, height = self.canvas()
        self.browser.click(x + width / 2, y + height / 2)
        self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))


class Menu(PageTest):
    """The left button's pop-up menu with its one entry, "Quit", opened by a click on the
    picture."""

    def open_menu(self, x, y):
        self.browser.click(x, y)
        self.browser.wait_for('quillmere.menuOpen')
        return self.browser.evaluate(
            "(function() { var menu = document.querySelector('[role=menu]');"
            " var box = menu.getBoundingClientRect();"
            " var items = Array.from(menu.querySelectorAll('[role=menuitem]'));"
            " return [box.left, box.top, items.map(function(item) { return item.textContent; })]; })()")

    def menu_box(self):
        """The open menu's left, top, right and bottom, and its entry's width and height."""
        return self.browser.evaluate(
            "(function() { var box = document.querySelector('[role=menu]').getBoundingClientRect();"
            " var item = document.querySelector('[role=menuitem]').getBoundingClientRect();"
            " return [box.left, box.top, box.right, box.bottom, item.width, item.height]; })()")

    def test_left_click_opens_the_menu_at_the_pointer(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
        # Anywhere on the picture, the status line over its foot too, where the menu (46
        # pixels high) ends at the pointer: a point, and the menu's top there.
        for x, y, menu_top in ((50, 60, 60), (200, 300, 300), (400, 590, 544)):
            with self.subTest(x=x, y=y):
                left, top, labels = self.open_menu(x, y)
                self.assertEqual((left, top, labels), (x, menu_top, ['Quit']))
                # The loop waits while the menu is open.
                self.assert_stopped()
                self.browser.click(5, 315)
                self.browser.wait_for('!quillmere.menuOpen')

    def test_press_outside_the_canvas_opens_nothing(self):
        # A canvas of a given size, in the middle of the window: beside it, above it and below.
        self.open('?size=240x320')
        self.browser.wait_for('quillmere.frames > 0')
        self.assertEqual(self.canvas(), [280, 140, 240, 320])
        for x, y in ((100, 300), (700, 300), (400, 100), (400, 500)):
            with self.subTest(x=x, y=y):
                self.browser.click(x, y)
                self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))
                self.assert_animating()

    def test_drag_opens_nothing(self):
        # A press that moves farther than a wobble before its release is no click: nor is a
        # press on the picture released beside it.
        self.open('?size=240x320')
        self.browser.wait_for('quillmere.frames > 0')
        for end in ((420, 300), (400, 318), (600, 300)):
            with self.subTest(end=end):
                self.browser.command('Input.dispatchMouseEvent', type='mouseMoved', x=400, y=300)
                self.browser.mouse('mousePressed', 400, 300, 'left')
                self.browser.command('Input.dispatchMouseEvent', type='mouseMoved', x=end[0],
                                     y=end[1], button='left', buttons=1)
                self.browser.mouse('mouseReleased', end[0], end[1], 'left')
                self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))
                self.assert_animating()
        # A wobble is still a click.
        self.browser.mouse('mousePressed', 400, 300, 'left')
        self.browser.mouse('mouseReleased', 405, 296, 'left')
        self.browser.wait_for('quillmere.menuOpen')

    def test_menu_inside_the_window_near_each_corner(self):
        # The canvas fills a window of the device's size, the lesson's controls below it, out of
        # the window; the menu is a finger's target.
        self.open('?size=240x320', 240, 320)
        self.browser.wait_for('quillmere.frames > 0')
        self.assertEqual(self.canvas(), [0, 0, 240, 320])
        # The menu's size, for the points where it fits exactly: its right edge, its bottom edge
        # or both on the window's.
        self.open_menu(120, 160)
        width, height = self.browser.evaluate(
            "(function() { var box = document.querySelector('[role=menu]').getBoundingClientRect();"
            " return [box.width, box.height]; })()")
        self.assertEqual((width % 1, height % 1), (0, 0), 'no exact point for a menu of a fractional size')
        width, height = int(width), int(height)
        self.browser.click(5, 315)
        self.browser.wait_for('!quillmere.menuOpen')
        for x, y in ((2, 2), (237, 2), (2, 317), (237, 317), (120, 317),
                     (240 - width, 2), (2, 320 - height), (240 - width, 320 - height)):
            with self.subTest(x=x, y=y):
                self.browser.click(x, y)
                self.browser.wait_for('quillmere.menuOpen')
                left, top, right, bottom, item_width, item_height = self.menu_box()
                self.browser.click(120 if x > 120 else 200, 160 if y > 160 else 250)
                self.browser.wait_for('!quillmere.menuOpen')
                self.assertGreaterEqual(min(left, top), 0)
                self.assertLessEqual(right, 240)
                self.assertLessEqual(bottom, 320)
                self.assertGreaterEqual(min(item_width, item_height), 44)
                # The pointer is at one of the menu's corners: the top left one wherever the menu
                # fits there.
                self.assertIn(x, (left, right))
                self.assertIn(y, (top, bottom))
                if x + width <= 240:
                    self.assertEqual(left, x, 'the menu fits right of the pointer, yet opens left of it')
                if y + height <= 320:
                    self.assertEqual(top, y, 'the menu fits below the pointer, yet opens above it')

    def test_menu_in_a_window_smaller_than_it(self):
        # Neither side has room for the menu: it starts at the window's top left corner, its
        # entry still whole, and does not go off the window's start. (It covers the window:
        # a new page for each point. The canvas at the least size that the page takes, larger
        # than the window: the whole-screen layout would leave it none beside its panel.)
        for x, y in ((5, 5), (30, 15), (55, 25)):
            with self.subTest(x=x, y=y):
                self.open('?size=60x48', 60, 30)
                self.browser.wait_for('quillmere.frames > 0')
                self.browser.click(x, y)
                self.browser.wait_for('quillmere.menuOpen')
                left, top, right, bottom, item_width, item_height = self.menu_box()
                self.assertGreater(right - left, 60)
                self.assertEqual((left, top), (0, 0))
                self.assertGreaterEqual(item_height, 44)

    def test_other_buttons_open_nothing(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
        for button in ('right', 'middle'):
            with self.subTest(button=button):
                self.browser.click(120, 160, button)
                self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))
                self.assert_animating()

    def test_click_elsewhere_closes_the_menu(self):
        self.open('?size=240x320')
        self.browser.wait_for('quillmere.frames > 0')
        # On the canvas outside the menu, and on the page beside the canvas.
        for x, y in ((300, 160), (100, 300)):
            with self.subTest(x=x, y=y):
                self.open_menu(400, 300)
                self.browser.click(x, y)
                self.browser.wait_for('!quillmere.menuOpen')
                self.assertEqual(self.browser.evaluate(
                    "document.querySelectorAll('[role=menu]').length"), 0)
                self.assert_animating()

    def test_quit_ends_the_program(self):
        # With the menu open, its "Quit" and the up key both end the program and leave no menu
        # on the page.
        for way in ('Quit', 'up key'):
            with self.subTest(way=way):
                self.open()
                self.browser.wait_for('quillmere.frames > 10')
                self.open_menu(120, 160)
                if way == 'Quit':
                    self.browser.click(*self.entry_centre('Quit'))
                else:
                    self.browser.press_key('ArrowUp', 'ArrowUp', 38)
                self.browser.wait_for('quillmere.ended')
                self.assertEqual(self.browser.evaluate(
                    "[quillmere.menuOpen, document.querySelectorAll('[role=menu]').length]"), [False, 0])
                self.assert_ended()


class Parameters(PageTest):
    """The page's size and frame parameters: accepted within their ranges, anything else refused
    with a message and nothing drawn."""

    # A query in a window of 4400x600, and the canvas's size, its drawing buffer's and the
    # still's frame (None: the animation) that follow. Without a size (None) the canvas fills
    # what the panel beside it leaves of the window, its buffer kept to 4096 pixels a side in
    # its shape. Parameters that the page does not take, as messengers and launchers add them,
    # change nothing.
    ACCEPTED = (('', None, None, None),
                ('?size=320x240', [320, 240], [320, 240], None),
                ('?frame=0&size=100x50', [100, 50], [100, 50], 0),
                ('?size=48x48', [48, 48], [48, 48], None),
                ('?size=4096x48&frame=3', [4096, 48], [4096, 48], 3),
                ('?frame=051', None, None, 51),
                ('?frame=1000000', None, None, 1000000),
                ('?utm_source=homescreen&fbclid=IwAR0x-Yz', None, None, None),
                ('?fbclid=a&size=320x240&frames=5&frame=7&fbclid=b', [320, 240], [320, 240], 7))

    # A refused query, and the words its message must have: the parameter, what it takes.
    REFUSED = (('?size=0x0', ['"0x0"', 'size takes WxH', '48 to 4096']),
               ('?size=-5x10', ['"-5x10"', 'size takes']),
               ('?size=abc', ['"abc"', 'size takes']),
               ('?size=240x320x9', ['"240x320x9"', 'size takes']),
               ('?size=100000x100000', ['"100000x100000"', 'size takes']),
               ('?size=1x1', ['"1x1"', 'size takes']),
               ('?size=47x320', ['"47x320"', 'size takes']),
               ('?size=240x4097', ['"240x4097"', 'size takes']),
               ('?size=9999x9999', ['"9999x9999"', 'size takes']),
               ('?size=240x320.0', ['"240x320.0"', 'size takes']),
               ('?size=', ['""', 'size takes']),
               ('?frame=-1', ['"-1"', 'frame takes a whole number', '0 to 1000000']),
               ('?frame=abc', ['"abc"', 'frame takes']),
               ('?frame=1e9', ['"1e9"', 'frame takes']),
               ('?frame=3.5', ['"3.5"', 'frame takes']),
               ('?frame=', ['""', 'frame takes']),
               ('?frame=1000001', ['"1000001"', 'frame takes']),
               ('?frame=%2B5', ['"+5"', 'frame takes']),
               ('?size=0x0&size=240x320', ['size is given 2 times']),
               ('?frame=5&frame=5', ['frame is given 2 times']),
               ('?fbclid=x&size=1x1', ['"1x1"', 'size takes']))

    def test_accepted(self):
        for query, size, buffer, frame in self.ACCEPTED:
            with self.subTest(query=query):
                self.open(query, 4400)
                self.browser.wait_for('quillmere.frames > 0')
                if size is None:
                    self.assert_tiles(4400, 600, beside=True)
                    width = self.canvas()[2]
                    self.assertGreater(width, 4096)
                    size, buffer = [width, 600], [4096, round(600 * 4096 / width)]
                self.assertEqual(self.canvas()[2:], size)
                self.assertEqual(self.drawing_buffer(), buffer)
                if frame is None:
                    self.assert_animating()
                    self.assertIn('Tap or click', self.status())
                else:
                    self.assert_stopped()
                    self.assertEqual(self.counters(), [1, frame, False])
                    self.assertEqual(self.status(), 'The picture after %d steps.' % frame)

    # WebGL's limits on a GPU (set in the page before its script runs: the viewport's as
    # MAX_VIEWPORT_DIMS, the renderbuffer's as MAX_RENDERBUFFER_SIZE), each lower than the other
    # once: the page keeps to the lower one.
    LIMITS = (('renderbuffer', 4096, 1000), ('viewport', 1000, 4096))

    # Makes WebGL report the limits in the pages loaded after it.
    LIMITS_SCRIPT = """
        [window.WebGLRenderingContext, window.WebGL2RenderingContext].forEach(function(type) {
          if (!type) return;
          var getParameter = type.prototype.getParameter;
          type.prototype.getParameter = function(name) {
            if (name === this.MAX_VIEWPORT_DIMS) return new Int32Array([%(viewport)d, %(viewport)d]);
            if (name === this.MAX_RENDERBUFFER_SIZE) return %(renderbuffer)d;
            return getParameter.call(this, name);
          };
        });"""

    def test_lower_webgl_limits(self):
        for lower, viewport, renderbuffer in self.LIMITS:
            with self.subTest(lower=lower), self.page_script(
                    self.LIMITS_SCRIPT % {'viewport': viewport, 'renderbuffer': renderbuffer}):
                # The largest side drawn, at 2 device pixels per CSS pixel in one pixel each.
                self.open('?size=1000x100&frame=0', 1100, 600, 2)
                self.browser.wait_for('quillmere.frames === 1')
                self.assertEqual(self.canvas()[2:], [1000, 100])
                self.assertEqual(self.drawing_buffer(), [1000, 100])
                self.open('?size=1001x100')
                self.assert_failed('"1001x100"', 'size takes', '48 to 1000')

    def test_refused(self):
        for query, words in self.REFUSED:
            with self.subTest(query=query):
                self.open(query)
                self.assert_failed(*words)
                # Nothing runs: no program, no canvas.
                time.sleep(WATCH / 4)
                self.assertEqual(self.browser.evaluate(
                    "[window.quillmere === undefined, document.getElementById('canvas').hidden]"),
                    [True, True])


class Loading(PageTest):
    """The page while the program loads, and its console once it runs."""

    # Counts the instantiations of WebAssembly in the pages loaded after it.
    COUNTING_SCRIPT = """
        window.instantiations = 0;
        var instantiate = WebAssembly.instantiate;
        WebAssembly.instantiate = function() {
          instantiations++;
          return instantiate.apply(WebAssembly, arguments);
        };"""

    def test_loading_indicator_and_black_canvas(self):
        # The page as a slow network brings it: all but its script block has come. It says that
        # it loads, over an opaque black box where the picture comes; once the rest comes, the
        # program runs, once.
        self.add_page_script(self.COUNTING_SCRIPT)
        held = browser.PageServer(PAGE_FOLDER, held=['index.html'], held_from=b'<script>')
        self.addCleanup(held.close)
        # Not self.open, which waits for the whole page.
        self.browser.command('Page.navigate', url=held.address + 'index.html')
        self.browser.wait_for("document.getElementById('status') !== null")
        time.sleep(WATCH / 2)
        self.assertEqual(self.state(), 'loading')
        self.assertIn('Loading', self.status())
        width, height, rows = self.canvas_picture()
        self.assertEqual(set(rows), {bytes(3 * width)})
        held.release()
        self.browser.wait_for('window.quillmere && quillmere.frames > 0')
        self.assertEqual(self.state(), 'running')
        self.assert_animating()
        self.assertEqual(self.browser.evaluate('instantiations'), 1)

    def test_runs_opened_as_a_file(self):
        # The program is in the page: opened as a file, it runs, its stills too, with a quiet
        # console; only it does not become an app.
        address = 'file://' + os.path.abspath(os.path.join(PAGE_FOLDER, 'index.html'))
        self.browser.open(address + '?frame=51', 800, 600)
        self.browser.wait_for('quillmere.frames === 1')
        self.assert_shows_frame(51)
        self.browser.open(address, 800, 600)
        self.browser.wait_for('quillmere.frames > 0')
        self.assert_animating()
        self.assertTrue(self.browser.evaluate("document.querySelector('link[rel=manifest]') === null"))
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))

    def test_console_stays_quiet(self):
        # No warnings of the GL layer and no request the server cannot answer (an icon).
        self.open()
        self.browser.wait_for('quillmere.frames > 10')
        self.browser.evaluate('1')
        self.assertEqual(self.browser.console, [])
        self.assertEqual(self.browser.exceptions, [])


class Failures(PageTest):
    """Each way the program cannot start or go on shows a message in the page."""

    def test_error_in_a_frame(self):
        # A WebGL call broken at start-up (outside the program's callbacks), in the first frame
        # and in a later one: the method, and whether the program runs before it breaks.
        for method, running in (('enable', False), ('drawArrays', False), ('drawArrays', True)):
            with self.subTest(method=method, running=running):
                breaking = ("WebGLRenderingContext.prototype.%s ="
                            " function() { throw new Error('no draw'); }" % method)
                if running:
                    self.open()
                    self.browser.wait_for('quillmere.frames > 5')
                    self.browser.evaluate(breaking)
                else:
                    with self.page_script(breaking):
                        self.open()
                self.assert_failed('stopped on an error', 'no draw')
                # The menu no longer opens.
                x, y, width, height = self.canvas()
                self.browser.click(x + width / 2, y + height / 2)
                self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))


class InlineBlocks(html.parser.HTMLParser):
    """Collects the text of each inline script and style element of a page, with its tag."""

    def __init__(self):
        super().__init__()
        self.blocks = []
        self.inside = False

    def handle_starttag(self, tag, attrs):
        self.inside = tag in ('script', 'style') and 'src' not in dict(attrs)
        if self.inside:
            self.blocks.append((tag, []))

    def handle_data(self, data):
        if self.inside:
            self.blocks[-1][1].append(data)

    def handle_endtag(self, tag):
        self.inside = False


class Policy(PageTest):
    """The page's Content-Security-Policy: in force, and met by the page itself, which leaves the
    console empty when it runs and on each way it fails."""

    # Each way to fail, as a script run before the page's own brings it about, and the words of
    # the page's message.
    FAILURES = (
        ('delete window.WebAssembly', ['cannot run the program', 'WebAssembly']),
        # The browser refusing to compile WebAssembly, as a host's policy without
        # 'wasm-unsafe-eval' has it, and refusing to instantiate it.
        ("WebAssembly.Module = function() { throw new WebAssembly.CompileError('refused here'); }",
         ['could not run', 'refused here']),
        ("WebAssembly.instantiate = function() {"
         " return Promise.reject(new WebAssembly.LinkError('no instance')); }",
         ['could not run', 'no instance']),
        # The GL layer's abort in a frame, and a WebGL call that throws in the program's set-up.
        ("WebGLRenderingContext.prototype.drawArrays = function() { Module.abort('no draw'); }",
         ['could not run', 'no draw']),
        ("WebGLRenderingContext.prototype.enable = function() { throw new Error('no set-up'); }",
         ['stopped on an error', 'no set-up']))

    def test_runs_with_an_empty_console(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 10')
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))

    def test_policy_in_force(self):
        # An inline script, a style attribute, as injected markup would bring them, and an eval
        # in a frame of the page's (DevTools' own evaluations may eval).
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
        refused = self.browser.evaluate(
            "new Promise(function(resolve) { requestAnimationFrame(function() {"
            " var script = document.createElement('script');"
            " script.textContent = 'window.injected = true'; document.body.appendChild(script);"
            " var evaluated; try { evaluated = eval('true'); } catch (e) { evaluated = false; }"
            " var status = document.getElementById('status'); status.setAttribute('style', 'color: rgb(1, 2, 3)');"
            " resolve([window.injected === undefined, !evaluated,"
            " getComputedStyle(status).color !== 'rgb(1, 2, 3)']); }); })")
        self.assertEqual(refused, [True, True, True])
        self.assertTrue(any('Content Security Policy' in line for line in self.browser.console))
        self.assert_animating()

    # The sources of the directives for inline elements besides the hashes of the page's own.
    OTHER_SOURCES = {'script-src': ["'wasm-unsafe-eval'"], 'style-src': []}

    def test_hashes_are_those_of_the_inline_blocks(self):
        # The build writes the hash of each inline block into the policy: one left from another
        # text refuses the page's own, and one of no block would let in a text not the page's.
        path = os.path.join(PAGE_FOLDER, 'index.html')
        directives = {}
        reader = server_module().PolicyReader()
        with open(path, encoding='utf-8') as page:
            reader.feed(page.read())
        self.assertEqual(len(reader.policies), 1, reader.policies)
        for directive in reader.policies[0].split(';'):
            name, *sources = directive.split()
            directives[name] = sources
        blocks = InlineBlocks()
        with open(path, encoding='utf-8', newline='') as page:
            blocks.feed(page.read())
        for tag in ('script', 'style'):
            with self.subTest(tag=tag):
                hashes = ["'sha256-%s'" % base64.b64encode(hashlib.sha256(
                    ''.join(text).encode()).digest()).decode() for kind, text in blocks.blocks
                    if kind == tag]
                self.assertTrue(hashes, 'the page has no inline ' + tag)
                self.assertEqual(directives[tag + '-src'], self.OTHER_SOURCES[tag + '-src'] + hashes)

    def test_each_failure_leaves_a_message_and_an_empty_console(self):
        for before, words in self.FAILURES:
            with self.subTest(before=before):
                with self.page_script(before):
                    self.open()
                self.assert_failed(*words)
                self.browser.evaluate('1')
                self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))


class ContextLoss(PageTest):
    """A drawing context that the browser takes away and gives back, as a phone does to a page in
    the background: the page waits, says so only meanwhile, and then goes on from its pose."""

    def lose(self):
        """Loses the context, and checks the page while it is lost: it waits, says so, shows
        nothing where the picture was (no picture of a broken image) and opens no menu."""
        self.browser.evaluate("window.loser = Module.ctx.getExtension('WEBGL_lose_context');"
                              " loser.loseContext()")
        self.browser.wait_for("document.getElementById('status').dataset.state === 'lost'")
        self.assertIn('drawing context', self.status())
        self.assert_stopped()
        self.assertTrue(self.browser.evaluate('Module.ctx.isContextLost()'))
        _, _, rows = self.canvas_picture()
        self.assertEqual(len({row[x:x + 3] for row in rows for x in range(0, len(row), 3)}), 1,
                         'the lost canvas shows a picture')
        self.browser.click(*self.centre('canvas'))
        self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))

    def lose_and_restore(self, state):
        """Loses the context, checks the page while it is lost, and restores it."""
        self.lose()
        self.browser.evaluate('loser.restoreContext()')
        self.browser.wait_for("document.getElementById('status').dataset.state === %r" % state)

    def test_animation_goes_on_from_its_pose(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 5')
        self.lose_and_restore('running')
        frames = self.counters()[0]
        self.assert_animating()
        self.browser.press_key('ArrowUp', 'ArrowUp', 38)
        # The last frame, after the restore, is the snapshot tool's of as many steps.
        self.assert_ended()
        self.assertGreater(self.counters()[0], frames)
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))

    def test_given_back_late(self):
        # Once the page has offered to start again, a context given back still lets the
        # program go on, and the offer goes.
        self.open()
        self.browser.wait_for('quillmere.frames > 5')
        self.lose()
        self.browser.wait_for("!document.getElementById('again').hidden", 2 * browser.TIMEOUT)
        self.assertIn('not given the drawing context back', self.status())
        self.browser.evaluate('loser.restoreContext()')
        self.browser.wait_for("document.getElementById('status').dataset.state === 'running'")
        self.assertIsNone(self.box('#again'))
        self.assert_animating()
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))

    def test_still_drawn_again(self):
        self.open('?frame=51')
        self.browser.wait_for('quillmere.frames === 1')
        self.lose_and_restore('still')
        self.assertEqual(self.counters(), [1, 51, False])
        self.assert_shows_frame(51)
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))


class PixelRatio(PageTest):
    """The drawing buffer follows devicePixelRatio while the page runs (zoom, another monitor),
    rounded to the nearest pixel, and the program draws for the new size."""

    # The canvas's size, the ratio at the start and the one it changes to, and the buffer's
    # size then: 241x321 at 1.5 is 361.5x481.5, which rounds up. A screenshot at a ratio that
    # is not whole is resampled: the picture is compared at whole ratios only.
    CHANGES = (('240x320', 1, 2, [480, 640]),
               ('241x321', 1, 1.5, [362, 482]),
               ('240x320', 3, 1, [240, 320]))

    def change_ratio(self, scale, buffer):
        # The viewport's size changes with the ratio, as in a zoom (Chromium's emulation applies
        # a new ratio alone only at the next change of size).
        side = int(1400 / scale)
        self.browser.command('Emulation.setDeviceMetricsOverride', width=side, height=side,
                             deviceScaleFactor=scale, mobile=False)
        self.browser.wait_for('canvas.width === %d && canvas.height === %d' % tuple(buffer), timeout=2)
        self.assertEqual(self.browser.evaluate(
            '[Module.ctx.drawingBufferWidth, Module.ctx.drawingBufferHeight]'), buffer)

    def test_still_drawn_again_at_the_new_size(self):
        for size, start, scale, buffer in self.CHANGES:
            with self.subTest(size=size, start=start, scale=scale):
                self.open('?size=%s&frame=51' % size, 800, 800, start)
                self.browser.wait_for('quillmere.frames === 1')
                self.change_ratio(scale, buffer)
                if scale == int(scale):
                    self.assert_shows_frame(51)

    def test_animation_goes_on_at_the_new_size(self):
        self.open('?size=240x320', 800, 800)
        self.browser.wait_for('quillmere.frames > 5')
        # Each change is heard, the second too.
        self.change_ratio(2, [480, 640])
        self.change_ratio(3, [720, 960])
        self.assert_animating()
        self.browser.press_key('ArrowUp', 'ArrowUp', 38)
        self.assert_ended()
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))


class Install(PageTest):
    """The page as an app: installable from its manifest, with icons drawn from the program's
    icon frame."""

    # Each icon: its file, its side, and the side of the frame in its middle (the maskable
    # one's frame within the circle that a phone's mask leaves, on black).
    ICONS = (('icon-192.png', 192, 192), ('icon-512.png', 512, 512),
             ('apple-touch-icon.png', 180, 180), ('icon-maskable-512.png', 512, 288))

    def test_installable_from_the_page_folder(self):
        # In a folder of the site, the app is that folder, not the site.
        site = tempfile.mkdtemp(prefix='quillmere-site-')
        self.addCleanup(shutil.rmtree, site)
        shutil.copytree(PAGE_FOLDER, os.path.join(site, 'app'))
        server = browser.PageServer(site)
        self.addCleanup(server.close)
        self.browser.open(server.address + 'app/index.html', 800, 600)
        self.browser.wait_for('quillmere.frames > 0')
        # The page links its manifest once it has drawn, and the browser hears of the link on
        # its own time (seen to be later than the first frame on a loaded machine).
        deadline = time.monotonic() + browser.TIMEOUT
        errors = self.browser.command('Page.getInstallabilityErrors')
        while errors['installabilityErrors'] and time.monotonic() < deadline:
            time.sleep(0.05)
            errors = self.browser.command('Page.getInstallabilityErrors')
        self.assertEqual(errors, {'installabilityErrors': []})
        manifest = self.browser.command('Page.getAppManifest')
        self.assertEqual(manifest['errors'], [])
        parsed = manifest['manifest']
        self.assertEqual((parsed['startUrl'], parsed['scope']), (server.address + 'app/',) * 2)
        self.assertEqual(sorted(icon['url'] for icon in parsed['icons']),
                         sorted(server.address + 'app/' + icon for icon, side, _ in self.ICONS
                                if side != 180))
        self.assertEqual(self.browser.evaluate(
            "document.querySelector('link[rel=apple-touch-icon]').href"),
            server.address + 'app/apple-touch-icon.png')
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))

    def test_icons_show_the_icon_frame(self):
        for name, side, frame_side in self.ICONS:
            with self.subTest(icon=name):
                with open(os.path.join(PAGE_FOLDER, name), 'rb') as picture:
                    width, height, rows = browser.read_png(picture.read())
                self.assertEqual((width, height), (side, side))
                margin = (side - frame_side) // 2
                black = bytes(3 * side)
                edges = rows[:margin] + rows[margin + frame_side:]
                sides = {row[:3 * margin] + row[3 * (margin + frame_side):] for row in rows}
                middle = [row[3 * margin:3 * (margin + frame_side)] for row in
                          rows[margin:margin + frame_side]]
                self.assertTrue(edges == [black] * (side - frame_side) and
                                sides == {bytes(6 * margin)}, 'the margin is not all black')
                self.assertTrue(middle == snapshot(frame_side, frame_side, ICON_FRAME)[2],
                                'the middle is not the icon frame')

    def test_maskable_icon_inside_the_safe_zone(self):
        # A round mask keeps the circle of radius 40% of the side about the centre: outside it,
        # no pixel (not one crossing the circle's edge) may be other than the black background.
        with open(os.path.join(PAGE_FOLDER, 'icon-maskable-512.png'), 'rb') as picture:
            side, _, rows = browser.read_png(picture.read())
        radius = 0.4 * side
        outside = 0
        for y, row in enumerate(rows):
            for x in range(side):
                if row[3 * x:3 * x + 3] == bytes(3):
                    continue
                # The pixel's corner farthest from the centre.
                far = max(abs(x - side / 2), abs(x + 1 - side / 2)) ** 2 + \
                    max(abs(y - side / 2), abs(y + 1 - side / 2)) ** 2
                outside += far > radius ** 2
        self.assertEqual(outside, 0, 'pixels of the frame outside the safe zone')


# Seconds that a test waits for the service worker's work: the browser runs it at its own pace,
# in the background, and on a loaded machine an install was seen to take over half a minute.
WORKER_TIMEOUT = 3 * browser.TIMEOUT


def open_kept(test, server, query=''):
    """Opens the page and waits until its service worker controls it; the origin's worker and
    caches are cleared after the test (a worker left running kept the next test's new worker
    of another origin from installing)."""
    test.addCleanup(test.browser.command, 'Storage.clearDataForOrigin',
                    origin=server.address.rstrip('/'), storageTypes='all')
    test.open(query, server=server)
    test.browser.wait_for('navigator.serviceWorker.controller !== null', WORKER_TIMEOUT)


def kept_files(page):
    """Each cache of the page's origin, with the names of the files that it holds."""
    return page.evaluate(
        "caches.keys().then(function(names) { return Promise.all(names.map(function(name) {"
        " return caches.open(name).then(function(cache) { return cache.keys(); })"
        ".then(function(requests) { return [name, requests.map(function(request) {"
        " return request.url.split('/').pop(); }).sort()]; }); })); })")


class Offline(PageTest):
    """The service worker keeps exactly the files of one build, and the page runs from them
    offline."""

    def test_keeps_exactly_the_build(self):
        server, _ = serve_copy(self)
        open_kept(self, server)
        kept = kept_files(self.browser)
        self.assertEqual(len(kept), 1, kept)
        self.assertEqual(kept[0][1], [name for name in PAGE_FILES if name != 'sw.js'])

    def test_offline_with_the_cache_off(self):
        server, _ = serve_copy(self)
        open_kept(self, server)
        self.browser.wait_for('quillmere.frames > 0')
        self.browser.command('Network.enable')
        self.browser.command('Network.setCacheDisabled', cacheDisabled=True)
        self.browser.command('Network.emulateNetworkConditions', offline=True, latency=0,
                             downloadThroughput=-1, uploadThroughput=-1)
        server.close()
        try:
            self.open('?frame=51', server=server)
            self.browser.wait_for('quillmere.frames === 1')
            self.assert_shows_frame(51)
            self.open(server=server)
            self.browser.wait_for('quillmere.frames > 0')
            self.assert_animating()
            self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))
        finally:
            self.browser.command('Network.emulateNetworkConditions', offline=False, latency=0,
                                 downloadThroughput=-1, uploadThroughput=-1)
            self.browser.command('Network.setCacheDisabled', cacheDisabled=False)
            self.browser.command('Network.disable')


class Rebuild(PageTest):
    """A new build in the same folder replaces the old one whole, by the second load at the
    latest, and one copied only in part is refused."""

    # The folder of the page's sources, whose gathering step makes a build's page folder.
    WEB_SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web')

    def rebuilt(self):
        """Whether the page runs the rebuilt program."""
        return self.browser.evaluate('window.rebuilt === true')

    def rebuild(self, folder):
        """The build's gathering step into a page folder over a program that differs, a second
        or more after the old files (Last-Modified counts whole seconds: the test's server would
        call files of the same second unchanged)."""
        time.sleep(1.1)
        linked = os.path.join(tempfile.mkdtemp(prefix='quillmere-linked-'), 'quillmere.js')
        self.addCleanup(shutil.rmtree, os.path.dirname(linked))
        with open(os.path.join(PROGRAM_FOLDER, 'quillmere.js')) as old, open(linked, 'w') as new:
            new.write(old.read() + '\nwindow.rebuilt = true;\n')
        others = [name for name in PAGE_FILES if name not in ('index.html', 'sw.js')]
        subprocess.run(['cmake', '-DsourceDir=' + self.WEB_SOURCES, '-DpageDir=' + folder,
                        '-Desbuild=' + MINIFIER, '-Dpython=' + sys.executable,
                        '-Dscript=' + linked, '-Dwasm=' + os.path.join(PROGRAM_FOLDER, 'quillmere.wasm'),
                        '-DpageFiles=' + ';'.join(others), '-P',
                        os.path.join(self.WEB_SOURCES, 'page_files.cmake')], check=True)
        with open(os.path.join(PAGE_FOLDER, 'index.html'), 'rb') as old, \
                open(os.path.join(folder, 'index.html'), 'rb') as new:
            self.assertNotEqual(new.read(), old.read())

    def test_half_copied_build_refused(self):
        # A new build copied but for its index.html: the old one, which carries the old program,
        # is not the new worker's. The new worker is not installed, and the old build stays, whole.
        server, folder = serve_copy(self)
        open_kept(self, server)
        self.browser.wait_for('quillmere.frames > 0')
        old_cache = kept_files(self.browser)[0][0]
        staged = tempfile.mkdtemp(prefix='quillmere-staged-')
        self.addCleanup(shutil.rmtree, staged)
        for name in PAGE_FILES:
            shutil.copy(os.path.join(PAGE_FOLDER, name), staged)
        self.rebuild(staged)
        for name in os.listdir(staged):
            if name != 'index.html':
                shutil.copy(os.path.join(staged, name), folder)
        self.open(server=server)
        self.browser.wait_for('quillmere.frames > 0')
        update_worker(self.browser)
        self.assertEqual([name for name, _ in kept_files(self.browser)], [old_cache])
        self.open(server=server)
        self.browser.wait_for('quillmere.frames > 0')
        self.assertFalse(self.rebuilt())

    def test_rebuilt_page_picked_up(self):
        # Served by the page's server, running all the while, and by a server that sends the
        # policy of the build that was there when it started with every file, new or old,
        # which refuses the new page's scripts: the worker keeps the new build in a form that
        # runs, by the second load, with an empty console.
        reader = server_module().PolicyReader()
        with open(os.path.join(PAGE_FOLDER, 'index.html'), encoding='utf-8') as page:
            reader.feed(page.read())
        for served_by in ("the page's server", 'a server of the old policy'):
            with self.subTest(served_by=served_by):
                if served_by == "the page's server":
                    server, folder = serve_copy(self)
                else:
                    folder = tempfile.mkdtemp(prefix='quillmere-page-')
                    self.addCleanup(shutil.rmtree, folder)
                    for name in PAGE_FILES:
                        shutil.copy(os.path.join(PAGE_FOLDER, name), folder)
                    server = browser.PageServer(folder, policy=reader.policies[0])
                    self.addCleanup(server.close)
                self.assert_picked_up(server, folder)
                if served_by == "the page's server":
                    # The page as the server itself sends it, past the worker, runs too.
                    self.browser.command('Network.enable')
                    self.browser.command('Network.setBypassServiceWorker', bypass=True)
                    try:
                        self.open(server=server)
                        self.browser.wait_for('quillmere.frames > 0')
                        self.assertTrue(self.rebuilt())
                        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))
                    finally:
                        self.browser.command('Network.setBypassServiceWorker', bypass=False)
                        self.browser.command('Network.disable')

    def assert_picked_up(self, server, folder):
        """The page kept, rebuilt in its folder, and by the second load the new build runs,
        kept whole, with an empty console."""
        open_kept(self, server)
        self.browser.wait_for('quillmere.frames > 0')
        old_cache = kept_files(self.browser)[0][0]
        self.rebuild(folder)
        # The first load after the build may still be the old one; the new worker takes over
        # meanwhile, with its cache alone. An install that a busy machine made fail is tried
        # again at the next update, which the browser makes at the next load: one is asked for
        # meanwhile.
        self.open(server=server)
        self.browser.wait_for('quillmere.frames > 0')
        deadline = time.monotonic() + WORKER_TIMEOUT
        while True:
            kept = kept_files(self.browser)
            if len(kept) == 1 and kept[0][0] != old_cache:
                break
            self.assertLess(time.monotonic(), deadline, 'the new build is not kept')
            self.browser.evaluate('navigator.serviceWorker.getRegistration()'
                                  '.then(function(registration) { return registration.update(); })'
                                  '.catch(function() {}); true')
            time.sleep(0.5)
        self.open(server=server)
        self.browser.wait_for('quillmere.frames > 0')
        self.assertTrue(self.rebuilt())
        kept = kept_files(self.browser)
        self.assertEqual(len(kept), 1, kept)
        self.assertEqual(kept[0][1], [name for name in PAGE_FILES if name != 'sw.js'])
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))


class FirstVisit(PageTest):
    """What a first visit loads before the first frame: at most BUDGET bytes, uncompressed."""

    BUDGET = 30000

    def test_loads_within_the_budget(self):
        # Counted: every request that started before the animation frame that shows the first
        # frame (the browser's own too: the manifest, an icon), whole, with the cache off.
        # Nothing the page fetches after it (the worker and the files it keeps) is counted.
        self.browser.command('Network.enable')
        self.browser.command('Network.setCacheDisabled', cacheDisabled=True)
        with self.page_script("requestAnimationFrame(function watch() {"
                              " if (window.quillmere && quillmere.frames > 0) window.firstFrameTime = Date.now();"
                              " else requestAnimationFrame(watch); });"):
            self.open()
        self.browser.wait_for('window.firstFrameTime')
        first_frame = self.browser.evaluate('firstFrameTime') / 1000
        loaded = {}
        for request in self.browser.requests.values():
            if request['start'] < first_frame:
                name = request['address'][len(self.server.address):]
                loaded[name] = loaded.get(name, 0) + request['bytes']
        self.assertEqual(loaded.get('index.html'),
                         os.path.getsize(os.path.join(PAGE_FOLDER, 'index.html')),
                         'index.html was not loaded whole: %s' % loaded)
        # The browser fetches the page's icon when it likes: on a loaded machine before the first
        # frame, else after. The budget holds with it either way.
        loaded.setdefault('icon.svg', os.path.getsize(os.path.join(PAGE_FOLDER, 'icon.svg')))
        self.assertLessEqual(sum(loaded.values()), self.BUDGET, loaded)


class NoWebGl(PageTest):
    """A browser without WebGL."""

    browser_options = ('--disable-3d-apis',)

    def test_message(self):
        self.open()
        self.assert_failed('cannot draw', 'WebGL')
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))


class Phone(PageTest):
    """A phone's screen, touch only: the picture fills it but for the panel, at any ratio of
    device pixels and either way up, and a tap, not a swipe or a pinch, opens the menu."""

    # A phone's viewport in CSS pixels, upright and turned.
    UPRIGHT = (412, 915)
    TURNED = (915, 412)

    # Device pixels per CSS pixel of phones.
    RATIOS = (1, 2.625, 3)

    def assert_fills(self, width, height, scale):
        """The canvas fills what the panel leaves of the viewport (the panel below it upright,
        beside it turned), its buffer the canvas's size in device pixels, and the program's
        drawing buffer too."""
        self.browser.wait_for('canvas.width === Math.round(canvas.getBoundingClientRect().width * %r)'
                              ' && canvas.height === Math.round(canvas.getBoundingClientRect().height * %r)'
                              % (scale, scale))
        self.assertEqual(self.browser.evaluate('[window.innerWidth, visualViewport.scale]'), [width, 1])
        self.assert_tiles(width, height, beside=width > height)
        buffer = [round(side * scale) for side in self.canvas()[2:]]
        self.assertEqual(self.drawing_buffer(), buffer)
        self.assertEqual(self.browser.evaluate(
            '[Module.ctx.drawingBufferWidth, Module.ctx.drawingBufferHeight]'), buffer)

    def test_the_picture_fills_the_screen(self):
        for width, height in (self.UPRIGHT, self.TURNED):
            for scale in self.RATIOS:
                with self.subTest(viewport='%dx%d' % (width, height), scale=scale):
                    self.open('', width, height, scale, mobile=True)
                    self.browser.wait_for('quillmere.frames > 0')
                    self.assert_fills(width, height, scale)
                    self.assertIn('Tap or click', self.status())

    def test_turned_while_it_runs(self):
        # The program reshapes to the turned screen and draws for it: its last frame is the
        # snapshot tool's at the new size.
        self.open('', *self.UPRIGHT, mobile=True)
        self.browser.wait_for('quillmere.frames > 5')
        self.browser.command('Emulation.setDeviceMetricsOverride', width=self.TURNED[0],
                             height=self.TURNED[1], deviceScaleFactor=1, mobile=True)
        self.assert_fills(*self.TURNED, 1)
        self.assert_animating()
        self.browser.press_key('ArrowUp', 'ArrowUp', 38)
        self.assert_ended()

    # Touches that are no tap, as DevTools' touch events: each a type and the fingers' points.
    # A swipe, one that comes back to where it began, a scroll down the picture, and a pinch.
    NO_TAPS = {
        'swipe': [('touchStart', [(200, 400)]), ('touchMove', [(260, 400)]),
                  ('touchMove', [(320, 410)]), ('touchEnd', [])],
        'swipe back': [('touchStart', [(200, 400)]), ('touchMove', [(300, 400)]),
                       ('touchMove', [(202, 401)]), ('touchEnd', [])],
        'scroll': [('touchStart', [(200, 700)]), ('touchMove', [(200, 500)]),
                   ('touchMove', [(200, 200)]), ('touchEnd', [])],
        'pinch': [('touchStart', [(200, 400)]), ('touchStart', [(200, 400), (250, 450)]),
                  ('touchMove', [(180, 380), (270, 470)]), ('touchEnd', [(180, 380)]),
                  ('touchEnd', [])],
    }

    def test_a_tap_opens_the_menu_and_nothing_else_does(self):
        self.open('', *self.UPRIGHT, 2.625, mobile=True)
        self.browser.wait_for('quillmere.frames > 0')
        for name, touches in self.NO_TAPS.items():
            with self.subTest(touch=name):
                for kind, points in touches:
                    self.browser.command('Input.dispatchTouchEvent', type=kind, touchPoints=[
                        {'x': x, 'y': y, 'id': finger} for finger, (x, y) in enumerate(points)])
                self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))
                self.assert_animating()
        # A finger that lands opens nothing yet; lifted close to where it landed, it is a tap,
        # which opens the menu there; the tap chooses no entry.
        self.browser.touch_start(120, 160)
        time.sleep(WATCH / 4)
        self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))
        self.browser.command('Input.dispatchTouchEvent', type='touchMove',
                             touchPoints=[{'x': 124, 'y': 157}])
        self.browser.touch_end()
        self.browser.wait_for('quillmere.menuOpen')
        self.assertEqual(self.box('[role=menu]')[:2], [124, 157])
        time.sleep(WATCH / 2)
        self.assertFalse(self.browser.evaluate('quillmere.ended'))
        # A tap beside the menu closes it; the menu's entry is a finger's target.
        self.browser.tap(300, 600)
        self.browser.wait_for('!quillmere.menuOpen')
        self.assert_animating()
        self.browser.tap(200, 300)
        self.browser.wait_for('quillmere.menuOpen')
        self.assertGreaterEqual(self.box('[role=menuitem]')[3], 44)
        self.browser.tap(*self.entry_centre('Quit'))
        self.assert_ended()
        self.assertEqual(self.browser.console, [])


class Endings(PageTest):
    """Every ending, on the smallest screens either way up: its text on screen without
    scrolling, and a "Start again" that touch, a click and the keyboard reach, which starts the
    program afresh."""

    # The device's screen, and a small phone turned.
    SCREENS = ((240, 320), (568, 320))

    def end_by_quit(self):
        self.browser.tap(*self.centre('canvas'))
        self.browser.wait_for('quillmere.menuOpen')
        self.browser.tap(*self.entry_centre('Quit'))
        self.browser.wait_for('quillmere.ended')

    def end_by_losing_the_context(self):
        self.browser.evaluate("Module.ctx.getExtension('WEBGL_lose_context').loseContext()")
        self.browser.wait_for("!document.getElementById('again').hidden", 2 * browser.TIMEOUT)
        self.assertIn('not given the drawing context back', self.status())
        # No menu meanwhile.
        self.browser.tap(*self.centre('canvas'))
        self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))

    def end_by_an_error(self):
        self.browser.evaluate("WebGLRenderingContext.prototype.drawArrays ="
                              " function() { throw new Error('no draw ' + 'x'.repeat(200)); }")
        self.assert_failed('stopped on an error', 'no draw')

    # Each ending: how it comes about, and the state that the page then shows.
    ENDINGS = (('Quit', end_by_quit, 'ended'), ('lost context', end_by_losing_the_context, 'lost'),
               ('error', end_by_an_error, 'failed'))

    def assert_in_view(self, width, height):
        """The status line and the offer to start again lie inside the viewport, and the page
        does not scroll."""
        for selector in ('#status', '#again'):
            x, y, box_width, box_height = self.box(selector)
            self.assertGreaterEqual(min(x, y), 0, selector)
            self.assertLessEqual(x + box_width, width, selector)
            self.assertLessEqual(y + box_height, height, selector)
        self.assertEqual(self.browser.evaluate(
            "[document.documentElement.scrollWidth, document.documentElement.scrollHeight]"),
            [width, height])
        self.assertGreaterEqual(self.box('#again')[3], 44)

    # The ways to press the offer: a tap, a click, and the keyboard (Tab to it, then Enter).
    def press_by_tap(self):
        self.browser.tap(*self.centre('#again'))

    def press_by_click(self):
        self.browser.click(*self.centre('#again'))

    def press_by_keyboard(self):
        self.browser.press_key('Tab', 'Tab', 9)
        self.assertEqual(self.browser.evaluate('document.activeElement.id'), 'again')
        self.browser.press_key('Enter', 'Enter', 13, text='\r')

    PRESSES = (press_by_tap, press_by_click, press_by_keyboard)

    def assert_started_again(self):
        """A new page, whose program runs from its start."""
        self.browser.wait_for('window.before === undefined && window.quillmere && quillmere.frames > 0')
        self.assertEqual(self.state(), 'running')
        self.assertIsNone(self.box('#again'))
        self.assertLess(self.counters()[0], 1000)
        self.assert_animating()

    def test_each_ending_starts_again(self):
        for number, (name, end, state) in enumerate(self.ENDINGS):
            for width, height in self.SCREENS:
                press = self.PRESSES[number % len(self.PRESSES)] if width == 240 else \
                    self.PRESSES[(number + 1) % len(self.PRESSES)]
                with self.subTest(ending=name, screen='%dx%d' % (width, height), press=press.__name__):
                    self.open('', width, height, mobile=True)
                    self.browser.wait_for('quillmere.frames > 5')
                    self.browser.evaluate('window.before = true')
                    end(self)
                    self.assertEqual(self.state(), state)
                    self.assert_in_view(width, height)
                    press(self)
                    self.assert_started_again()
                    self.assertEqual(self.browser.exceptions, [])

    def test_refused_parameters_start_again_without_them(self):
        for width, height in self.SCREENS:
            with self.subTest(screen='%dx%d' % (width, height)):
                self.open('?size=1x1&frame=3', width, height, mobile=True)
                self.assert_failed('"1x1"', 'size takes')
                self.assert_in_view(width, height)
                self.press_by_tap()
                self.browser.wait_for("location.search === '' && window.quillmere && quillmere.frames > 0")
                self.assert_tiles(width, height, beside=width > 480)
                self.assert_animating()


def free_port():
    """A port of 127.0.0.1 that nothing listens on just now."""
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


# The policy in the fixture page's meta element, a line break in it written as a character
# reference, and the one-line header that must repeat it.
FIXTURE_POLICY = "default-src 'self';&#10;   script-src 'self' 'wasm-unsafe-eval'"
FIXTURE_POLICY_HEADER = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"

# The policy that no site may frame what the server sends, a policy of its own in each header;
# that of every answer but a page (nothing to load or run, fetches of the server allowed, as a
# service worker's); and that of the fixture's pages, the page's own before the framing.
NO_FRAMING = "frame-ancestors 'none'"
FILE_POLICY = "default-src 'none'; connect-src 'self'; " + NO_FRAMING
FIXTURE_PAGE_POLICY = FIXTURE_POLICY_HEADER + ', ' + NO_FRAMING

# The fixture's files beside its index.html: a name and its contents.
FIXTURE_FILES = {
    'quillmere.js': b'function frame() { return 1; }\n' * 400,
    'quillmere.3fa9c2e1.wasm': b'\0asm\1\0\0\0' + bytes(4000),
    'quillmere.wasm': b'\0asm\1\0\0\0' + bytes(4000),
    'short.3fa9c2e.js': b'var a;\n',
    'sw.js': b'self.addEventListener("fetch", function() {});\n',
    'app.webmanifest': b'{"name": "Quillmere"}\n',
    'app.0123abcd.webmanifest': b'{"name": "Quillmere"}\n',
    'data.json': b'{}\n', 'style.css': b'p {}\n', 'notes.txt': b'notes\n',
    'icon.svg': b'<svg xmlns="http://www.w3.org/2000/svg"/>\n',
    'icon.png': b'\x89PNG\r\n\x1a\n' + bytes(600),
    'docs/index.html': b'<p>docs</p>\n', 'sub/page.txt': b'sub\n',
    '.env': b'SECRET=1\n', '.git/config': b'[core]\n', 'docs/.secret': b'secret\n',
}


def make_fixture_folder(test_class):
    """A page folder with what a visitor asks for and what an attacker looks for: dotfiles, a
    folder without index.html, links out of it and within it, a named pipe; and a file larger
    than the sockets' buffers, for a client that leaves in the middle."""
    folder = tempfile.mkdtemp(prefix='quillmere-served-')
    test_class.addClassCleanup(shutil.rmtree, folder)
    with open(os.path.join(folder, 'index.html'), 'w') as page:
        page.write('<!DOCTYPE html>\n<meta charset="utf-8">\n<meta http-equiv="Content-Security-Policy"'
                   ' content="%s">\n<canvas></canvas>\n' % FIXTURE_POLICY)
    for name, data in FIXTURE_FILES.items():
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        with open(os.path.join(folder, name), 'wb') as file:
            file.write(data)
    os.symlink('/etc/passwd', os.path.join(folder, 'passwd'))
    os.symlink('/etc', os.path.join(folder, 'system'))
    os.symlink('index.html', os.path.join(folder, 'alias.html'))
    os.mkfifo(os.path.join(folder, 'pipe'))
    with open(os.path.join(folder, 'big.bin'), 'wb') as file:
        file.write(os.urandom(8 << 20))
    return folder


def start_server(folder, port, errors=subprocess.PIPE):
    """web/serve.py for a folder and a port, its standard output a pipe, as a script that
    reads it has it: Python's output then goes in blocks, unless the environment asks for no
    buffering (which the tests' may do), so that it is asked for here."""
    environment = {name: value for name, value in os.environ.items() if name != 'PYTHONUNBUFFERED'}
    return subprocess.Popen([sys.executable, PAGE_SERVER, folder, str(port)], env=environment,
                            stdout=subprocess.PIPE, stderr=errors, text=True)


def first_line(process):
    """The first line of a process's standard output, or '' if none comes within the tests'
    timeout (a line that the process does not flush never comes)."""
    if not select.select([process.stdout], [], [], browser.TIMEOUT)[0]:
        return ''
    return process.stdout.readline()


class ServedFolder:
    """web/serve.py serving a folder on a free port of 127.0.0.1, its standard error in a file."""

    def __init__(self, folder):
        self.port = free_port()
        self.address = 'http://127.0.0.1:%d/' % self.port
        self.log = tempfile.TemporaryFile('w+')
        self.process = start_server(folder, self.port, self.log)
        # The address comes once the server listens.
        line = first_line(self.process)
        if self.address not in line:
            self.close()
            raise RuntimeError('the server did not start')

    def connect(self, source='127.0.0.1'):
        """A connection to the server from a loopback address."""
        return socket.create_connection(('127.0.0.1', self.port), timeout=browser.TIMEOUT,
                                        source_address=(source, 0))

    def exchange(self, request, method='GET', connection=None):
        """Sends raw request bytes and reads the answer: status, headers and body."""
        sock = connection or self.connect()
        try:
            sock.sendall(request)
            response = http.client.HTTPResponse(sock, method=method)
            response.begin()
            return response.status, response.headers, response.read()
        finally:
            if connection is None:
                sock.close()

    def get(self, path, headers=(), method='GET', connection=None):
        """A request as a browser sends it to this server's address."""
        lines = ['%s %s HTTP/1.1' % (method, path), 'Host: 127.0.0.1:%d' % self.port]
        lines += ['%s: %s' % header for header in headers]
        return self.exchange(('\r\n'.join(lines) + '\r\n\r\n').encode(), method, connection)

    def log_text(self):
        self.log.seek(0)
        return self.log.read()

    def threads(self):
        """The server's threads just now."""
        with open('/proc/%d/status' % self.process.pid) as status:
            return int(next(line for line in status if line.startswith('Threads:')).split()[1])

    def close(self):
        if self.process.returncode is None:
            self.process.terminate()
            self.process.communicate(timeout=browser.TIMEOUT)
            self.log.close()


def serve_fixture(test_class):
    """The fixture folder served for all cases of a class, as its folder and server."""
    test_class.folder = make_fixture_folder(test_class)
    test_class.server = ServedFolder(test_class.folder)
    test_class.addClassCleanup(test_class.server.close)


def assert_log_quiet(test):
    """Each line of the server's log is one request's line: no traceback, no other text."""
    for line in test.server.log_text().splitlines():
        test.assertRegex(line, r'^127\.0\.0\.[12] - - \[[^]]+\] ".*" \d{3} -$')


class Server(unittest.TestCase):
    """The server of the page's folder (web/serve.py, what scripts/web.sh runs), as a visitor
    and an attacker meet it."""

    @classmethod
    def setUpClass(cls):
        check_page_folder()
        serve_fixture(cls)

    def assert_refused(self, port, words, folder=PAGE_FOLDER):
        """The server ends at once with status 1 and one line with the words, printing no address."""
        server = start_server(folder, port)
        try:
            output, errors = server.communicate(timeout=browser.TIMEOUT)
        except subprocess.TimeoutExpired:
            server.kill()
            server.communicate()
            raise AssertionError('the server did not end')
        self.assertEqual(server.returncode, 1)
        self.assertEqual(output, '')
        self.assertEqual(len(errors.splitlines()), 1, errors)
        for word in words:
            self.assertIn(word, errors)

    def test_port_refused(self):
        for port in ('abc', '-1', '0', '65536', '70000', '', '80.5', ' 80', '100000000000000000000'):
            with self.subTest(port=port):
                self.assert_refused(port, ['"%s" is refused' % port, '1 to 65535'])

    def test_port_taken(self):
        with socket.socket() as holder:
            holder.bind(('127.0.0.1', 0))
            holder.listen()
            port = holder.getsockname()[1]
            self.assert_refused(port, ['Port %d' % port, 'cannot be used'])

    def test_serves_the_page_folder_only(self):
        self.assertEqual(sorted(os.listdir(PAGE_FOLDER)), PAGE_FILES)
        port = free_port()
        server = start_server(PAGE_FOLDER, port)
        try:
            # The address comes once the server listens, though its output is a pipe.
            line = first_line(server)
            address = 'http://127.0.0.1:%d/' % port
            self.assertIn(address, line)
            with browser.LOOPBACK.open(address, timeout=browser.TIMEOUT) as response:
                self.assertIn(b'<canvas', response.read())
            for name in PAGE_FILES:
                with browser.LOOPBACK.open(address + name, timeout=browser.TIMEOUT) as response:
                    self.assertEqual(response.status, 200)
            # The build folder above the page's: its cache, its makefile, its listing.
            for path in ('CMakeCache.txt', '../CMakeCache.txt', '%2e%2e/CMakeCache.txt',
                         '..%2fMakefile', 'CMakeFiles/'):
                with self.subTest(path=path):
                    with self.assertRaises(urllib.error.HTTPError) as refusal:
                        browser.LOOPBACK.open(address + path, timeout=browser.TIMEOUT).close()
                    self.assertEqual(refusal.exception.code, 404)
        finally:
            server.terminate()
            server.communicate(timeout=browser.TIMEOUT)

    # A path, and the file whose contents it gets or the status of its answer: only regular
    # files inside the folder, reached through no symbolic link (not even one to a file beside
    # it) and no dot-name, and a folder only through its index.html.
    PATHS = (('/', 'index.html'), ('/index.html?size=320x240', 'index.html'),
             ('/docs/', 'docs/index.html'), ('/sub/page.txt', 'sub/page.txt'),
             ('/a//sub/../page.txt', 404), ('/docs', 301), ('/sub/', 404), ('/passwd', 404),
             ('/system/passwd', 404), ('/alias.html', 404), ('/pipe', 404), ('/.env', 404),
             ('/.git/config', 404), ('/%2egit/config', 404), ('/docs/.secret', 404),
             ('/../index.html', 404), ('/docs/../index.html', 404), ('/%2e%2e/index.html', 404),
             ('/docs%2f..%2f.env', 404), ('/missing.js', 404), ('//etc/passwd', 404))

    def test_only_regular_files_inside_the_folder(self):
        for path, answer in self.PATHS:
            with self.subTest(path=path):
                status, headers, body = self.server.get(path)
                if isinstance(answer, str):
                    self.assertEqual(status, 200)
                    with open(os.path.join(self.folder, answer), 'rb') as file:
                        self.assertEqual(body, file.read())
                else:
                    self.assertEqual(status, answer)
                    self.assertNotIn(b'root:', body)
                    self.assertNotIn(b'SECRET', body)
        self.assertEqual(self.server.get('/docs?x=1')[1]['Location'], '/docs/?x=1')

    def test_bad_requests_get_an_error(self):
        port = self.server.port
        host = b'Host: 127.0.0.1:%d\r\n' % port
        # Raw request bytes, and the status of their answer.
        cases = ((b'GET /index.html\0 HTTP/1.1\r\n' + host, 400),
                 (b'G\0T / HTTP/1.1\r\n' + host, 400),
                 (b'\0GET / HTTP/1.1\r\n' + host, 400),
                 (b'GET / HTTP/1.1\0\r\n' + host, 400),
                 (b'GET /%00 HTTP/1.1\r\n' + host, 400),
                 (b'GET /index.html%00.txt HTTP/1.1\r\n' + host, 400),
                 (b'GET /%zz HTTP/1.1\r\n' + host, 400),
                 (b'GET /index.htm%6 HTTP/1.1\r\n' + host, 400),
                 (b'GET /%C3%28 HTTP/1.1\r\n' + host, 400),
                 (b'GET /\xc3\xa9 HTTP/1.1\r\n' + host, 400),
                 (b'GET /%0d%0aSet-Cookie:a=1 HTTP/1.1\r\n' + host, 400),
                 (b'GET /' + b'a' * 70000 + b' HTTP/1.1\r\n' + host, 414),
                 (b'GET / HTTP/1.1\r\n' + host + b'X-Long: ' + b'a' * 70000 + b'\r\n', 431),
                 (b'GET / HTTP/1.1\r\n' + host + b'X-Many: 1\r\n' * 101, 431),
                 (b'BREW / HTTP/1.1\r\n' + host, 501),
                 (b'POST /index.html HTTP/1.1\r\n' + host + b'Content-Length: 0\r\n', 501),
                 (b'get / HTTP/1.1\r\n' + host, 501),
                 (b'GET / HTTP/2.0\r\n' + host, 505),
                 (b'GET / HTTP/1.x\r\n' + host, 400),
                 (b'GET / HTTP/1.1 more\r\n' + host, 400),
                 (b'GET /\r\n', 400),
                 (b'\r\n\r\n', 400),
                 (b'GET index.html HTTP/1.1\r\n' + host, 400),
                 (b'GET * HTTP/1.1\r\n' + host, 400),
                 (b'GET http://example.com/index.html HTTP/1.1\r\n' + host, 421),
                 (b'GET https://127.0.0.1:%d/index.html HTTP/1.1\r\n' % port + host, 421),
                 (b'GET http://127.0.0.1:%d/index.html HTTP/1.1\r\nHost: example.com\r\n' % port, 200),
                 (b'GET http://127.0.0.1:%d/%%2e%%2e/passwd HTTP/1.1\r\n' % port + host, 404))
        for request, status in cases:
            with self.subTest(request=request[:60]):
                answer, headers, body = self.server.exchange(request + b'\r\n')
                self.assertEqual(answer, status, body)
                self.assertEqual(headers['Content-Type'].split(';')[0],
                                 'text/html' if status == 200 else 'text/plain')
        # Request lines without a version sent alone, as an HTTP/0.9 client sends them, with
        # no headers after them: answered at once, not once the server stops waiting.
        for line in (b'GET /\r\n', b'GET /index.html\r\n', b'HEAD /\r\n'):
            with self.subTest(line=line):
                with self.server.connect() as sock:
                    sock.settimeout(ServerLoad.ANSWER)
                    self.assertEqual(self.server.exchange(line, connection=sock)[0], 400)
        # Still serving, and nothing in the log but the requests' lines.
        self.assertEqual(self.server.get('/')[0], 200)
        assert_log_quiet(self)

    def test_answers_only_for_its_own_address(self):
        port = self.server.port
        # The Host headers of a request, and the status of its answer: a page of another site
        # whose name resolves to 127.0.0.1 (DNS rebinding) sends that name.
        cases = ((['127.0.0.1:%d' % port], 200), (['localhost:%d' % port], 200),
                 (['LocalHost:%d' % port], 200), (['evil.example:%d' % port], 421),
                 (['evil.example'], 421), (['127.0.0.1'], 421), (['localhost'], 421),
                 (['127.0.0.1:%d.evil.example' % port], 421), (['localhost.:%d' % port], 421),
                 (['user@127.0.0.1:%d' % port], 421), (['[::1]:%d' % port], 421),
                 (['127.0.0.1:%d' % (port + 1)], 421), ([''], 421), ([], 400),
                 (['127.0.0.1:%d' % port, 'evil.example'], 400))
        for hosts, status in cases:
            with self.subTest(hosts=hosts):
                request = 'GET /index.html HTTP/1.1\r\n'
                request += ''.join('Host: %s\r\n' % host for host in hosts)
                answer, _, body = self.server.exchange((request + '\r\n').encode())
                self.assertEqual(answer, status)
                if status != 200:
                    self.assertNotIn(b'canvas', body)

    def test_address_without_port_only_on_port_80(self):
        serve = server_module()
        self.assertEqual(serve.allowed_hosts(80),
                         {'127.0.0.1:80', 'localhost:80', '127.0.0.1', 'localhost'})
        self.assertEqual(serve.allowed_hosts(8000), {'127.0.0.1:8000', 'localhost:8000'})

    # A file, its Content-Type and its Cache-Control: hashed names kept for a year, unless
    # they are the document, the worker or the manifest, which always revalidate.
    HEADERS = (('index.html', 'text/html; charset=utf-8', 'no-cache'),
               ('quillmere.js', 'text/javascript; charset=utf-8', 'no-cache'),
               ('quillmere.3fa9c2e1.wasm', 'application/wasm', 'public, max-age=31536000, immutable'),
               ('quillmere.wasm', 'application/wasm', 'no-cache'),
               ('short.3fa9c2e.js', 'text/javascript; charset=utf-8', 'no-cache'),
               ('sw.js', 'text/javascript; charset=utf-8', 'no-cache'),
               ('app.webmanifest', 'application/manifest+json; charset=utf-8', 'no-cache'),
               ('app.0123abcd.webmanifest', 'application/manifest+json; charset=utf-8', 'no-cache'),
               ('data.json', 'application/json; charset=utf-8', 'no-cache'),
               ('style.css', 'text/css; charset=utf-8', 'no-cache'),
               ('notes.txt', 'text/plain; charset=utf-8', 'no-cache'),
               ('icon.svg', 'image/svg+xml; charset=utf-8', 'no-cache'),
               ('icon.png', 'image/png', 'no-cache'))

    def assert_common_headers(self, headers, policy=FILE_POLICY):
        self.assertEqual(headers['Server'], 'quillmere')
        self.assertEqual(headers['X-Content-Type-Options'], 'nosniff')
        self.assertEqual(headers['Referrer-Policy'], 'no-referrer')
        self.assertEqual(headers.get_all('Content-Security-Policy'), policy and [policy])

    def test_headers(self):
        for name, content_type, cache in self.HEADERS:
            with self.subTest(name=name):
                status, headers, body = self.server.get('/' + name)
                self.assertEqual(status, 200)
                self.assertEqual(headers['Content-Type'], content_type)
                self.assertEqual(headers['Cache-Control'], cache)
                self.assert_common_headers(headers, FIXTURE_PAGE_POLICY if name.endswith('.html')
                                           else FILE_POLICY)
                # HEAD: the same headers, no body.
                status, head, empty = self.server.get('/' + name, method='HEAD')
                self.assertEqual(empty, b'')
                self.assertEqual(head['Content-Length'], str(len(body)))
                self.assertEqual(dict(head, Date=''), dict(headers, Date=''))
        with self.subTest(answer='error'):
            status, headers, _ = self.server.get('/.env')
            self.assertEqual(status, 404)
            self.assert_common_headers(headers)
        with self.subTest(page='without a policy'):
            folder = tempfile.mkdtemp(prefix='quillmere-served-')
            self.addCleanup(shutil.rmtree, folder)
            with open(os.path.join(folder, 'index.html'), 'w') as page:
                page.write('<!DOCTYPE html>\n<title>none</title>\n')
            plain = ServedFolder(folder)
            self.addCleanup(plain.close)
            self.assert_common_headers(plain.get('/')[1], NO_FRAMING)

    def test_policy_read_with_the_page(self):
        # A page rebuilt under the running server, whose policy allows another script's hash:
        # the header is the new page's, in the same second, in an answer to the old page's tag.
        folder = tempfile.mkdtemp(prefix='quillmere-served-')
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, 'index.html')
        served, tag = None, None
        for build in ('old', 'new build'):
            policy = "script-src 'sha256-%s'" % base64.b64encode(hashlib.sha256(
                build.encode()).digest()).decode()
            with open(path, 'w') as page:
                page.write('<meta http-equiv="Content-Security-Policy" content="%s">\n'
                           '<script>%s</script>\n' % (policy, build))
            if served is None:
                served = ServedFolder(folder)
                self.addCleanup(served.close)
            with self.subTest(build=build):
                status, headers, body = served.get('/', [('If-None-Match', tag)] if tag else [])
                self.assertEqual(status, 200)
                self.assertIn(build.encode(), body)
                self.assert_common_headers(headers, policy + ', ' + NO_FRAMING)
                tag = headers['ETag']

    def test_revalidation(self):
        path = os.path.join(self.folder, 'notes.txt')
        status, headers, _ = self.server.get('/notes.txt')
        tag, modified = headers['ETag'], headers['Last-Modified']
        # The browser's validators, and whether its copy is still current.
        cases = (([('If-None-Match', tag)], True), ([('If-None-Match', 'W/' + tag)], True),
                 ([('If-None-Match', '"other", ' + tag)], True), ([('If-None-Match', '*')], True),
                 ([('If-None-Match', '"other"')], False), ([('If-Modified-Since', modified)], True),
                 ([('If-Modified-Since', 'Thu, 01 Jan 2015 00:00:00 GMT')], False),
                 ([('If-Modified-Since', 'not a date')], False),
                 # A date later than now is no date: a client's clock that is wrong.
                 ([('If-Modified-Since', 'Fri, 01 Jan 2100 00:00:00 GMT')], False),
                 ([('If-Modified-Since', email.utils.formatdate(time.time() + 3600, usegmt=True))],
                  False),
                 ([('If-None-Match', '"other"'), ('If-Modified-Since', modified)], False))
        for validators, current in cases:
            with self.subTest(validators=validators):
                status, headers, body = self.server.get('/notes.txt', validators)
                self.assertEqual(status, 304 if current else 200)
                self.assertEqual(body, b'' if current else b'notes\n')
                self.assertEqual(headers['ETag'], tag)
                self.assertEqual(headers['Cache-Control'], 'no-cache')
        # A rebuild: new contents under the old name are sent, not a stale copy.
        with open(path, 'wb') as file:
            file.write(b'new notes\n')
        os.utime(path, (time.time() + 5, time.time() + 5))
        status, headers, body = self.server.get('/notes.txt', [('If-None-Match', tag)])
        self.assertEqual((status, body), (200, b'new notes\n'))
        self.assertNotEqual(headers['ETag'], tag)

    def test_compression_for_those_that_ask(self):
        with open(os.path.join(self.folder, 'quillmere.js'), 'rb') as file:
            script = file.read()
        # An Accept-Encoding header (None: none sent), and whether gzip comes.
        cases = ((None, False), ('gzip', True), ('deflate, gzip;q=0.5', True), ('*', True),
                 ('gzip;q=0', False), ('identity', False), ('br', False))
        for accepted, compressed in cases:
            with self.subTest(accepted=accepted):
                status, headers, body = self.server.get(
                    '/quillmere.js', [('Accept-Encoding', accepted)] if accepted else [])
                self.assertEqual(status, 200)
                self.assertEqual(headers['Vary'], 'Accept-Encoding')
                self.assertEqual(headers['Content-Encoding'], 'gzip' if compressed else None)
                self.assertEqual(gzip.decompress(body) if compressed else body, script)
                if compressed:
                    self.assertLess(len(body), len(script) / 10)
        # The document as its folder's address; pictures, which are compressed already, not.
        for path, compressed in (('/', 'gzip'), ('/icon.png', None)):
            with self.subTest(path=path):
                headers = self.server.get(path, [('Accept-Encoding', 'gzip')])[1]
                self.assertEqual(headers['Content-Encoding'], compressed)

    def test_folder_without_a_page(self):
        # A folder with no index.html (not built yet): said so, before any port is taken.
        folder = tempfile.mkdtemp(prefix='quillmere-empty-')
        self.addCleanup(shutil.rmtree, folder)
        self.assert_refused(free_port(), ['No page to serve in %s' % folder, 'build it first'],
                            folder)

    def test_file_swapped_after_its_check(self):
        # Between the check of what a name is and its opening, another process puts something
        # else in the file's place: a named pipe, or another file moved there. What is opened
        # is not what was checked, and is not served.
        serve = server_module()
        folder = tempfile.mkdtemp(prefix='quillmere-swapped-')
        self.addCleanup(shutil.rmtree, folder)
        opening = os.open

        def pipe(name, descriptor):
            os.unlink(name, dir_fd=descriptor)
            os.mkfifo(name, dir_fd=descriptor)

        def other_file(name, descriptor):
            with open(os.path.join(folder, 'other.txt'), 'w') as file:
                file.write('other\n')
            os.rename('other.txt', name, src_dir_fd=descriptor, dst_dir_fd=descriptor)

        for swap in (pipe, other_file):
            with self.subTest(swap=swap.__name__):
                # A fresh file, whatever the case before left in its place.
                path = os.path.join(folder, 'notes.txt')
                if os.path.lexists(path):
                    os.unlink(path)
                with open(path, 'w') as file:
                    file.write('notes\n')

                def swapping_open(name, flags, *arguments, dir_fd=None, **options):
                    if name == 'notes.txt' and flags == serve.FILE_FLAGS:
                        swap(name, dir_fd)
                    return opening(name, flags, *arguments, dir_fd=dir_fd, **options)

                with unittest.mock.patch.object(serve.os, 'open', swapping_open):
                    with self.assertRaises(serve.Refusal) as refusal:
                        os.close(serve.open_file(folder, '/notes.txt')[0])
                self.assertEqual(refusal.exception.status, 404)

    def answers(self, connection, requests):
        """Sends requests on one connection, each once the answer before it has come, and reads
        each answer as a client does, by its Content-Length (none after HEAD): a list of
        (status, body), ending where the server closes the connection."""
        reader = connection.makefile('rb')
        answers = []
        for request in requests:
            connection.sendall(request)
            line = reader.readline()
            if not line:
                break
            version, status, _ = line.decode('latin-1').split(' ', 2)
            self.assertEqual(version, 'HTTP/1.1', line)
            headers = http.client.parse_headers(reader)
            length = 0 if request.startswith(b'HEAD') else int(headers['Content-Length'])
            answers.append((int(status), reader.read(length)))
        if len(answers) == len(requests):
            # Whatever comes after the last answer: nothing, or the connection's end.
            connection.settimeout(WATCH / 2)
            try:
                rest = reader.read1(100)
            except TimeoutError:
                rest = b''
            if rest:
                answers.append(('more', rest))
        reader.close()
        return answers

    def test_kept_alive_connection(self):
        host = b'Host: 127.0.0.1:%d\r\n' % self.server.port
        get = b'GET /notes.txt HTTP/1.1\r\n' + host + b'\r\n'
        head = b'HEAD /notes.txt HTTP/1.1\r\n' + host + b'\r\n'
        missing = b'HEAD /missing HTTP/1.1\r\n' + host + b'\r\n'
        # A request for a page of the docs hidden in a GET's body: a client's, or an attack's.
        hidden = b'GET /docs/ HTTP/1.1\r\n' + host + b'\r\n'
        bodies = (b'Content-Length: %d\r\n\r\n' % len(hidden) + hidden,
                  b'Transfer-Encoding: chunked\r\n\r\n%x\r\n' % len(hidden) + hidden + b'\r\n0\r\n\r\n')
        # Requests on one connection, and the answers that come: HEAD sends no body, so the
        # answer after it is whole; after a GET with a body the connection ends, the body
        # never taken for a request.
        cases = (([head, get, head, get], [(200, b''), (200, b'notes\n')] * 2),
                 ([get, b'GET /notes.txt HTTP/1.1\r\n' + host + bodies[0]], [(200, b'notes\n')] * 2),
                 ([b'GET /notes.txt HTTP/1.1\r\n' + host + bodies[1]], [(200, b'notes\n')]))
        for requests, answers in cases:
            with self.subTest(requests=[request[:40] for request in requests]):
                with self.server.connect() as connection:
                    self.assertEqual(self.answers(connection, requests), answers)
        # A HEAD of a missing file: its error has no body either.
        with self.server.connect() as connection:
            self.assertEqual(self.answers(connection, [missing]), [(404, b'')])

    def test_busy_connection_stays(self):
        # A connection that asks again every second is kept past the seconds that an idle one
        # is given: the wait is counted from each answer.
        seconds = server_module().IDLE_SECONDS + 2
        host = b'Host: 127.0.0.1:%d\r\n' % self.server.port
        request = b'GET /notes.txt HTTP/1.1\r\n' + host + b'\r\n'
        with self.server.connect() as connection:
            for second in range(seconds):
                with self.subTest(second=second):
                    self.assertEqual(self.server.exchange(request, connection=connection)[0], 200)
                time.sleep(1)

    def test_client_that_leaves_is_no_error(self):
        # A reset in the middle of a large answer: the server's writes fail with a broken pipe
        # or a reset, which are no one's fault to report.
        for _ in range(3):
            with self.server.connect() as sock:
                sock.sendall(b'GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n' % self.server.port)
                sock.recv(1000)
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
        # Time for the server to meet the reset.
        time.sleep(WATCH / 2)
        self.assertEqual(self.server.get('/')[0], 200)
        assert_log_quiet(self)

    def test_listens_on_loopback_only(self):
        # The kernel's table of this host's TCP sockets: the listening ones (state 0A) on the
        # server's port, each address as hex of the network-order bytes, little-endian words.
        listening = []
        for table in ('/proc/net/tcp', '/proc/net/tcp6'):
            with open(table) as sockets:
                for line in list(sockets)[1:]:
                    local, state = line.split()[1], line.split()[3]
                    address, port = local.split(':')
                    if state == '0A' and int(port, 16) == self.server.port:
                        listening.append(address)
        self.assertEqual(listening, ['0100007F'])

    def test_web_sh_checks_the_port_before_building(self):
        # Stand-ins for Emscripten and CMake record whether the build began.
        bin_folder = tempfile.mkdtemp(prefix='quillmere-bin-')
        self.addCleanup(shutil.rmtree, bin_folder)
        calls = os.path.join(bin_folder, 'calls')
        for program in ('em++', 'cmake'):
            with open(os.path.join(bin_folder, program), 'w') as stand_in:
                stand_in.write('#!/bin/sh\necho "%s $*" >> %s\nexit 1\n' % (program, calls))
            os.chmod(os.path.join(bin_folder, program), 0o755)
        web_sh = os.path.join(os.path.dirname(PAGE_SERVER), '..', 'scripts', 'web.sh')
        with socket.socket() as holder:
            holder.bind(('127.0.0.1', 0))
            holder.listen()
            taken = holder.getsockname()[1]
            # A port, the words of the refusal (None: accepted, the build begins).
            for port, words in (('abc', ['"abc" is refused']), ('0', ['"0" is refused']),
                                (str(taken), ['Port %d' % taken, 'cannot be used']),
                                (str(free_port()), None)):
                with self.subTest(port=port):
                    if os.path.exists(calls):
                        os.remove(calls)
                    run = subprocess.run(['bash', web_sh], capture_output=True, text=True,
                                         timeout=browser.TIMEOUT,
                                         env=dict(os.environ, QUILLMERE_WEB_PORT=port,
                                                  PATH=bin_folder + os.pathsep + os.environ['PATH']))
                    self.assertEqual(run.returncode, 1)
                    self.assertEqual(run.stdout, '')
                    if words:
                        self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                        for word in words:
                            self.assertIn(word, run.stderr)
                        self.assertFalse(os.path.exists(calls), 'the build began')
                    else:
                        with open(calls) as made:
                            builds = made.read().splitlines()
                        self.assertTrue(any(line.startswith('cmake --preset web')
                                            for line in builds), builds)


class ServerLoad(unittest.TestCase):
    """The server under many clients at once, and under clients that send nothing."""

    # Clients at once, and the requests each makes, one connection each: many requests, and
    # more clients connecting at once than a small queue of the system's takes.
    LOADS = ((50, 20), (200, 5))

    # Seconds within which every connection must be taken: a connection that the server's
    # queue has no room for is tried again after a second.
    CONNECT = 1.0

    # Seconds within which every answer must come, on a machine busy with other tests too.
    ANSWER = 5.0

    # The clients' address. Their thousands of connections take ports of their own address
    # only: a port that another test found free on 127.0.0.1 stays free for it meanwhile.
    CLIENTS = '127.0.0.2'

    @classmethod
    def setUpClass(cls):
        serve_fixture(cls)

    def test_many_clients_at_once(self):
        names = ['/', '/quillmere.js', '/quillmere.3fa9c2e1.wasm', '/icon.svg', '/missing']
        for clients, requests in self.LOADS:
            with self.subTest(clients=clients, requests=requests):
                connects, times, failures = [], [], []
                start = threading.Barrier(clients)

                def client(number):
                    start.wait()
                    for request in range(requests):
                        began = time.monotonic()
                        try:
                            with self.server.connect(self.CLIENTS) as connection:
                                connects.append(time.monotonic() - began)
                                status = self.server.get(names[(number + request) % len(names)],
                                                         [('Accept-Encoding', 'gzip')],
                                                         connection=connection)[0]
                            if status not in (200, 404):
                                failures.append(status)
                        except OSError as error:
                            failures.append(error)
                        times.append(time.monotonic() - began)

                threads = [threading.Thread(target=client, args=(number,)) for number in range(clients)]
                for thread in threads:
                    thread.start()
                for thread in threads:
                    thread.join()
                late_connects = sum(1 for seconds in connects if seconds > self.CONNECT)
                late = sum(1 for seconds in times if seconds > self.ANSWER)
                figures = ('%d clients, %d requests: the slowest connection %.3f s, %d over %.0f s;'
                           ' the slowest answer %.3f s, %d over %.0f s' % (
                               clients, len(times), max(connects), late_connects, self.CONNECT,
                               max(times), late, self.ANSWER))
                print(figures, file=sys.stderr)
                self.assertEqual(failures, [])
                self.assertEqual((late_connects, late), (0, 0), figures)
        assert_log_quiet(self)

    def test_idle_connections_are_closed(self):
        # Sockets that never send a request, one kept alive after its first answer, and one
        # that sends its request line a byte at a time, never ending it.
        idle = [self.server.connect(self.CLIENTS) for _ in range(300)]
        kept, trickle = self.server.connect(self.CLIENTS), self.server.connect(self.CLIENTS)
        opened = time.monotonic()
        request = b'GET /notes.txt HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n' % self.server.port
        self.assertEqual(self.server.exchange(request, connection=kept)[0], 200)
        try:
            # A kept-alive connection serves the next request a second later.
            time.sleep(1)
            self.assertEqual(self.server.exchange(request, connection=kept)[0], 200)
            self.assertGreater(self.server.threads(), 300)
            # Meanwhile a new client is answered at once.
            began = time.monotonic()
            self.assertEqual(self.server.get('/')[0], 200)
            self.assertLess(time.monotonic() - began, self.ANSWER)
            # The trickle is cut off: a send fails once the server has closed.
            with self.assertRaises(OSError):
                while time.monotonic() < opened + 15:
                    trickle.sendall(b'G')
                    time.sleep(0.25)
            # Each is closed by the server after a few seconds of silence.
            deadline = opened + 15
            for sock in idle + [kept]:
                sock.settimeout(max(deadline - time.monotonic(), 0.01))
                self.assertEqual(sock.recv(100), b'')
            self.assertLess(self.server.threads(), 10)
        finally:
            for sock in idle + [kept, trickle]:
                sock.close()



class ServedPage(PageTest):
    """The page as scripts/web.sh serves it: through web/serve.py, with its headers."""

    def test_runs_compressed_with_a_quiet_console(self):
        served = ServedFolder(PAGE_FOLDER)
        self.addCleanup(served.close)
        self.open('?size=240x320&frame=51', server=served)
        self.browser.wait_for('quillmere.frames === 1')
        self.assertLessEqual(outliers(self.canvas_picture(), snapshot(240, 320, 51)), OUTLIERS)
        self.assertEqual(self.browser.console, [])
        self.assertEqual(self.browser.exceptions, [])
        # The page, with the program in it, came compressed: fewer bytes over the wire than it
        # has.
        encoded, decoded = self.browser.evaluate(
            "(function(entry) { return [entry.encodedBodySize, entry.decodedBodySize]; })"
            "(performance.getEntriesByType('navigation')[0])")
        self.assertLess(encoded, decoded * 0.8)


if __name__ == '__main__':
    unittest.main()
