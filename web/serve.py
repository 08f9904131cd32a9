# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

"""Serves the page's folder on 127.0.0.1: python3 serve.py FOLDER PORT.

Only regular files inside FOLDER are served, each found without following a symbolic link
(a link is not served, even one to a file beside it), none whose path has a name that starts
with a dot; a folder gives its index.html, never a listing. Only requests addressed to this
server (127.0.0.1 or localhost, with its port) are answered, so that a site whose name an
attacker points at 127.0.0.1 cannot read the files. The address is printed once the server
listens; a port that is not a whole number from 1 to 65535, or that is taken, is one line on
standard error and status 1. python3 serve.py --check PORT makes only the port's checks, so
that scripts/web.sh can make them before it builds."""
import email.utils
import gzip
import hashlib
import html.parser
import http.server
import io
import mimetypes
import os
import re
import stat
import sys
import threading
import time
import urllib.parse

# The name in the Server header: no Python, no versions.
SERVER_NAME = 'quillmere'

# Seconds within which a request's line and headers must have come, counted from when the
# server begins to wait for them (a new connection, or the answer before on a kept-alive one),
# and that a client may leave an answer unread: then the connection is closed, so that idle
# or trickling clients hold no thread.
IDLE_SECONDS = 5

# Connections the system keeps waiting to be accepted: room for hundreds of clients connecting
# at once (Linux caps it at net.core.somaxconn), where a full queue drops a client's first
# attempt and it retries a second later.
BACKLOG = 1024

# The longest request line or header line, in bytes, as Python's own header parser has it.
LINE_LIMIT = 65536

# A name whose part before the extension ends in a content hash of at least 8 hex digits
# (quillmere.3fa9c2e1.wasm): new contents come under a new name, so it can be kept for ever.
HASHED_NAME = re.compile(r'.+\.[0-9a-fA-F]{8,}\.[^.]+\Z')

# The cache lifetime of such a file: a year, never revalidated.
IMMUTABLE = 'public, max-age=31536000, immutable'

# Files that always revalidate, whatever their names: the document, the service worker and
# the manifest say which other files make the page.
REVALIDATED = ('index.html', 'sw.js')

# Media types whose bodies are text in UTF-8, by extension; other types come from Python's own
# table (not the system's, which differs between machines).
TEXT_TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
              '.css': 'text/css', '.json': 'application/json',
              '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
              '.txt': 'text/plain'}
OTHER_TYPES = mimetypes.MimeTypes().types_map[True]

# Extensions worth compressing: the text types and WebAssembly.
COMPRESSED = set(TEXT_TYPES) | {'.wasm'}

# Headers of every answer: no guessing of types, no address of the page sent on to others.
SECURITY_HEADERS = (('X-Content-Type-Options', 'nosniff'), ('Referrer-Policy', 'no-referrer'))

# The policy that every answer's Content-Security-Policy ends with: no site may frame the page,
# which a page's own meta policy cannot say.
NO_FRAMING = "frame-ancestors 'none'"

# The policy of every answer but a page: nothing to load or run but fetches of this server (what
# the service worker makes), and no framing.
FILE_POLICY = "default-src 'none'; connect-src 'self'; " + NO_FRAMING

# Opening a folder of the path, or at its end a file: never through a symbolic link, and
# without blocking on a named pipe before its type is known.
FOLDER_FLAGS = os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC
FILE_FLAGS = os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC

# A percent sign not followed by two hex digits.
BAD_ESCAPE = re.compile(r'%(?![0-9A-Fa-f]{2})')

# The start of a request target in absolute form, as proxies are sent: a scheme and "://".
ABSOLUTE_FORM = re.compile(r'[A-Za-z][A-Za-z0-9+.-]*://')


class PolicyReader(html.parser.HTMLParser):
    """Collects the content of each <meta http-equiv="Content-Security-Policy"> of a page."""

    def __init__(self):
        super().__init__()
        self.policies = []

    def handle_starttag(self, tag, attrs):
        attributes = {name: value or '' for name, value in attrs}
        if tag == 'meta' and attributes.get('http-equiv', '').lower() == 'content-security-policy':
            self.policies.append(attributes.get('content', ''))


def page_policy(text):
    """The Content-Security-Policy of a page's text as one header value: the policies of its
    meta elements, which the header repeats, and then no framing. A page has its policy in its
    own text, so that the header read with it is always that page's, whatever build it is."""
    reader = PolicyReader()
    reader.feed(text.decode('utf-8', errors='replace'))
    # A line break (&#10;) in the attribute must not end the header: tokens are separated by any
    # white space, so one space serves. A policy that is not printable ASCII cannot be sent: the
    # page keeps it in its meta element alone.
    policies = [' '.join(policy.split()) for policy in reader.policies]
    return ', '.join([policy for policy in policies if policy.isascii() and policy.isprintable()] +
                     [NO_FRAMING])


