# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

"""The page in one browser engine, as the phones' browsers meet it: its stills against the
snapshot tool's frames, the animation's pace, the up key and the menu's Quit, the lesson's
passes and controls, reduced motion, the whole-screen layout and its reshape, the parameters
ignored and refused, the message without WebGL, offline from the service worker, and a lost
context given back. The same cases run in each engine, through engines.py's drivers.

Run as python3 -m unittest engines_test.CLASS, with QUILLMERE_ENGINE the engine (chromium,
webkit or firefox) and the variables that page_test.py reads (the page's folder, the snapshot
tool)."""
import os
import sys
import unittest

import browser
import engines
import lesson_test
import page_test

# The engine under test.
ENGINE = os.environ.get('QUILLMERE_ENGINE', 'chromium')

# The viewport of a case that asks for none, in CSS pixels: room for the picture and the status
# line below it.
VIEWPORT = (800, 600)


class EngineTest(page_test.PageQueries, unittest.TestCase):
    """One server and one browser of the engine for the cases of a class."""

    # Whether the class's browser has WebGL, and whether it asks for reduced motion.
    webgl = True
    reduced_motion = False

    @classmethod
    def setUpClass(cls):
        page_test.check_page_folder()
        if not os.access(page_test.SNAPSHOT_TOOL, os.X_OK):
            raise RuntimeError('QUILLMERE_SNAPSHOT must name the snapshot tool')
        cls.server = browser.PageServer(page_test.PAGE_FOLDER)
        try:
            cls.browser = engines.start(ENGINE, cls.webgl, cls.reduced_motion)
        except Exception:
            cls.server.close()
            raise
        print('%s: %s' % (ENGINE, cls.browser.version), file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def open(self, query='', width=VIEWPORT[0], height=VIEWPORT[1], server=None):
        self.browser.open((server or self.server).address + 'index.html' + query, width, height)

    def wait_drawn(self, expression):
        """Waits until an expression on the counters is true, failing at once with the page's
        message if the program cannot run."""
        self.browser.wait_for("document.getElementById('status').dataset.state === 'failed' || (%s)"
                           % expression)
        self.assertNotEqual(self.browser.evaluate("document.getElementById('status').dataset.state"),
                            'failed', self.status())

    def click_canvas(self):
        x, y, width, height = self.canvas()
        self.browser.click(x + width / 2, y + height / 2)

    def assert_quiet_console(self):
        """No warning, error or uncaught exception, where the engine's protocol hears them:
        classic WebDriver (WebKit) hears none, so there a failure shows only through the page's
        own state and pictures, which every case checks."""
        if self.browser.console is not None:
            self.assertEqual(self.browser.console, [])

    def assert_failed(self, *words):
        """The page shows a failure message with each of the words, and nothing runs."""
        self.browser.wait_for("document.getElementById('status').dataset.state === 'failed'")
        text = self.status()
        for word in words:
            self.assertIn(word, text)

    def button(self, name):
        """A script expression for the lesson's button of that text."""
        return lesson_test.LessonTest.button(self, name)

    def press(self, name):
        """A click of the control of that name, through the engine's own pointer."""
        self.browser.click(*self.browser.evaluate(
            "(function() { var box = %s.getBoundingClientRect();"
            " return [box.left + box.width / 2, box.top + box.height / 2]; })()" % self.button(name)))

    def assert_paused_on(self, frame, query):
        """The loop waits on the frame, the pause control offers Play, and the address is the
        query."""
        self.browser.wait_for('quillmere.paused && quillmere.frame === %d' % frame)
        self.assert_stopped()
        self.assertEqual(self.browser.evaluate("[document.getElementById('play').getAttribute('aria-label'),"
                                            " location.search]"), ['Play', query])

    def assert_playing(self):
        """Frames are drawn, the pose one step on with each, and the pause control offered."""
        before = self.browser.evaluate('[quillmere.frames, quillmere.frame]')
        self.browser.wait_for('quillmere.ended || quillmere.frames > %d' % (before[0] + 5))
        after = self.browser.evaluate('[quillmere.frames, quillmere.frame, quillmere.ended,'
                                   " quillmere.paused, document.getElementById('play').getAttribute('aria-label')]")
        self.assertEqual(after[2:], [False, False, 'Pause'])
        self.assertEqual(after[1] - before[1], after[0] - before[0], 'a frame drawn is not one step on')


class Pictures(EngineTest):
    """?size=WxH&frame=N shows the snapshot tool's frame N, at one device pixel per CSS pixel."""

    def test_stills_match_the_snapshot_tool(self):
        for width, height in page_test.SIZES:
            for frame in page_test.FRAMES:
                with self.subTest(size='%dx%d' % (width, height), frame=frame):
                    self.open('?size=%dx%d&frame=%d' % (width, height, frame), width + 100, height + 100)
                    self.wait_drawn('quillmere.frames === 1')
                    self.assertEqual(self.drawing_buffer(), [width, height])
                    self.assert_stopped()
                    self.assertEqual(self.counters(), [1, frame, False])
                    picture = self.canvas_picture()
                    self.assertLessEqual(page_test.outliers(
                        picture, page_test.snapshot(width, height, frame)), page_test.OUTLIERS)
                    self.assert_quiet_console()

    def test_the_next_frame_does_not_match(self):
        # The comparison sees one step's difference in this engine's pictures too.
        self.open('?size=240x320&frame=51')
        self.wait_drawn('quillmere.frames === 1')
        self.assertGreater(page_test.outliers(self.canvas_picture(), page_test.snapshot(240, 320, 52)),
                           10 * page_test.OUTLIERS)


class Loop(EngineTest):
    """The animation: one idle step with each display, one pass per animation frame, and the up
    key ending it on the frame of as many steps."""

    def test_one_pass_per_animation_frame(self):
        self.open()
        self.wait_drawn('quillmere.frames > 0')
        passes, ticks = self.browser.evaluate(page_test.PASSES_IN_60_FRAMES)
        self.assertLessEqual(abs(passes - ticks), 1)
        self.assert_animating()

    def test_up_key_ends_on_the_frame_of_its_steps(self):
        self.open()
        self.wait_drawn('quillmere.frames > 10')
        # Another key changes nothing.
        self.browser.press_key('ArrowDown')
        self.assert_animating()
        self.browser.press_key('ArrowUp')
        self.assert_ended()
        self.assert_quiet_console()
        # Once ended, the menu no longer opens.
        self.click_canvas()
        self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))


