"""The browser build in headless Chromium: its still pictures against the snapshot tool's frames,
the main loop's pace, the keys, the pop-up menu, the page's parameters, its messages when the
program cannot run, phones, and the server of the page's folder.

Run as python3 -m unittest page_test.CLASS, with QUILLMERE_WEB_PAGE the page's folder (a
build's page/), QUILLMERE_SNAPSHOT the snapshot tool and QUILLMERE_WEB_SERVER the page's server
(web/serve.py)."""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error

import browser

# The page's folder, the offscreen picture tool whose frames the page's must match, and the
# server of the page's folder.
PAGE_FOLDER = os.environ.get('QUILLMERE_WEB_PAGE', '')
SNAPSHOT_TOOL = os.environ.get('QUILLMERE_SNAPSHOT', '')
PAGE_SERVER = os.environ.get('QUILLMERE_WEB_SERVER', '')


def program_file(extension):
    """The name of the program's script ('js') or WebAssembly ('wasm') in the page's folder,
    made of its contents (quillmere.HEX.js); '' unless there is exactly one."""
    pattern = re.compile(r'quillmere\.[0-9a-f]{16}\.' + extension)
    names = ([name for name in os.listdir(PAGE_FOLDER) if pattern.fullmatch(name)]
             if os.path.isdir(PAGE_FOLDER) else [])
    return names[0] if len(names) == 1 else ''


# The program's files, and all the files of the page's folder: what goes on a web server.
SCRIPT = program_file('js')
WASM = program_file('wasm')
PAGE_FILES = sorted(['apple-touch-icon.png', 'icon-192.png', 'icon-512.png',
                     'icon-maskable-512.png', 'icon.svg', 'index.html', 'page.css', 'page.js',
                     'quillmere.webmanifest', 'sw.js', SCRIPT, WASM])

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

# Seconds over which the tests watch the animation.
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


def check_page_folder():
    if not (SCRIPT and WASM):
        raise RuntimeError('QUILLMERE_WEB_PAGE must name the folder of the built page')


def serve_copy(test, left_out=None):
    """A server of a copy of the page's folder, for one test, less the file left out, and the
    copy."""
    folder = tempfile.mkdtemp(prefix='quillmere-page-')
    test.addCleanup(shutil.rmtree, folder)
    for name in PAGE_FILES:
        if name != left_out:
            shutil.copy(os.path.join(PAGE_FOLDER, name), folder)
    server = browser.PageServer(folder)
    test.addCleanup(server.close)
    return server, folder