def allowed_hosts(port):
    """The Host values of requests for this server, in lower case."""
    hosts = {'127.0.0.1:%d' % port, 'localhost:%d' % port}
    if port == 80:
        hosts |= {'127.0.0.1', 'localhost'}
    return hosts


def content_type(name):
    """The Content-Type of a file by its name's extension."""
    extension = os.path.splitext(name)[1].lower()
    if extension in TEXT_TYPES:
        return TEXT_TYPES[extension] + '; charset=utf-8'
    return OTHER_TYPES.get(extension, 'application/octet-stream')


def cache_control(name):
    """The Cache-Control of a file by its name: kept for a year only if its name is hashed."""
    if name in REVALIDATED or name.endswith('.webmanifest') or not HASHED_NAME.match(name):
        return 'no-cache'
    return IMMUTABLE


def accepts_gzip(header):
    """Whether an Accept-Encoding value takes gzip: named, or by *, with a weight above 0."""
    for item in header.split(','):
        coding, *parameters = [part.strip() for part in item.split(';')]
        weight = 1.0
        for parameter in parameters:
            key, _, number = parameter.partition('=')
            if key.strip().lower() == 'q':
                try:
                    weight = float(number)
                except ValueError:
                    weight = 0.0
        if coding.lower() in ('gzip', '*') and weight > 0:
            return True
    return False


class Served:
    """One file's contents as they are served: the bytes, compressed once if worth it, and the
    validators a browser revalidates with."""

    def __init__(self, name, data, modified):
        self.data = data
        digest = hashlib.sha256(data).hexdigest()[:32]
        self.etag = '"%s"' % digest
        self.gzip = None
        if os.path.splitext(name)[1].lower() in COMPRESSED:
            packed = gzip.compress(data, mtime=0)
            if len(packed) < len(data):
                self.gzip = packed
        # The compressed bytes are another representation: another tag.
        self.gzip_etag = '"%s-gzip"' % digest
        self.modified = int(modified)
        self.policy = page_policy(data) if content_type(name).startswith('text/html') else FILE_POLICY


class PageServer(http.server.ThreadingHTTPServer):
    """The page's folder on 127.0.0.1:PORT, one thread for each connection."""

    request_queue_size = BACKLOG
    daemon_threads = True
    # Threads of closed connections are not kept to be joined at the end.
    block_on_close = False

    def __init__(self, port, folder):
        super().__init__(('127.0.0.1', port), Handler)
        self.root = folder and os.path.realpath(folder)
        self.hosts = allowed_hosts(port)
        self.files = {}
        self.files_lock = threading.Lock()

    def handle_error(self, request, client_address):
        # One line, never a traceback: the handler answers its own failures.
        sys.stderr.write('%s: %s\n' % (client_address[0], sys.exc_info()[1]))

    def served(self, path, descriptor, status):
        """The file at this path inside the folder, open at the descriptor, as served: read and
        compressed again only when its size, time or inode changed."""
        key = (status.st_dev, status.st_ino, status.st_size, status.st_mtime_ns)
        with self.files_lock:
            known = self.files.get(path)
        if known and known[0] == key:
            return known[1]
        with os.fdopen(descriptor, 'rb', closefd=False) as source:
            served = Served(os.path.basename(path), source.read(), status.st_mtime)
        with self.files_lock:
            self.files[path] = (key, served)
        return served


class RequestReader(io.RawIOBase):
    """A connection's input, cut off at a deadline: a timeout for each read alone would let a
    client that sends a byte every few seconds hold its thread for ever."""

    def __init__(self, connection):
        super().__init__()
        self.connection = connection
        self.deadline = time.monotonic() + IDLE_SECONDS

    def readable(self):
        return True

    def readinto(self, buffer):
        left = self.deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError('the request did not come in time')
        self.connection.settimeout(left)
        return self.connection.recv_into(buffer)


class Refusal(Exception):
    """A request answered with an error: the status and a short text."""

    def __init__(self, status, text):
        super().__init__(text)
        self.status = status
        self.text = text


class Moved(Exception):
    """A folder named without its final slash: the address to ask instead, whose relative
    addresses then resolve inside the folder."""

    def __init__(self, location):
        super().__init__(location)
        self.location = location