class Menu(EngineTest):
    """The left button's pop-up menu with its one entry, "Quit"."""

    def test_quit_ends_the_program(self):
        self.open()
        self.wait_drawn('quillmere.frames > 10')
        self.browser.click(50, 60)
        self.browser.wait_for('quillmere.menuOpen')
        left, top, labels = self.browser.evaluate(
            "(function() { var menu = document.querySelector('[role=menu]');"
            " var box = menu.getBoundingClientRect();"
            " return [box.left, box.top, Array.from(menu.querySelectorAll('[role=menuitem]'))"
            ".map(function(item) { return item.textContent; })]; })()")
        self.assertEqual((left, top, labels), (50, 60, ['Quit']))
        # The loop waits while the menu is open.
        self.assert_stopped()
        x, y = self.browser.evaluate(
            "(function() { var box = document.querySelector('[role=menuitem]').getBoundingClientRect();"
            " return [box.left + box.width / 2, box.top + box.height / 2]; })()")
        self.browser.click(x, y)
        self.assert_ended()
        self.assertEqual(self.browser.evaluate("document.querySelectorAll('[role=menu]').length"), 0)
        self.assert_quiet_console()

    def test_click_elsewhere_closes_the_menu(self):
        self.open()
        self.wait_drawn('quillmere.frames > 0')
        self.click_canvas()
        self.browser.wait_for('quillmere.menuOpen')
        self.browser.click(20, 20)
        self.browser.wait_for('!quillmere.menuOpen')
        self.assert_animating()


