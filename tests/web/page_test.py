"""The browser build in headless Chromium: its still pictures against the snapshot tool's frames,
the main loop's pace, the up key, the pop-up menu and the page's parameters.

Run as python3 -m unittest page_test.CLASS, with QUILLMERE_WEB_PAGE the folder of index.html,
quillmere.js and quillmere.wasm, and QUILLMERE_SNAPSHOT the snapshot tool."""
import os
import subprocess
import tempfile
import time
import unittest

import browser

# The page's folder, and the offscreen picture tool whose frames the page's must match.
PAGE_FOLDER = os.environ.get('QUILLMERE_WEB_PAGE', '')
SNAPSHOT_TOOL = os.environ.get('QUILLMERE_SNAPSHOT', '')

# Two pictures agree when no channel of a pixel differs by more than LEVELS, but for at most
# OUTLIERS pixels: WebGL's rasteriser and Mesa's place a few pixels of the cube's and the
# floor's outlines differently.
LEVELS = 2
OUTLIERS = 40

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


class PageTest(unittest.TestCase):
    """One server and one browser for the cases of a class."""

    @classmethod
    def setUpClass(cls):
        if not (os.path.isfile(os.path.join(PAGE_FOLDER, 'quillmere.wasm')) and
                os.access(SNAPSHOT_TOOL, os.X_OK)):
            raise RuntimeError('QUILLMERE_WEB_PAGE must hold the built page and QUILLMERE_SNAPSHOT '
                               'name the snapshot tool')
        cls.server = browser.PageServer(PAGE_FOLDER)
        try:
            cls.browser = browser.Browser()
        except Exception:
            cls.server.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def open(self, query='', width=800, height=600):
        self.browser.open(self.server.address + 'index.html' + query, width, height)

    def counters(self):
        return self.browser.evaluate('[quillmere.frames, quillmere.steps, quillmere.ended]')

    def canvas(self):
        """The canvas's place on the page and its size in pixels: x, y, width, height."""
        return self.browser.evaluate(
            "(function() { var canvas = document.getElementById('canvas');"
            " var box = canvas.getBoundingClientRect();"
            " return [box.left, box.top, canvas.width, canvas.height]; })()")

    def canvas_picture(self):
        x, y, width, height = self.canvas()
        return self.browser.screenshot(x, y, width, height)

    def status(self):
        return self.browser.evaluate("document.getElementById('status').textContent")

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
        width, height = self.canvas()[2:]
        self.assertLessEqual(outliers(self.canvas_picture(), snapshot(width, height, frames - 1)),
                             OUTLIERS, 'the canvas does not show the last frame')


class Pictures(PageTest):
    """?frame=N shows the snapshot tool's frame N, at each size."""

    def test_stills_match_the_snapshot_tool(self):
        for width, height in SIZES:
            for frame in FRAMES:
                with self.subTest(size='%dx%d' % (width, height), frame=frame):
                    self.open('?size=%dx%d&frame=%d' % (width, height, frame), width + 100, height + 100)
                    self.browser.wait_for('quillmere.frames === 1')
                    self.assertEqual(self.canvas()[2:], [width, height])
                    self.assert_stopped()
                    self.assertEqual(self.counters(), [1, frame, False])
                    picture = self.canvas_picture()
                    self.assertLessEqual(outliers(picture, snapshot(width, height, frame)), OUTLIERS)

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

    def test_other_keys_change_nothing(self):
        self.open()
        self.browser.wait_for('quillmere.frames > 0')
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

    def entry_centre(self, label):
        return self.browser.evaluate(
            "(function() { var item = Array.from(document.querySelectorAll('[role=menuitem]'))"
            ".find(function(item) { return item.textContent === %r; });"
            " var box = item.getBoundingClientRect();"
            " return [box.left + box.width / 2, box.top + box.height / 2]; })()" % label)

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
    """The page's size and frame parameters: wrong values fall back to the defaults."""

    # A query, and the canvas's size and whether the page animates that follow from it.
    CASES = (('', 240, 320, True),
             ('?size=320x240', 320, 240, True),
             ('?size=0x320', 240, 320, True),
             ('?size=240', 240, 320, True),
             ('?size=640x480x2', 240, 320, True),
             ('?size=-640x480', 240, 320, True),
             ('?frame=-1', 240, 320, True),
             ('?frame=5.5', 240, 320, True),
             ('?frame=ten', 240, 320, True),
             ('?frame=0&size=100x50', 100, 50, False))

    def test_parameters(self):
        for query, width, height, animates in self.CASES:
            with self.subTest(query=query):
                self.open(query)
                self.browser.wait_for('quillmere.frames > 0')
                self.assertEqual(self.canvas()[2:], [width, height])
                if animates:
                    self.assert_animating()
                else:
                    self.assert_stopped()
                    self.assertEqual(self.counters(), [1, 0, False])


if __name__ == '__main__':
    unittest.main()
