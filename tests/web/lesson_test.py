# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

"""The page's lesson in headless Chromium: the frame after each pass against the snapshot tool's,
pausing, stepping and playing on, the address that holds the frame and the passes, reduced
motion, and every control by keyboard and by touch on the smallest screens.

Run as python3 -m unittest lesson_test.CLASS, with the environment of page_test."""
import os
import subprocess
import tempfile
import time
import unittest

import browser
import page_test
from page_test import NEARER, OUTLIERS, PageTest, WATCH, outliers

# The lesson's controls: their accessible names, as the page's buttons.
STEPS = ('Previous frame', 'Next frame')
PASSES = ('1 Mask', '2 Mirror', '3 Floor', '4 Cube')

# A viewport with room for a 240x320 picture and the controls below it.
ROOMY = (400, 700)


def snapshot(width, height, frame, passes):
    """The snapshot tool's picture of a frame after its first passes, as rows of RGB pixels."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'frame.png')
        subprocess.run([page_test.SNAPSHOT_TOOL, '--size', '%dx%d' % (width, height),
                        '--frames', str(frame), '--passes', str(passes), '--output', path],
                       check=True)
        with open(path, 'rb') as picture:
            return browser.read_png(picture.read())


class LessonTest(PageTest):
    """The page's lesson: its controls found by their names, and what the page shows."""

    def button(self, name):
        """A script expression for the lesson's button of that name: its label, or its text
        where it has none."""
        return ("Array.from(document.querySelectorAll('#lesson button'))"
                ".find(function(button) {"
                " return (button.getAttribute('aria-label') || button.textContent) === %r; })" % name)

    def pause_control(self):
        """The name that the pause control has now."""
        return self.browser.evaluate("document.getElementById('play').getAttribute('aria-label')")

    def centre_of(self, name):
        box = self.browser.evaluate(
            "(function() { var box = %s.getBoundingClientRect();"
            " return [box.left + box.width / 2, box.top + box.height / 2]; })()" % self.button(name))
        return box

    def press(self, name):
        """A click of the control of that name."""
        self.browser.click(*self.centre_of(name))

    def frame(self):
        return self.browser.evaluate('quillmere.frame')

    def query(self):
        return self.browser.evaluate('location.search')

    def assert_paused_on(self, frame, passes=4):
        """The loop waits on the frame, which the 240x320 canvas shows after its passes, and the
        status line and the pause control say so. The frames that the page's tests choose match
        within OUTLIERS, others are NEARER to the frame than to the ones before and after it
        after the same passes (the mask of the first pass is the same in every frame)."""
        self.browser.wait_for('quillmere.paused && quillmere.frame === %d' % frame)
        self.assert_stopped()
        self.assertEqual(self.state(), 'still')
        self.assertEqual(self.pause_control(), 'Play')
        picture = self.canvas_picture()
        near = outliers(picture, snapshot(240, 320, frame, passes))
        if frame in page_test.FRAMES or passes == 1:
            self.assertLessEqual(near, OUTLIERS, 'frame %d after pass %d' % (frame, passes))
        else:
            for other in (frame - 1, frame + 1):
                self.assertLess(near * NEARER, outliers(picture, snapshot(240, 320, other, passes)),
                                'frame %d after pass %d no nearer than frame %d' % (frame, passes, other))
        return near

    def assert_playing(self):
        """Frames are drawn, the pose one step on with each, and the pause control offered."""
        before = self.browser.evaluate('[quillmere.frames, quillmere.frame]')
        self.browser.wait_for('quillmere.ended || quillmere.frames > %d' % (before[0] + 5))
        after = self.browser.evaluate(
            '[quillmere.frames, quillmere.frame, quillmere.ended, quillmere.paused]')
        self.assertEqual(after[2:], [False, False])
        self.assertEqual(after[1] - before[1], after[0] - before[0], 'a frame drawn is not one step on')
        self.assertEqual(self.pause_control(), 'Pause')