class Passes(EngineTest):
    """?size=240x320&frame=51&passes=K shows the snapshot tool's frame 51 after K passes."""

    def test_each_pass_matches_the_snapshot_tool(self):
        for passes in range(1, 5):
            with self.subTest(passes=passes):
                self.open('?size=240x320&frame=51&passes=%d' % passes, *lesson_test.ROOMY)
                self.wait_drawn('quillmere.frames === 1')
                self.assert_paused_on(51, '?size=240x320&frame=51&passes=%d' % passes)
                self.assertEqual(self.counters(), [1, 51, False])
                self.assertLessEqual(page_test.outliers(
                    self.canvas_picture(), lesson_test.snapshot(240, 320, 51, passes)),
                    page_test.OUTLIERS)
                self.assertEqual(self.browser.evaluate(
                    "document.querySelector('#passes [aria-pressed=true]').textContent"),
                    lesson_test.PASSES[passes - 1])
                self.assert_quiet_console()


class Steps(EngineTest):
    """The lesson's controls by a click, through the engine's own pointer: Next and Previous
    frame, back from the first frame to the bounce's last, Play going on, Pause stopping where
    it is and a choice of the passes, the address replaced after each."""

    def test_next_previous_and_play(self):
        self.open('?size=240x320&frame=51', *lesson_test.ROOMY)
        self.wait_drawn('quillmere.frames === 1')
        self.assert_paused_on(51, '?size=240x320&frame=51')
        history = self.browser.evaluate('history.length')
        for name, frame in (('Next frame', 52), ('Previous frame', 51), ('Previous frame', 50)):
            with self.subTest(control=name, frame=frame):
                self.press(name)
                self.assert_paused_on(frame, '?size=240x320&frame=%d&passes=4' % frame)
        self.assert_shows_frame(50)
        self.assertEqual(self.browser.evaluate('history.length'), history)
        self.press('Play')
        self.assert_playing()
        self.assertEqual(self.browser.evaluate('location.search'), '?size=240x320')
        # Paused where it is, and a choice of the passes there.
        self.press('Pause')
        self.browser.wait_for('quillmere.paused')
        frame = self.browser.evaluate('quillmere.frame')
        self.assertGreater(frame, 50)
        self.assert_paused_on(frame, '?size=240x320&frame=%d&passes=4' % frame)
        self.press(lesson_test.PASSES[1])
        self.assert_paused_on(frame, '?size=240x320&frame=%d&passes=2' % frame)
        self.assertEqual(self.browser.evaluate(
            "document.querySelector('#passes [aria-pressed=true]').textContent"), lesson_test.PASSES[1])
        self.assert_quiet_console()

    def test_previous_from_the_first_frame(self):
        self.open('?size=240x320&frame=0', *lesson_test.ROOMY)
        self.wait_drawn('quillmere.frames === 1')
        self.press('Previous frame')
        self.assert_paused_on(103, '?size=240x320&frame=103&passes=4')
        self.assert_shows_frame(103)


