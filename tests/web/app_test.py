# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

"""The page as an app, and the step that gathers it: the page running on where it cannot
become one; the service worker fetching a new build past the browser's cache, deleting only its
own page's caches and answering the app's start address offline; the gathered folder holding
nothing of an earlier build; an inline text that would end its element refused.

Run as python3 -m unittest app_test, with the environment that page_test.py takes."""
import base64
import functools
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import browser
import page_test

# The folder of the page's sources: the gathering step and the inline blocks' hash tool.
WEB_SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'web')

# A host name that the browser resolves to 127.0.0.1: a page of it is no secure context, which
# a page of 127.0.0.1 or localhost always is.
INSECURE_HOST = 'quillmere.test'

# Seconds for which the cacheable server says that its answers stay fresh.
FRESH = 3600


def gather(test, folder, rebuilt=False):
    """Runs the build's gathering step into a page folder that holds the page's copied files
    and icons; the program is the build's, or, rebuilt, one that sets window.rebuilt too."""
    script = os.path.join(page_test.PROGRAM_FOLDER, 'quillmere.js')
    if rebuilt:
        linked = tempfile.mkdtemp(prefix='quillmere-linked-')
        test.addCleanup(shutil.rmtree, linked)
        with open(script) as old, open(os.path.join(linked, 'quillmere.js'), 'w') as new:
            new.write(old.read() + '\nwindow.rebuilt = true;\n')
        script = os.path.join(linked, 'quillmere.js')
    others = [name for name in page_test.PAGE_FILES if name not in ('index.html', 'sw.js')]
    subprocess.run(['cmake', '-DsourceDir=' + WEB_SOURCES, '-DpageDir=' + folder,
                    '-Desbuild=' + page_test.MINIFIER, '-Dpython=' + sys.executable,
                    '-Dscript=' + script,
                    '-Dwasm=' + os.path.join(page_test.PROGRAM_FOLDER, 'quillmere.wasm'),
                    '-DpageFiles=' + ';'.join(others), '-P',
                    os.path.join(WEB_SOURCES, 'page_files.cmake')], check=True)


class Gathering(unittest.TestCase):
    """The gathering step: the page's folder, and the texts that it puts inline."""

    def test_nothing_of_an_earlier_build_stays(self):
        # An earlier build's program files beside the page, an icon of a size no longer drawn,
        # a folder of notes: none is this build's, and the folder is what the web zip ships.
        folder = tempfile.mkdtemp(prefix='quillmere-page-')
        self.addCleanup(shutil.rmtree, folder)
        for name in page_test.PAGE_FILES:
            shutil.copy(os.path.join(page_test.PAGE_FOLDER, name), folder)
        os.mkdir(os.path.join(folder, 'notes'))
        for name in ('quillmere.js', 'quillmere.wasm', 'icon-256.png', 'notes/build.txt'):
            with open(os.path.join(folder, name), 'w') as stale:
                stale.write('an earlier build\n')
        gather(self, folder)
        self.assertEqual(sorted(os.listdir(folder)), page_test.PAGE_FILES)

    # A text, the tag of the element that it would go in, and whether it may: an element ends
    # at its tag's closing in any case of letters, and a comment's start changes how a script
    # block is read up to there.
    INLINE_TEXTS = ((b'var a = 1 < 2 && "</scrip";', 'script', True),
                    (b'var end = "<\\/script>";', 'script', True),
                    (b'var end = "</script>";', 'script', False),
                    (b'var end = "</SCRIPT>";', 'script', False),
                    (b'var end = "</sCrIpT ";', 'script', False),
                    (b'var start = "<!--";', 'script', False),
                    (b'p::after { content: "</script>"; }', 'style', True),
                    (b'p::after { content: "</Style>"; }', 'style', False))

    def test_text_that_would_end_its_element_refused(self):
        folder = tempfile.mkdtemp(prefix='quillmere-inline-')
        self.addCleanup(shutil.rmtree, folder)
        path = os.path.join(folder, 'block.min.js')
        for text, tag, accepted in self.INLINE_TEXTS:
            with self.subTest(text=text, tag=tag):
                with open(path, 'wb') as block:
                    block.write(text)
                run = subprocess.run([sys.executable, os.path.join(WEB_SOURCES, 'csp_hash.py'),
                                      path, tag], capture_output=True, text=True)
                if accepted:
                    self.assertEqual((run.returncode, run.stderr), (0, ''))
                    self.assertEqual(run.stdout, "'sha256-%s'\n" % base64.b64encode(
                        hashlib.sha256(text).digest()).decode())
                else:
                    self.assertEqual((run.returncode, run.stdout), (1, ''))
                    self.assertIn('cannot go inline', run.stderr)


class CacheableHandler(browser.QuietHandler):
    """Answers that the browser may keep and use again for FRESH seconds without asking, as
    many hosts send static files."""

    def end_headers(self):
        self.send_header('Cache-Control', 'max-age=%d' % FRESH)
        super().end_headers()


class CacheableServer(browser.PageServer):
    """A test server of a folder whose answers the browser may keep (CacheableHandler)."""

    def __init__(self, folder):
        super().__init__(folder)
        self.server.RequestHandlerClass = functools.partial(CacheableHandler, directory=folder)