def request_path(target, host_headers, hosts):
    """The decoded path that a request names, after its address is checked: origin form
    (/index.html) or absolute form (http://127.0.0.1:8000/index.html), whose address stands
    in for the Host header."""
    if not (target.isascii() and target.isprintable()):
        raise Refusal(400, 'The request target may hold only visible ASCII characters.')
    if target.startswith('/'):
        if len(host_headers) != 1:
            raise Refusal(400, 'A request needs exactly one Host header.')
        host, path = host_headers[0].strip(), target
    elif ABSOLUTE_FORM.match(target):
        parts = urllib.parse.urlsplit(target)
        host, path = parts.netloc, parts.path or '/'
        if parts.scheme.lower() != 'http':
            host = ''
        if parts.query:
            path += '?' + parts.query
    else:
        raise Refusal(400, 'The request target must be a path or an http address.')
    if host.lower() not in hosts:
        raise Refusal(421, 'This server answers only for %s.' % ' and '.join(sorted(hosts)))
    path = path.split('?', 1)[0]
    if BAD_ESCAPE.search(path):
        raise Refusal(400, 'The path has a percent sign without two hex digits.')
    try:
        path = urllib.parse.unquote_to_bytes(path).decode('utf-8')
    except UnicodeDecodeError:
        raise Refusal(400, 'The path is not UTF-8.') from None
    if not path.isprintable():
        raise Refusal(400, 'The path holds a control character.')
    return path


def open_file(root, path):
    """The descriptor, status and path inside root of the regular file that the path names, a
    folder giving its index.html. Every step must be a real folder or file, none a link and
    none a dot-name."""
    names = path.split('/')[1:]
    if any(name.startswith('.') for name in names):
        raise Refusal(404, 'Not found.')
    folders, last = [name for name in names[:-1] if name], names[-1]
    try:
        folder = os.open(root, FOLDER_FLAGS)
    except OSError:
        raise Refusal(404, 'Not found.') from None
    try:
        for name in folders:
            inner = os.open(name, FOLDER_FLAGS, dir_fd=folder)
            os.close(folder)
            folder = inner
        name = last or 'index.html'
        status = os.stat(name, dir_fd=folder, follow_symlinks=False)
        if stat.S_ISDIR(status.st_mode) and last:
            raise Moved('/' + '/'.join(urllib.parse.quote(step) for step in folders + [last]) + '/')
        if not stat.S_ISREG(status.st_mode):
            raise Refusal(404, 'Not found.')
        descriptor = os.open(name, FILE_FLAGS, dir_fd=folder)
        # What was opened must be what was checked: another file put in its place meanwhile
        # may be a pipe or a device (which may even have the checked file's freed inode).
        opened = os.fstat(descriptor)
        if not stat.S_ISREG(opened.st_mode) or \
                (opened.st_dev, opened.st_ino) != (status.st_dev, status.st_ino):
            os.close(descriptor)
            raise Refusal(404, 'Not found.')
        return descriptor, opened, '/'.join(folders + [name])
    except OSError:
        raise Refusal(404, 'Not found.') from None
    finally:
        os.close(folder)


def not_modified(headers, served, etag):
    """Whether the browser's copy is current: If-None-Match first, else If-Modified-Since, unless
    its date is later than now (a clock that is wrong, which would keep any copy current)."""
    tags = headers.get('If-None-Match')
    if tags is not None:
        listed = [tag.strip().removeprefix('W/') for tag in tags.split(',')]
        return '*' in listed or served.etag in listed or etag in listed
    since = headers.get('If-Modified-Since')
    if since is None:
        return False
    try:
        date = email.utils.parsedate_to_datetime(since).timestamp()
    except (TypeError, ValueError):
        return False
    return served.modified <= date <= time.time()


