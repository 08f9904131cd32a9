# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

"""The browser build's script cost per frame against a hand-written WebGL page drawing the same
frame (bench/web_yardstick.html) and an empty animation-frame loop, in one headless Chromium,
trials interleaved: python3 bench/web_frame_cost.py PAGE_FOLDER [TRIALS [WARM_UP]].

For each page: the renderer's script time per frame (Performance.getMetrics, ScriptDuration),
the time inside the animation-frame callbacks per frame, and the WebGL calls per frame; at the
display's 60 Hz and unthrottled (--disable-gpu-vsync --disable-frame-rate-limit). Medians of the
trials. Also the yardstick's still against the page's, which must agree, the time to the first
frame of each drawing page, cold (a fresh browser) and warm (its second load), and the page's
size."""
import functools
import gzip
import http.server
import os
import shutil
import statistics
import sys
import tempfile
import time

# The test modules it borrows live in the source tree: no bytecode may be left beside them.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import browser  # noqa: E402
import page_test  # noqa: E402

# Seconds of warming up, unless given (the page's first seconds, while V8 still tiers its code
# up; 20 for its steady state), and of measuring, in each trial.
WARM_UP = 1.0
MEASURE = 3.0

# The pages measured: a name, and the address's path and query; the page at the yardstick's
# size, which without one would fill what its panel leaves of the window.
PAGES = (('page', 'index.html?size=240x320'), ('yardstick', 'web_yardstick.html'),
         ('empty loop', 'web_yardstick.html?idle=1'))

# Times each animation-frame callback, before any script of the page runs; performance.now()
# has microseconds in a cross-origin isolated page (the server's headers below).
TIMING = '''(function() {
  var request = window.requestAnimationFrame;
  window.frameCost = {callbacks: 0, milliseconds: 0};
  window.requestAnimationFrame = function(callback) {
    return request.call(window, function(time) {
      var start = performance.now();
      try { callback(time); } finally {
        frameCost.milliseconds += performance.now() - start;
        frameCost.callbacks++;
      }
    });
  };
})();'''

# Notes the time from the navigation's start to the first animation frame that finds the page's
# first frame drawn (one frame late at the most, for both pages alike).
FIRST_FRAME = '''requestAnimationFrame(function watch() {
  if ((window.quillmere && quillmere.frames > 0) || (window.yardstick && yardstick.frames() > 0))
    window.firstFrame = performance.now();
  else
    requestAnimationFrame(watch);
});'''

# Counts the calls of every WebGL method.
COUNTING = '''(function() {
  window.webGlCalls = 0;
  var prototype = WebGLRenderingContext.prototype;
  Object.getOwnPropertyNames(prototype).forEach(function(name) {
    var descriptor = Object.getOwnPropertyDescriptor(prototype, name);
    if (typeof descriptor.value !== 'function') return;
    var method = descriptor.value;
    prototype[name] = function() { webGlCalls++; return method.apply(this, arguments); };
  });
})();'''


class IsolatedHandler(browser.QuietHandler):
    """Files with the headers of cross-origin isolation, for precise timers."""

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        super().end_headers()


def serve(folder):
    server = browser.PageServer(folder)
    server.server.RequestHandlerClass = functools.partial(IsolatedHandler, directory=folder)
    return server


def script_seconds(session):
    metrics = session.command('Performance.getMetrics')['metrics']
    return next(metric['value'] for metric in metrics if metric['name'] == 'ScriptDuration')


def frames(session):
    return session.evaluate('frameCost.callbacks')


def trial(session, address, warm_up):
    """Script milliseconds per frame, callback milliseconds per frame, frames per second."""
    session.open(address, 400, 400)
    session.wait_for('frameCost.callbacks > 0')
    time.sleep(warm_up)
    callbacks, inside = session.evaluate('[frameCost.callbacks, frameCost.milliseconds]')
    script = script_seconds(session)
    start = time.monotonic()
    time.sleep(MEASURE)
    script = script_seconds(session) - script
    elapsed = time.monotonic() - start
    callbacks_after, inside_after = session.evaluate('[frameCost.callbacks, frameCost.milliseconds]')
    count = callbacks_after - callbacks
    return 1000 * script / count, (inside_after - inside) / count, count / elapsed


def calls_per_frame(session, address):
    session.open(address, 400, 400)
    session.wait_for('frameCost.callbacks > 10')
    calls, callbacks = session.evaluate('[webGlCalls, frameCost.callbacks]')
    time.sleep(1.0)
    calls_after, callbacks_after = session.evaluate('[webGlCalls, frameCost.callbacks]')
    return (calls_after - calls) / (callbacks_after - callbacks)