# Notes on window that the page's worker registration failed, and passes the failure on to the
# page as it was: the page's own handling of it is what the tests watch.
REGISTRATION_WATCH = """
    if (window.ServiceWorkerContainer) {
      var register = ServiceWorkerContainer.prototype.register;
      ServiceWorkerContainer.prototype.register = function() {
        return register.apply(this, arguments).catch(function(error) {
          window.registrationFailed = true;
          throw error;
        });
      };
    }"""


def open_controlled(test, origin, path):
    """Opens a page of an origin and waits until a service worker controls it; the origin's
    workers and caches are cleared after the test."""
    test.addCleanup(test.browser.command, 'Storage.clearDataForOrigin',
                    origin=origin.rstrip('/'), storageTypes='all')
    test.browser.open(origin + path, 800, 600)
    test.browser.wait_for('navigator.serviceWorker.controller !== null', page_test.WORKER_TIMEOUT)


class App(page_test.PageTest):
    """The page as an app: where it cannot become one, and its service worker's work."""

    browser_options = ('--host-resolver-rules=MAP %s 127.0.0.1' % INSECURE_HOST,)

    def test_runs_on_where_it_cannot_become_an_app(self):
        # A page of an origin that is no secure context, which has no service workers at all,
        # and a folder without the worker's file, which the browser refuses to register: the
        # picture runs, and the page says so, not that it stopped. Each case waits until the
        # page has tried to become an app (it links its manifest first), and the second until
        # the registration failed.
        self.add_page_script(REGISTRATION_WATCH)
        server, folder = page_test.serve_copy(self)
        os.remove(os.path.join(folder, 'sw.js'))
        insecure = 'http://%s:%d/' % (INSECURE_HOST, self.server.server.server_address[1])
        cases = (('insecure origin', insecure, '!window.isSecureContext'),
                 ('no worker file', server.address, 'window.registrationFailed'))
        for case, address, tried in cases:
            with self.subTest(case=case):
                self.browser.open(address + 'index.html', 800, 600)
                self.browser.wait_for("document.querySelector('link[rel=manifest]') && " + tried)
                self.assert_animating()
                self.assertEqual(self.state(), 'running', self.status())
                self.assertEqual(self.browser.exceptions, [])

    def test_new_build_fetched_past_the_browser_cache(self):
        # On a host whose files the browser may keep for an hour, the browser holds the first
        # build's page from its first load. A new build's worker must fetch the new page from
        # the host: the kept one is not of its build, and would fail its install.
        folder = tempfile.mkdtemp(prefix='quillmere-page-')
        self.addCleanup(shutil.rmtree, folder)
        for name in page_test.PAGE_FILES:
            shutil.copy(os.path.join(page_test.PAGE_FOLDER, name), folder)
        server = CacheableServer(folder)
        self.addCleanup(server.close)
        page_test.open_kept(self, server)
        self.browser.wait_for('quillmere.frames > 0')
        old_cache = page_test.kept_files(self.browser)[0][0]
        # A second or more after the old files: the browser asks whether its copy of the
        # worker changed by Last-Modified, which counts whole seconds.
        time.sleep(1.1)
        gather(self, folder, rebuilt=True)
        self.open(server=server)
        self.browser.wait_for('quillmere.frames > 0')
        page_test.update_worker(self.browser, activated=True)
        kept = page_test.kept_files(self.browser)
        self.assertEqual(len(kept), 1, kept)
        self.assertNotEqual(kept[0][0], old_cache, 'the new build was not installed')
        self.open(server=server)
        self.browser.wait_for('quillmere.frames > 0')
        self.assertTrue(self.browser.evaluate('window.rebuilt === true'))

    def test_other_pages_caches_kept(self):
        # Two copies of the page in two folders of one site: each keeps its own build, and the
        # second's worker deletes no cache of the first.
        site = tempfile.mkdtemp(prefix='quillmere-site-')
        self.addCleanup(shutil.rmtree, site)
        for page in ('first', 'second'):
            shutil.copytree(page_test.PAGE_FOLDER, os.path.join(site, page))
        server = browser.PageServer(site)
        self.addCleanup(server.close)
        open_controlled(self, server.address, 'first/index.html')
        first = page_test.kept_files(self.browser)
        open_controlled(self, server.address, 'second/index.html')
        kept = page_test.kept_files(self.browser)
        self.assertEqual(len(first), 1, first)
        self.assertIn(first[0], kept)
        self.assertEqual(sorted(name.split()[1] for name, _ in kept),
                         [server.address + 'first/', server.address + 'second/'])

    def test_start_address_offline(self):
        # The installed app opens its folder's address (the manifest's start), not index.html:
        # the worker answers it with the page when the host cannot be reached.
        server, _ = page_test.serve_copy(self)
        page_test.open_kept(self, server)
        server.close()
        self.browser.open(server.address, 800, 600)
        self.browser.wait_for('quillmere.frames > 0')
        self.assert_animating()
        self.assertEqual(self.state(), 'running', self.status())


if __name__ == '__main__':
    unittest.main()