class PageTest(unittest.TestCase):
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
        return self.browser.screenshot(*self.canvas())

    def status(self):
        return self.browser.evaluate("document.getElementById('status').textContent")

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

    def assert_animating(self):
        """Frames and steps advance, one step with each frame."""
        before = self.counters()
        time.sleep(WATCH)
        after = self.counters()
        self.assertFalse(after[2], 'the program ended')
        self.assertGreater(after[0], before[0] + 5, 'the frames do not advance')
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
        self.assertEqual(self.browser.exceptions, [], 'the page reported errors')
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
                self.open('?frame=%d' % frame, 400, 400, scale)
                self.browser.wait_for('quillmere.frames === 1')
                self.assertEqual(self.canvas()[2:], [240, 320])
                self.assertEqual(self.drawing_buffer(), [240 * scale, 320 * scale])
                picture = self.canvas_picture()
                self.assertEqual(picture[:2], (240 * scale, 320 * scale))
                self.assertLessEqual(outliers(picture, snapshot(240 * scale, 320 * scale, frame)),
                                     OUTLIERS)

    def test_drawing_buffer_within_the_limit(self):
        # At 3 device pixels per CSS pixel a 2048-pixel side would need 6144: the buffer keeps
        # to 4096 and to the canvas's shape.
        self.open('?size=2048x100&frame=0', 800, 600, 3)
        self.browser.wait_for('quillmere.frames === 1')
        self.assertEqual(self.canvas()[2:], [2048, 100])
        self.assertEqual(self.drawing_buffer(), [4096, 200])
        self.assertEqual(self.browser.evaluate(
            '[Module.ctx.drawingBufferWidth, Module.ctx.drawingBufferHeight]'), [4096, 200])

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
        self.open('?frame=51')
        self.browser.wait_for('quillmere.frames === 1')
        self.assertGreater(outliers(self.canvas_picture(), snapshot(240, 320, 52)), 10 * OUTLIERS)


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
        passes, ticks = self.browser.evaluate(
            "new Promise(function(resolve) {"
            "  var first = quillmere.frames, ticks = 0;"
            "  function tick() {"
            "    if (++ticks === 60) resolve([quillmere.frames - first, ticks]);"
            "    else requestAnimationFrame(tick);"
            "  }"
            "  requestAnimationFrame(tick); })")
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
    """The left button's pop-up menu with its one entry, "Quit"."""

    def open_menu(self, x, y):
        self.browser.click(x, y)
        self.browser.wait_for('quillmere.menuOpen')
        return self.browser.evaluate(
            "(function() { var menu = document.querySelector('[role=menu]');"
            " var box = menu.getBoundingClientRect();"
            " var items = Array.from(menu.querySelectorAll('[role=menuitem]'));"
            " return [box.left, box.top, items.map(function(item) { return item.textContent; })]; })()")

    def test_left_click_opens_the_menu_at_the_pointer(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
        for x, y in ((50, 60), (200, 300)):
            with self.subTest(x=x, y=y):
                left, top, labels = self.open_menu(x, y)
                self.assertEqual((left, top, labels), (x, y, ['Quit']))
                # The loop waits while the menu is open.
                self.assert_stopped()
                self.browser.click(5, 315)
                self.browser.wait_for('!quillmere.menuOpen')

    def test_press_outside_the_canvas_opens_nothing(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
        # Beside the canvas, below it on the status line, and under it.
        for x, y in ((400, 100), (20, 330), (120, 500)):
            with self.subTest(x=x, y=y):
                self.browser.click(x, y)
                self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))
                self.assert_animating()

    def test_menu_inside_the_window_near_each_corner(self):
        # The canvas fills the visible area of a window of the device's size (and the width of
        # the scroll bar that the status line below brings); the menu is a finger's target.
        self.open('', 240, 320)
        scroll_bar = self.browser.evaluate('window.innerWidth - document.documentElement.clientWidth')
        self.open('', 240 + scroll_bar, 320)
        self.browser.wait_for('quillmere.frames > 0')
        self.assertEqual(self.browser.evaluate(
            '[document.documentElement.clientWidth, document.documentElement.clientHeight]'), [240, 320])
        for x, y in ((2, 2), (237, 2), (2, 317), (237, 317), (120, 317)):
            with self.subTest(x=x, y=y):
                self.browser.click(x, y)
                self.browser.wait_for('quillmere.menuOpen')
                left, top, right, bottom, item_width, item_height = self.browser.evaluate(
                    "(function() { var box = document.querySelector('[role=menu]').getBoundingClientRect();"
                    " var item = document.querySelector('[role=menuitem]').getBoundingClientRect();"
                    " return [box.left, box.top, box.right, box.bottom, item.width, item.height]; })()")
                self.assertGreaterEqual(min(left, top), 0)
                self.assertLessEqual(right, 240)
                self.assertLessEqual(bottom, 320)
                self.assertGreaterEqual(min(item_width, item_height), 44)
                # The pointer is at one of the menu's corners.
                self.assertIn(x, (left, right))
                self.assertIn(y, (top, bottom))
                self.browser.click(120 if x > 120 else 200, 160 if y > 160 else 250)
                self.browser.wait_for('!quillmere.menuOpen')

    def test_other_buttons_open_nothing(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
        for button in ('right', 'middle'):
            with self.subTest(button=button):
                self.browser.click(120, 160, button)
                self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))
                self.assert_animating()

    def test_click_elsewhere_closes_the_menu(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
        # On the canvas outside the menu, and on the page below the canvas.
        for x, y in ((20, 20), (120, 340)):
            with self.subTest(x=x, y=y):
                self.open_menu(120, 160)
                self.browser.click(x, y)
                self.browser.wait_for('!quillmere.menuOpen')
                self.assertEqual(self.browser.evaluate(
                    "document.querySelectorAll('[role=menu]').length"), 0)
                self.assert_animating()

    def test_quit_ends_the_program(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 10')
        self.open_menu(120, 160)
        self.browser.click(*self.entry_centre('Quit'))
        self.assert_ended()
        self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))