def measure(server, options, trials, warm_up):
    """Medians over interleaved trials for each page, and its WebGL calls per frame."""
    session = browser.Browser(options)
    try:
        session.command('Performance.enable')
        session.command('Page.enable')
        session.command('Page.addScriptToEvaluateOnNewDocument', source=TIMING)
        results = {name: [] for name, _ in PAGES}
        for _ in range(trials):
            for name, path in PAGES:
                results[name].append(trial(session, server.address + path, warm_up))
        session.command('Page.addScriptToEvaluateOnNewDocument', source=COUNTING)
        calls = {name: calls_per_frame(session, server.address + path) for name, path in PAGES}
    finally:
        session.close()
    return {name: [statistics.median(values) for values in zip(*results[name])] + [calls[name]]
            for name, _ in PAGES}


def first_frames(server, trials):
    """Medians of the milliseconds to the first frame of the page and the yardstick, cold and
    warm, unthrottled (so that the watch is late by a fraction of a millisecond only), each
    trial in a fresh browser."""
    results = {}
    for _ in range(trials):
        for name, path in PAGES[:2]:
            session = browser.Browser(('--disable-gpu-vsync', '--disable-frame-rate-limit'))
            try:
                session.command('Page.enable')
                session.command('Page.addScriptToEvaluateOnNewDocument', source=FIRST_FRAME)
                for visit in ('cold', 'warm'):
                    session.open(server.address + path, 400, 400)
                    session.wait_for('window.firstFrame')
                    results.setdefault((name, visit), []).append(session.evaluate('firstFrame'))
            finally:
                session.close()
    return {key: statistics.median(values) for key, values in results.items()}


def still_outliers(server):
    """Pixels of frame 51 where the yardstick and the page differ beyond the tests' tolerance:
    the page's 240x320 canvas where the page centres it, without the panel below it, against
    the yardstick's at its top left."""
    session = browser.Browser()
    try:
        pictures = []
        for path, counter in (('index.html?size=240x320&frame=51', 'quillmere.frames'),
                              ('web_yardstick.html?frame=51', 'yardstick.frames()')):
            session.open(server.address + path, 400, 400)
            session.wait_for(counter + ' === 1')
            session.evaluate("document.getElementById('panel') &&"
                             " (document.getElementById('panel').style.visibility = 'hidden')")
            box = session.evaluate("(function() { var box = document.getElementById('canvas')"
                                   ".getBoundingClientRect(); return [box.left, box.top]; })()")
            pictures.append(session.screenshot(box[0], box[1], 240, 320))
    finally:
        session.close()
    return page_test.outliers(*pictures)


def sizes(folder):
    """Bytes of the page, which carries the program, plain and gzipped."""
    with open(os.path.join(folder, 'index.html'), 'rb') as file:
        data = file.read()
    return len(data), len(gzip.compress(data, 9))


def main():
    page_folder = sys.argv[1]
    page_test.PAGE_FOLDER = page_folder
    page_test.PAGE_FILES = sorted(os.listdir(page_folder))
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    warm_up = float(sys.argv[3]) if len(sys.argv) > 3 else WARM_UP
    folder = tempfile.mkdtemp(prefix='quillmere-bench-')
    try:
        for name in page_test.PAGE_FILES:
            shutil.copy(os.path.join(page_folder, name), folder)
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'web_yardstick.html'), folder)
        server = serve(folder)
        try:
            print('Frame 51, yardstick against the page: %d pixels beyond the tests\' tolerance '
                  '(at most %d allowed)' % (still_outliers(server), page_test.OUTLIERS))
            for mode, options in (('60 Hz', ()),
                                  ('unthrottled', ('--disable-gpu-vsync', '--disable-frame-rate-limit'))):
                print('\n%s, medians of %d interleaved trials of %g s after %g s, 240x320:'
                      % (mode, trials, MEASURE, warm_up))
                print('| page | script ms/frame | callback ms/frame | frames/s | WebGL calls/frame |')
                print('|---|---|---|---|---|')
                for name, (script, inside, rate, calls) in measure(server, options, trials, warm_up).items():
                    print('| %s | %.3f | %.4f | %.0f | %.0f |' % (name, script, inside, rate, calls))
            times = first_frames(server, trials)
            print('\nFirst frame, ms from the navigation\'s start, medians of %d trials:' % trials)
            print('| visit | page | yardstick | page / yardstick |')
            print('|---|---|---|---|')
            for visit in ('cold', 'warm'):
                page, yardstick = times[('page', visit)], times[('yardstick', visit)]
                print('| %s | %.1f | %.1f | %.2f |' % (visit, page, yardstick, page / yardstick))
        finally:
            server.close()
    finally:
        shutil.rmtree(folder)
    plain, packed = sizes(page_folder)
    print('\nThe page, with the program: %d bytes, %d gzipped' % (plain, packed))


if __name__ == '__main__':
    main()