class Keyboard(EngineTest):
    """Every control reached by Tab and pressed by Enter or Space, through the engine's own
    keys, so that the engine's own order of key events and activation is the one exercised."""

    def focus(self, name):
        """Tab until the control of that name has the focus."""
        for _ in range(12):
            self.browser.press_key('Tab')
            if self.browser.evaluate('document.activeElement === %s' % self.button(name)):
                return
        self.fail('Tab does not reach %s' % name)

    def press_by_key(self, name, key):
        self.focus(name)
        self.browser.press_key(key)

    def test_by_keyboard(self):
        self.open('?size=240x320', *lesson_test.ROOMY)
        self.wait_drawn('quillmere.frames > 0')
        self.assert_animating()
        if ENGINE == 'firefox':
            # Firefox's keys from WebDriver BiDi reach the focused button (keydown, keypress and
            # keyup, trusted and not cancelled) but make no click, in a page of a lone button as
            # well: its window on the Xvfb never has the focus (document.hasFocus() is false,
            # with no window manager to give it), which keyboard activation waits for. So here
            # only Tab's order is checked, each control in turn getting the focus; the clicks
            # of Steps press the same controls.
            for name in ('Pause',) + lesson_test.STEPS + lesson_test.PASSES:
                self.focus(name)
            return
        self.press_by_key('Pause', ' ')
        self.browser.wait_for('quillmere.paused')
        frame = self.browser.evaluate('quillmere.frame')
        self.press_by_key('Next frame', 'Enter')
        self.browser.wait_for('quillmere.frame === %d' % (frame + 1))
        self.press_by_key('Previous frame', ' ')
        self.browser.wait_for('quillmere.frame === %d' % frame)
        for passes, name in enumerate(lesson_test.PASSES, 1):
            self.press_by_key(name, ('Enter', ' ')[passes % 2])
            self.browser.wait_for("location.search === '?size=240x320&frame=%d&passes=%d'"
                               % (frame, passes))
        self.press_by_key('Play', 'Enter')
        self.assert_playing()
        # The up key still quits, whatever has the focus.
        self.focus('2 Mirror')
        self.browser.press_key('ArrowUp')
        self.browser.wait_for('quillmere.ended')
        self.assertIn('The program has ended', self.status())
        self.assert_quiet_console()


class ReducedMotion(EngineTest):
    """A browser asking for reduced motion, each engine by its own setting (Chromium's switch,
    Firefox's preference, GTK's setting of animations for WebKitGTK): the page opens paused on
    frame 51 with Play offered, unless the address gives a frame, and Play animates."""

    reduced_motion = True

    def test_opens_paused(self):
        for query, frame in (('?size=240x320', 51), ('?size=240x320&frame=7', 7)):
            with self.subTest(query=query):
                self.open(query, *lesson_test.ROOMY)
                self.wait_drawn('quillmere.frames === 1')
                self.assert_paused_on(frame, query)
                self.assertEqual(self.counters(), [1, frame, False])
        self.assert_shows_frame(7)
        self.press('Play')
        self.assert_playing()
        self.assert_quiet_console()


class Layout(EngineTest):
    """Without a size, the canvas and the panel tile the viewport, the canvas's drawing buffer its
    box's size in device pixels, and both follow a window sized anew."""

    # The viewport's sizes in turn, in CSS pixels: upright, turned, and larger. None narrower
    # than WebKitGTK's MiniBrowser can be: its window keeps the width of its bars, 447 pixels.
    VIEWPORTS = ((480, 640), (640, 480), (900, 700))

    def assert_fills(self, width, height):
        """The canvas's buffer is its box times devicePixelRatio, and the canvas and the panel
        tile the viewport of that size."""
        self.browser.wait_for(
            "(function() { var canvas = document.getElementById('canvas'),"
            " box = canvas.getBoundingClientRect(), ratio = devicePixelRatio;"
            " return innerWidth === %d && innerHeight === %d &&"
            " canvas.width === Math.round(box.width * ratio) &&"
            " canvas.height === Math.round(box.height * ratio); })()" % (width, height))
        # Which side the panel takes is the page's to choose by the window's shape.
        self.assert_tiles(width, height, beside=self.box('#panel')[0] > 0)

    def test_fills_and_follows_the_window(self):
        self.open('', *self.VIEWPORTS[0])
        self.wait_drawn('quillmere.frames > 0')
        self.assert_fills(*self.VIEWPORTS[0])
        for width, height in self.VIEWPORTS[1:]:
            with self.subTest(viewport='%dx%d' % (width, height)):
                self.browser.resize(width, height)
                self.assert_fills(width, height)
                self.assert_animating()
        # The program drew for the last size: its last frame is the snapshot tool's at it.
        self.browser.press_key('ArrowUp')
        self.assert_ended()
        self.assert_quiet_console()