class Parameters(PageTest):
    """The page's size and frame parameters: accepted within their ranges, anything else refused
    with a message and nothing drawn."""

    # A query, and the canvas's size and the still's frame (None: the animation) that follow.
    ACCEPTED = (('', 240, 320, None),
                ('?size=320x240', 320, 240, None),
                ('?frame=0&size=100x50', 100, 50, 0),
                ('?size=48x48', 48, 48, None),
                ('?size=4096x48&frame=3', 4096, 48, 3),
                ('?frame=051', 240, 320, 51),
                ('?frame=1000000', 240, 320, 1000000))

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
               ('?frames=5', ['no parameter "frames"', 'size and frame']))

    def test_accepted(self):
        for query, width, height, frame in self.ACCEPTED:
            with self.subTest(query=query):
                self.open(query, 4200)
                self.browser.wait_for('quillmere.frames > 0')
                self.assertEqual(self.canvas()[2:], [width, height])
                self.assertEqual(self.drawing_buffer(), [width, height])
                if frame is None:
                    self.assert_animating()
                    self.assertIn('Tap or click', self.status())
                else:
                    self.assert_stopped()
                    self.assertEqual(self.counters(), [1, frame, False])
                    self.assertEqual(self.status(), 'The picture after %d steps.' % frame)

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

    def test_loading_indicator_and_black_canvas(self):
        held = browser.PageServer(PAGE_FOLDER, held=[WASM])
        try:
            self.open(server=held)
            time.sleep(WATCH / 2)
            self.assertEqual(self.state(), 'loading')
            self.assertIn('Loading', self.status())
            # An opaque black box where the picture comes.
            width, height, rows = self.canvas_picture()
            self.assertEqual(set(rows), {bytes(3 * width)})
            held.release()
            self.browser.wait_for('quillmere.frames > 0')
            self.assertEqual(self.state(), 'running')
        finally:
            held.close()

    def test_console_stays_quiet(self):
        # No warnings of the GL layer and no request the server cannot answer (an icon).
        self.open()
        self.browser.wait_for('quillmere.frames > 10')
        self.browser.evaluate('1')
        self.assertEqual(self.browser.console, [])
        self.assertEqual(self.browser.exceptions, [])


class Failures(PageTest):
    """Each way the program cannot start or go on shows a message in the page."""

    def page_without(self, name):
        """A server of a copy of the page's folder without one file."""
        return serve_copy(self, name)[0]

    def test_opened_as_a_file(self):
        self.browser.open('file://' + os.path.abspath(os.path.join(PAGE_FOLDER, 'index.html')), 800, 600)
        self.assert_failed('Opened as a file', 'bash scripts/web.sh')

    def test_missing_files(self):
        for name, words in ((WASM, ['could not run', WASM]), (SCRIPT, [SCRIPT, 'did not load'])):
            with self.subTest(missing=name):
                self.open(server=self.page_without(name))
                self.assert_failed(*words)

    def test_error_in_a_frame(self):
        # A WebGL call broken at start-up (outside the program's callbacks), in the first frame
        # and in a later one: the method, and whether the program runs before it breaks.
        for method, running in (('enable', False), ('drawArrays', False), ('drawArrays', True)):
            with self.subTest(method=method, running=running):
                held = browser.PageServer(PAGE_FOLDER, held=[WASM])
                self.addCleanup(held.close)
                self.open(server=held)
                if running:
                    held.release()
                    self.browser.wait_for('quillmere.frames > 5')
                self.browser.evaluate("WebGLRenderingContext.prototype.%s ="
                                      " function() { throw new Error('no draw'); }" % method)
                held.release()
                self.assert_failed('stopped on an error', 'no draw')
                # The menu no longer opens.
                x, y, width, height = self.canvas()
                self.browser.click(x + width / 2, y + height / 2)
                self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))