class Passes(LessonTest):
    """?frame=N&passes=K shows the snapshot tool's frame N after K passes, and a choice of the
    passes draws the paused frame again, and the animation after them."""

    def test_each_pass_matches_the_snapshot_tool(self):
        for passes in range(1, 5):
            with self.subTest(passes=passes):
                self.open('?size=240x320&frame=51&passes=%d' % passes, *ROOMY)
                self.browser.wait_for('quillmere.frames === 1')
                self.assertEqual(self.counters(), [1, 51, False])
                near = self.assert_paused_on(51, passes)
                # Not the frame after any other number of passes.
                picture = self.canvas_picture()
                for other in range(1, 5):
                    if other != passes:
                        self.assertLess(near * NEARER, outliers(picture, snapshot(240, 320, 51, other)),
                                        'pass %d no nearer than pass %d' % (passes, other))
                self.assertEqual(self.browser.evaluate(
                    "document.querySelector('#passes [aria-pressed=true]').textContent"),
                    PASSES[passes - 1])
                self.assertEqual(self.browser.evaluate("document.getElementById('caption').textContent"),
                                 self.CAPTIONS[passes - 1])

    # Each pass's caption: what it does.
    CAPTIONS = ('The floor marks its pixels in the stencil buffer (here in white).',
                'The cube drawn reflected, only where the stencil is marked.',
                'The floor blended over it at alpha 0.4.',
                'The cube itself on top: the whole frame.')

    def test_choice_while_paused_and_while_playing(self):
        self.open('?size=240x320&frame=30', *ROOMY)
        self.assert_paused_on(30)
        # Paused: each choice draws the same frame again after its passes, and the address
        # follows, the history replaced.
        history = self.browser.evaluate('history.length')
        for passes in (2, 1, 3, 4):
            with self.subTest(paused=passes):
                self.press(PASSES[passes - 1])
                self.browser.wait_for("%s.getAttribute('aria-pressed') === 'true'"
                                      % self.button(PASSES[passes - 1]))
                self.assert_paused_on(30, passes)
                self.assertEqual(self.query(), '?size=240x320&frame=30&passes=%d' % passes)
                self.assertEqual(self.browser.evaluate(
                    "document.querySelectorAll('[aria-pressed=true]').length"), 1)
        self.assertEqual(self.browser.evaluate('history.length'), history)
        # Playing after pass 2: the pose goes on, each frame after pass 2 (paused again, the
        # frame shown is the one after pass 2), and the address keeps the passes only.
        self.press(PASSES[1])
        self.press('Play')
        self.assert_playing()
        self.assertEqual(self.query(), '?size=240x320&passes=2')
        self.press('Pause')
        frame = self.frame()
        self.assertGreater(frame, 30)
        self.assert_paused_on(frame, 2)
        self.assertEqual(self.query(), '?size=240x320&frame=%d&passes=2' % frame)

    def test_drawn_again_after_a_lost_context(self):
        # While the context is lost the lesson is hidden; given back, the paused frame is drawn
        # again after the passes chosen.
        self.open('?size=240x320&frame=51&passes=2', *ROOMY)
        self.assert_paused_on(51, 2)
        self.browser.evaluate("window.loser = Module.ctx.getExtension('WEBGL_lose_context');"
                              " loser.loseContext()")
        self.browser.wait_for("document.getElementById('status').dataset.state === 'lost'")
        self.assertTrue(self.browser.evaluate("document.getElementById('lesson').hidden"))
        self.browser.evaluate('loser.restoreContext()')
        self.assert_paused_on(51, 2)
        self.assertEqual(self.status(), 'The picture after 51 steps, drawn to pass 2.')
        self.assertFalse(self.browser.evaluate("document.getElementById('lesson').hidden"))
        self.assertEqual((self.browser.console, self.browser.exceptions), ([], []))

    def test_passes_refused_out_of_range(self):
        for value, shown in (('0', '"0"'), ('5', '"5"'), ('x', '"x"'), ('', '""'), ('1.0', '"1.0"'),
                             ('%2B2', '"+2"'), ('04', '"04"'), ('2&passes=2', None)):
            with self.subTest(passes=value):
                self.open('?passes=' + value)
                if shown is None:
                    self.assert_failed('passes is given 2 times')
                else:
                    self.assert_failed(shown, 'passes takes a whole number of passes from 1 to 4')
                time.sleep(WATCH / 4)
                self.assertEqual(self.browser.evaluate(
                    "[window.quillmere === undefined, document.getElementById('canvas').hidden,"
                    " document.getElementById('lesson').hidden]"), [True, True, True])