class UnknownParameters(EngineTest):
    """Parameters that the page does not take, as messengers and launchers add them, change
    nothing."""

    # A query of bad values beside parameters of others, and the words of its message: still
    # refused (Parameters).
    REFUSED = (('?utm_source=x&size=1x1', ['"1x1"', 'size takes']),
               ('?fbclid=y&frame=-1', ['"-1"', 'frame takes']),
               ('?utm_source=x&passes=5&fbclid=y', ['"5"', 'passes takes']))

    def test_ignored(self):
        self.open()
        self.wait_drawn('quillmere.frames > 0')
        plain = [self.canvas(), self.drawing_buffer()]
        self.open('?utm_source=x&fbclid=y')
        self.wait_drawn('quillmere.frames > 0')
        self.assert_animating()
        self.assertEqual([self.canvas(), self.drawing_buffer()], plain)
        self.assertIn('Tap or click', self.status())
        self.assertEqual(self.browser.evaluate('location.search'), '?utm_source=x&fbclid=y')
        self.assert_quiet_console()


class Parameters(EngineTest):
    """Values of the page's parameters that it refuses, alone or beside parameters of others,
    each with its message and nothing drawn."""

    def test_refused(self):
        for query, words in page_test.Parameters.REFUSED + UnknownParameters.REFUSED:
            with self.subTest(query=query):
                self.open(query)
                self.assert_failed(*words)
                self.assertEqual(self.browser.evaluate(
                    "[window.quillmere === undefined, document.getElementById('canvas').hidden]"),
                    [True, True])


class NoWebGl(EngineTest):
    """A browser of the engine with WebGL turned off."""

    webgl = False

    def test_message(self):
        self.open()
        self.assert_failed('cannot draw', 'WebGL')
        self.assertTrue(self.browser.evaluate("document.getElementById('canvas').hidden"))
        self.assert_quiet_console()


class Offline(EngineTest):
    """After a first visit, the page runs from its service worker with its server gone."""

    def test_runs_with_the_server_gone(self):
        server, _ = page_test.serve_copy(self)
        self.open(server=server)
        self.wait_drawn('quillmere.frames > 0')
        self.browser.wait_for('navigator.serviceWorker.controller !== null', page_test.WORKER_TIMEOUT)
        kept = page_test.kept_files(self.browser)
        self.assertEqual(len(kept), 1, kept)
        self.assertEqual(kept[0][1], [name for name in page_test.PAGE_FILES if name != 'sw.js'])
        server.close()
        self.open('?frame=51', server=server)
        self.wait_drawn('quillmere.frames === 1')
        self.assertTrue(self.browser.evaluate('navigator.serviceWorker.controller !== null'))
        self.assert_stopped()
        self.assert_shows_frame(51)
        self.open(server=server)
        self.wait_drawn('quillmere.frames > 0')
        self.assert_animating()
        self.assert_quiet_console()


class ContextLoss(EngineTest):
    """A drawing context that the browser takes away and gives back (WEBGL_lose_context, which
    every engine here has): the page waits, says so, and goes on from its pose."""

    def lose_and_restore(self, state):
        self.browser.evaluate("(function() { window.loser = Module.ctx.getExtension('WEBGL_lose_context');"
                           " loser.loseContext(); })()")
        self.browser.wait_for("document.getElementById('status').dataset.state === 'lost'")
        self.assertIn('drawing context', self.status())
        self.assert_stopped()
        self.browser.evaluate('loser.restoreContext()')
        self.browser.wait_for("document.getElementById('status').dataset.state === %r" % state)

    def test_animation_goes_on_from_its_pose(self):
        self.open()
        self.wait_drawn('quillmere.frames > 5')
        self.lose_and_restore('running')
        frames = self.counters()[0]
        self.assert_animating()
        self.browser.press_key('ArrowUp')
        self.assert_ended()
        self.assertGreater(self.counters()[0], frames)
        self.assert_quiet_console()

    def test_still_drawn_again(self):
        self.open('?frame=51')
        self.wait_drawn('quillmere.frames === 1')
        self.lose_and_restore('still')
        self.assertEqual(self.counters(), [1, 51, False])
        self.assert_shows_frame(51)
        self.assert_quiet_console()


if __name__ == '__main__':
    unittest.main()