class Policy(PageTest):
    """The page's Content-Security-Policy: in force, and met by the page itself, which leaves the
    console empty when it runs and on each way it fails."""

    # The browser's line for a file that the server does not have.
    NOT_FOUND = 'Failed to load resource: the server responded with a status of 404 (File not found)'

    # Each way to fail: the file left out of the folder, or a script run before the page's own,
    # and the words of the page's message.
    FAILURES = (
        (WASM, None, ['could not run', WASM]),
        (SCRIPT, None, [SCRIPT, 'did not load']),
        (None, 'delete window.WebAssembly', ['cannot run the program', 'WebAssembly']),
        (None, "WebAssembly.instantiateStreaming = WebAssembly.instantiate = function() {"
               " return Promise.reject(new WebAssembly.CompileError('refused here')); }",
         ['could not run', 'refused here']),
        # The GL layer's abort in a frame, and a WebGL call that throws in the program's set-up.
        (None, "WebGLRenderingContext.prototype.drawArrays = function() { abort('no draw'); }",
         ['could not run', 'no draw']),
        (None, "WebGLRenderingContext.prototype.enable = function() { throw new Error('no set-up'); }",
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

    def test_each_failure_leaves_a_message_and_an_empty_console(self):
        for missing, before, words in self.FAILURES:
            with self.subTest(missing=missing, before=before):
                server, _ = serve_copy(self, missing)
                added = None
                if before:
                    added = self.browser.command('Page.addScriptToEvaluateOnNewDocument', source=before)
                try:
                    self.open(server=server)
                finally:
                    if added:
                        self.browser.command('Page.removeScriptToEvaluateOnNewDocument',
                                             identifier=added['identifier'])
                self.assert_failed(*words)
                self.browser.evaluate('1')
                expected = [self.NOT_FOUND] if missing else []
                self.assertEqual(sorted(set(self.browser.console)), expected)
                self.assertEqual(self.browser.exceptions, [])


class ContextLoss(PageTest):
    """A drawing context that the browser takes away and gives back, as a phone does to a page in
    the background: the page waits, says so only meanwhile, and then goes on from its pose."""

    def lose_and_restore(self, state):
        """Loses the context, checks the page while it is lost, and restores it."""
        self.browser.evaluate("window.loser = Module.ctx.getExtension('WEBGL_lose_context');"
                              " loser.loseContext()")
        self.browser.wait_for("document.getElementById('status').dataset.state === 'lost'")
        self.assertIn('drawing context', self.status())
        self.assert_stopped()
        self.assertTrue(self.browser.evaluate('Module.ctx.isContextLost()'))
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
        self.open('', 800, 800)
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
    # one's frame keeps to the circle that a phone's mask leaves, on black).
    ICONS = (('icon-192.png', 192, 192), ('icon-512.png', 512, 512),
             ('apple-touch-icon.png', 180, 180), ('icon-maskable-512.png', 512, 410))

    def test_installable_from_the_page_folder(self):
        # In a folder of the site, the app is that folder, not the site.
        site = tempfile.mkdtemp(prefix='quillmere-site-')
        self.addCleanup(shutil.rmtree, site)
        shutil.copytree(PAGE_FOLDER, os.path.join(site, 'app'))
        server = browser.PageServer(site)
        self.addCleanup(server.close)
        self.browser.open(server.address + 'app/index.html', 800, 600)
        self.browser.wait_for('quillmere.frames > 0')
        self.assertEqual(self.browser.command('Page.getInstallabilityErrors'),
                         {'installabilityErrors': []})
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


def open_kept(test, server, query=''):
    """Opens the page and waits until its service worker controls it."""
    test.open(query, server=server)
    test.browser.wait_for('navigator.serviceWorker.controller !== null')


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
    latest. A browser of its own: in one that a worker of another origin had run in, the new
    worker here did not install."""

    # The folder of the page's sources, whose gathering step makes a build's page folder.
    WEB_SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web')

    def running_build(self):
        """The program's script that the page runs, and whether it is the rebuilt one."""
        return self.browser.evaluate(
            "[document.querySelector('script[src*=quillmere]').src.split('/').pop(),"
            " window.rebuilt === true]")

    def rebuild(self, folder):
        """The build's gathering step into a page folder over a program that differs, a second
        or more after the old files (Last-Modified counts whole seconds: the test's server would
        call files of the same second unchanged); the new script's name."""
        time.sleep(1.1)
        linked = os.path.join(tempfile.mkdtemp(prefix='quillmere-linked-'), 'quillmere.js')
        self.addCleanup(shutil.rmtree, os.path.dirname(linked))
        with open(os.path.join(PAGE_FOLDER, SCRIPT)) as old, open(linked, 'w') as new:
            new.write(old.read() + '\nwindow.rebuilt = true;\n')
        others = [name for name in PAGE_FILES if name not in ('page.js', 'sw.js', SCRIPT, WASM)]
        subprocess.run(['cmake', '-DsourceDir=' + self.WEB_SOURCES, '-DpageDir=' + folder,
                        '-Dscript=' + linked, '-Dwasm=' + os.path.join(PAGE_FOLDER, WASM),
                        '-DpageFiles=' + ';'.join(others), '-P',
                        os.path.join(self.WEB_SOURCES, 'page_files.cmake')], check=True)
        new_script = [name for name in os.listdir(folder)
                      if name.startswith('quillmere.') and name.endswith('.js')]
        self.assertEqual(len(new_script), 1)
        self.assertNotEqual(new_script[0], SCRIPT)
        return new_script[0]

    def test_half_copied_build_refused(self):
        # A new build copied but for its page.js: the old one, which names the old program, is
        # not the new worker's. The new worker is not installed, and the old build stays, whole.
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
            if name != 'page.js':
                shutil.copy(os.path.join(staged, name), folder)
        self.open(server=server)
        self.browser.wait_for('quillmere.frames > 0')
        # Asked for the new worker, and waited for its install to end, either way.
        self.browser.evaluate(
            "navigator.serviceWorker.getRegistration().then(function(registration) {"
            " return registration.update().then(function() { return new Promise(function(ended) {"
            " (function poll() { if (!registration.installing && !registration.waiting) ended();"
            " else setTimeout(poll, 50); })(); }); }); })")
        self.assertEqual([name for name, _ in kept_files(self.browser)], [old_cache])
        self.open(server=server)
        self.browser.wait_for('quillmere.frames > 0')
        self.assertEqual(self.running_build(), [SCRIPT, False])

    def test_rebuilt_page_picked_up(self):
        server, folder = serve_copy(self)
        open_kept(self, server)
        self.browser.wait_for('quillmere.frames > 0')
        old_cache = kept_files(self.browser)[0][0]
        new_script = self.rebuild(folder)
        # The first load after the build may still be the old one, but whole; the new worker
        # takes over meanwhile, with its cache alone.
        self.open(server=server)
        self.browser.wait_for('quillmere.frames > 0')
        self.assertIn(self.running_build(), ([SCRIPT, False], [new_script, True]))
        deadline = time.monotonic() + browser.TIMEOUT
        while len(kept_files(self.browser)) != 1 or kept_files(self.browser)[0][0] == old_cache:
            self.assertLess(time.monotonic(), deadline, 'the new build is not kept')
            time.sleep(0.1)
        self.open(server=server)
        self.browser.wait_for('quillmere.frames > 0')
        self.assertEqual(self.running_build(), [new_script, True])
        kept = kept_files(self.browser)
        self.assertEqual(len(kept), 1, kept)
        self.assertIn(new_script, kept[0][1])
        self.assertNotIn(SCRIPT, kept[0][1])
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))