class Steps(LessonTest):
    """Pause stops the pose where it is, Next and Previous frame step it (back from the first
    frame to the bounce's last), Play goes on at one step per frame, and the address follows."""

    def test_next_and_previous_from_51(self):
        self.open('?size=240x320&frame=51', *ROOMY)
        self.assert_paused_on(51)
        self.assertEqual(self.query(), '?size=240x320&frame=51')
        for name, frame in (('Next frame', 52), ('Previous frame', 51), ('Previous frame', 50)):
            with self.subTest(control=name, frame=frame):
                self.press(name)
                self.assert_paused_on(frame)
                self.assertEqual(self.query(), '?size=240x320&frame=%d&passes=4' % frame)
                self.assertEqual(self.status(), 'The picture after %d steps.' % frame)

    def test_previous_from_the_first_frame(self):
        self.open('?size=240x320&frame=0&passes=3', *ROOMY)
        self.assert_paused_on(0, 3)
        self.press('Previous frame')
        self.assert_paused_on(103, 3)
        self.assertEqual(self.query(), '?size=240x320&frame=103&passes=3')
        self.assertEqual(self.status(), 'The picture after 103 steps, drawn to pass 3.')
        self.press('Next frame')
        self.assert_paused_on(104, 3)

    def test_pause_and_play_on(self):
        self.open('?size=240x320', *ROOMY)
        self.assert_animating()
        self.assertEqual(self.pause_control(), 'Pause')
        self.press('Pause')
        frame = self.frame()
        self.assert_paused_on(frame)
        self.assertEqual(self.query(), '?size=240x320&frame=%d&passes=4' % frame)
        # A step from where it paused; one back replays the pose from the start, the same frame.
        self.press('Next frame')
        self.assert_paused_on(frame + 1)
        self.press('Previous frame')
        self.assert_paused_on(frame)
        # Play: the pose goes on from there, one step with each frame drawn, the first the one
        # after it.
        frames_before = self.counters()[0]
        self.press('Play')
        self.assert_playing()
        frames, now = self.browser.evaluate('[quillmere.frames, quillmere.frame]')
        self.assertEqual(now - frame, frames - frames_before)
        self.assertEqual(self.query(), '?size=240x320')
        self.assertIn('Tap or click', self.status())
        # A step while playing pauses first.
        self.press('Next frame')
        self.browser.wait_for('quillmere.paused')
        self.assert_paused_on(self.frame())

    def test_reduced_motion_opens_paused(self):
        self.browser.command('Emulation.setEmulatedMedia', features=[
            {'name': 'prefers-reduced-motion', 'value': 'reduce'}])
        self.addCleanup(self.browser.command, 'Emulation.setEmulatedMedia', features=[])
        for query, frame in (('?size=240x320', 51), ('?size=240x320&frame=7', 7)):
            with self.subTest(query=query):
                self.open(query, *ROOMY)
                self.assert_paused_on(frame)
                self.assertEqual(self.counters(), [1, frame, False])
                self.assertEqual(self.query(), query)
        self.press('Play')
        self.assert_playing()