class Handler(http.server.BaseHTTPRequestHandler):
    """Answers GET and HEAD with the folder's files; everything else with an error."""

    protocol_version = 'HTTP/1.1'
    # Python's default, HTTP/0.9, would answer a malformed request line without a status line.
    default_request_version = 'HTTP/1.0'

    def version_string(self):
        return SERVER_NAME

    def setup(self):
        # The request is read through a RequestReader, in place of the socket's own file.
        super().setup()
        self.rfile.close()
        self.reader = RequestReader(self.connection)
        self.rfile = io.BufferedReader(self.reader)

    def handle(self):
        try:
            super().handle()
        except (ConnectionError, TimeoutError):
            # The client went away, or stopped in the middle of its request: nobody to answer.
            pass

    def handle_one_request(self):
        """Reads one request line and answers it, or ends the connection if none comes."""
        self.close_connection = True
        self.command, self.request_version, self.requestline = '', 'HTTP/1.1', ''
        self.reader.deadline = time.monotonic() + IDLE_SECONDS
        line = self.rfile.readline(LINE_LIMIT + 1)
        if line in (b'\r\n', b'\n'):
            # A request line may follow one empty line (what some clients send after a body).
            line = self.rfile.readline(LINE_LIMIT + 1)
        if not line:
            return
        self.raw_requestline = line
        if len(line) > LINE_LIMIT:
            self.send_error(414)
        elif not line.strip():
            self.send_error(400, explain='The request line is empty.')
        elif b'\0' in line:
            # Python would cut the line there, or take the rest for its method's name.
            self.send_error(400, explain='The request line holds a NUL.')
        elif len(line.split()) == 2:
            # "GET /", an HTTP/0.9 request, whose answers would have no status line; answered at
            # once, where Python would first wait for headers that such a client never sends.
            self.send_error(400, explain='The request line needs an HTTP version.')
        elif self.parse_request():
            self.answer()

    def answer(self):
        """Answers a request whose line and headers Python parsed: with a file, or an error."""
        if self.command not in ('GET', 'HEAD'):
            self.send_error(501, explain='Only GET and HEAD are answered.')
            return
        # A body that a GET or HEAD brings is not read: the connection ends after the answer,
        # so that the body is never taken for the next request.
        if self.headers.get('Content-Length', '0').strip() != '0' or 'Transfer-Encoding' in self.headers:
            self.close_connection = True
        try:
            path = request_path(self.path, self.headers.get_all('Host', []), self.server.hosts)
            descriptor, status, inside = open_file(self.server.root, path)
        except Refusal as refusal:
            self.send_error(refusal.status, explain=refusal.text)
            return
        except Moved as moved:
            query = self.path.partition('?')[2]
            self.send_answer(301, [('Location', moved.location + ('?' + query if query else ''))],
                             b'Moved to %s\n' % moved.location.encode())
            return
        try:
            served = self.server.served(inside, descriptor, status)
        finally:
            os.close(descriptor)
        self.send_file(os.path.basename(inside), served)

    def send_file(self, name, served):
        """A file's answer, compressed if the browser asks, or 304 if its copy is current."""
        headers = [('Cache-Control', cache_control(name)),
                   ('Last-Modified', email.utils.formatdate(served.modified, usegmt=True))]
        body, etag = served.data, served.etag
        if os.path.splitext(name)[1].lower() in COMPRESSED:
            headers.append(('Vary', 'Accept-Encoding'))
            if served.gzip and accepts_gzip(self.headers.get('Accept-Encoding', '')):
                body, etag = served.gzip, served.gzip_etag
                headers.append(('Content-Encoding', 'gzip'))
        headers.append(('ETag', etag))
        if not_modified(self.headers, served, etag):
            self.send_answer(304, headers, None, served.policy)
        else:
            self.send_answer(200, headers + [('Content-Type', content_type(name))], body,
                             served.policy)

    def send_answer(self, code, headers, body, policy=FILE_POLICY):
        """The status line, these headers and those of every answer with the policy of what is
        sent, and the body unless the request is HEAD (whose Content-Length is still the
        body's)."""
        self.connection.settimeout(IDLE_SECONDS)
        self.send_response(code)
        for header in headers + list(SECURITY_HEADERS) + [('Content-Security-Policy', policy)]:
            self.send_header(*header)
        if body is not None:
            self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        if body and self.command != 'HEAD':
            self.wfile.write(body)

    def send_error(self, code, message=None, explain=None):
        # Python's own checks of the request line and headers come here too: a short text
        # instead of its HTML page, with the headers of every answer.
        text = '%d %s\n' % (code, self.responses[code][0])
        if explain:
            text += explain + '\n'
        self.close_connection = True
        self.send_answer(code, [('Connection', 'close'),
                                ('Content-Type', 'text/plain; charset=utf-8')], text.encode())

    def log_error(self, format, *args):
        # The request's own log line, written when its answer is sent, says what went wrong.
        pass


def checked_port(port):
    """The port as a number, or an exit with one line if it is not one from 1 to 65535."""
    if not (port.isascii() and port.isdigit() and len(port) <= 5 and 1 <= int(port) <= 65535):
        sys.exit('The port "%s" is refused: give a whole number from 1 to 65535.' % port)
    return int(port)


def make_server(port, folder=None):
    """The server bound to 127.0.0.1:PORT, or an exit with one line on why it cannot be."""
    try:
        return PageServer(port, folder)
    except OSError as error:
        sys.exit('Port %d on 127.0.0.1 cannot be used: %s.' % (port, error.strerror))


def main():
    if len(sys.argv) != 3:
        sys.exit('Usage: python3 serve.py FOLDER PORT, or python3 serve.py --check PORT.')
    if sys.argv[1] == '--check':
        make_server(checked_port(sys.argv[2])).server_close()
        return
    folder, port = sys.argv[1], checked_port(sys.argv[2])
    if not os.path.isfile(os.path.join(folder, 'index.html')):
        sys.exit('No page to serve in %s: build it first (bash scripts/web.sh).' % folder)
    server = make_server(port, folder)
    print('The page: http://127.0.0.1:%d/ (?size=WxH sizes the canvas, ?frame=N shows a still); '
          'Ctrl-C stops the server.' % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == '__main__':
    main()