class NoWebGl(PageTest):
    """A browser without WebGL."""

    browser_options = ('--disable-3d-apis',)

    def test_message(self):
        self.open()
        self.assert_failed('cannot draw', 'WebGL')
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))


class Phone(PageTest):
    """A phone's screen: 390x844 CSS pixels at 3 device pixels each, touch only."""

    def test_layout_and_taps(self):
        self.open('', 390, 844, 3, mobile=True)
        self.browser.wait_for('quillmere.frames > 0')
        # Laid out at the phone's width, not a desktop's, the canvas at its size in pixels.
        self.assertEqual(self.browser.evaluate('[window.innerWidth, visualViewport.scale]'), [390, 1])
        self.assertEqual(self.canvas()[2:], [240, 320])
        self.assertEqual(self.drawing_buffer(), [720, 960])
        self.assertIn('Tap or click', self.status())
        # The menu opens as the finger lands, as it does on a button's press; that touch
        # chooses no entry.
        self.browser.touch_start(120, 160)
        self.browser.wait_for('quillmere.menuOpen')
        self.browser.touch_end()
        time.sleep(WATCH / 2)
        self.assertFalse(self.browser.evaluate('quillmere.ended'))
        self.browser.tap(300, 600)
        self.browser.wait_for('!quillmere.menuOpen')
        self.assert_animating()
        self.browser.tap(200, 300)
        self.browser.wait_for('quillmere.menuOpen')
        x, y = self.entry_centre('Quit')
        self.browser.tap(x, y)
        self.assert_ended()
        self.assertEqual(self.browser.console, [])


def free_port():
    """A port of 127.0.0.1 that nothing listens on just now."""
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


class Server(unittest.TestCase):
    """The server of the page's folder (web/serve.py, what scripts/web.sh runs)."""

    @classmethod
    def setUpClass(cls):
        check_page_folder()

    def serve(self, port):
        return subprocess.Popen([sys.executable, PAGE_SERVER, PAGE_FOLDER, str(port)],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def assert_refused(self, port, words):
        """The server ends at once with status 1 and one line with the words, printing no address."""
        server = self.serve(port)
        output, errors = server.communicate(timeout=browser.TIMEOUT)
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
        server = self.serve(port)
        try:
            # The address comes once the server listens.
            line = server.stdout.readline()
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


if __name__ == '__main__':
    unittest.main()