class Controls(LessonTest):
    """Every control by keyboard and by touch, at least a fingertip's size, beside the picture
    and inside the screen at 240x320 either way up and on a small phone turned, with the names
    that it shows; the picture's tap and the up key as before."""

    # The device's screen either way up, below which the panel lies, and a small phone turned,
    # beside which it lies.
    SCREENS = ((240, 320, False), (320, 240, False), (568, 320, True))

    def accessible_buttons(self):
        """The names of the page's buttons in its accessibility tree."""
        self.browser.command('Accessibility.enable')
        nodes = self.browser.command('Accessibility.getFullAXTree')['nodes']
        return [node['name']['value'] for node in nodes
                if node.get('role', {}).get('value') == 'button' and not node.get('ignored')]

    def box_of(self, name):
        return self.browser.evaluate(
            "(function() { var box = %s.getBoundingClientRect();"
            " return [box.left, box.top, box.width, box.height]; })()" % self.button(name))

    def test_names_sizes_and_reach(self):
        # Playing, then paused (another text in the status line, the play control offered): the
        # canvas and the panel tile the screen, and every control, the status line and the
        # caption lie whole inside the panel, which lies inside the screen.
        for width, height, beside in self.SCREENS:
            with self.subTest(screen='%dx%d' % (width, height)):
                self.open('', width, height, mobile=True)
                self.browser.wait_for('quillmere.frames > 0')
                for pause in ('Pause', 'Play'):
                    if pause == 'Play':
                        self.press('Pause')
                        self.browser.wait_for("document.getElementById('status').dataset.state === 'still'")
                    self.assertEqual(self.accessible_buttons(), [pause] + list(STEPS) + list(PASSES))
                    self.assert_tiles(width, height, beside)
                    panel = self.box('#panel')
                    boxes = [(name, self.box_of(name)) for name in (pause,) + STEPS + PASSES]
                    for name, box in boxes:
                        self.assertGreaterEqual(min(box[2], box[3]), 44, name)
                    for name, box in boxes + [('status', self.box('#status')),
                                              ('caption', self.box('#caption'))]:
                        self.assertGreaterEqual(min(box[0] - panel[0], box[1] - panel[1]), 0, name)
                        self.assertLessEqual(box[0] + box[2], panel[0] + panel[2], name)
                        self.assertLessEqual(box[1] + box[3], panel[1] + panel[3], name)
                    self.assertEqual(self.browser.evaluate(
                        "[document.documentElement.scrollWidth, document.documentElement.scrollHeight,"
                        " document.getElementById('panel').scrollHeight"
                        " <= document.getElementById('panel').clientHeight]"), [width, height, True])

    def test_by_touch(self):
        for width, height, _ in self.SCREENS:
            with self.subTest(screen='%dx%d' % (width, height)):
                self.open('', width, height, mobile=True)
                self.browser.wait_for('quillmere.frames > 0')
                self.browser.tap(*self.centre_of('Pause'))
                self.browser.wait_for('quillmere.paused')
                frame = self.frame()
                self.browser.tap(*self.centre_of('Next frame'))
                self.browser.wait_for('quillmere.frame === %d' % (frame + 1))
                self.browser.tap(*self.centre_of('Previous frame'))
                self.browser.wait_for('quillmere.frame === %d' % frame)
                for passes, name in enumerate(PASSES, 1):
                    self.browser.tap(*self.centre_of(name))
                    self.browser.wait_for("location.search === '?frame=%d&passes=%d'" % (frame, passes))
                self.assertFalse(self.browser.evaluate('quillmere.menuOpen'))
                self.browser.tap(*self.centre_of('Play'))
                self.assert_playing()
                # The picture above the controls: a tap there opens the menu, as before.
                self.browser.tap(width / 2, 20)
                self.browser.wait_for('quillmere.menuOpen')
                self.browser.tap(*self.entry_centre('Quit'))
                self.browser.wait_for('quillmere.ended')
                self.assertIn('The program has ended', self.status())
                self.assertTrue(self.browser.evaluate("document.getElementById('lesson').hidden"))

    def focus(self, name):
        """Tab until the control of that name has the focus."""
        for _ in range(12):
            self.browser.press_key('Tab', 'Tab', 9)
            if self.browser.evaluate('document.activeElement === %s' % self.button(name)):
                return
        self.fail('Tab does not reach %s' % name)

    # Each key that presses a focused button: its DOM key, code, key code and text.
    KEYS = (('Enter', 'Enter', 13, '\r'), (' ', 'Space', 32, ' '))

    def press_by_key(self, name, number):
        self.focus(name)
        self.browser.press_key(*self.KEYS[number % 2][:3], text=self.KEYS[number % 2][3])

    def test_by_keyboard(self):
        self.open('?size=240x320', *ROOMY)
        self.assert_animating()
        self.press_by_key('Pause', 1)
        self.browser.wait_for('quillmere.paused')
        frame = self.frame()
        self.press_by_key('Next frame', 0)
        self.browser.wait_for('quillmere.frame === %d' % (frame + 1))
        self.press_by_key('Previous frame', 1)
        self.browser.wait_for('quillmere.frame === %d' % frame)
        for passes, name in enumerate(PASSES, 1):
            self.press_by_key(name, passes)
            self.browser.wait_for("location.search === '?size=240x320&frame=%d&passes=%d'"
                                  % (frame, passes))
        self.press_by_key('Play', 0)
        self.assert_playing()
        # The up key still quits, whatever has the focus.
        self.focus('2 Mirror')
        self.browser.press_key('ArrowUp', 'ArrowUp', 38)
        self.browser.wait_for('quillmere.ended')
        self.assertEqual(self.browser.exceptions, [])


if __name__ == '__main__':
    unittest.main()
