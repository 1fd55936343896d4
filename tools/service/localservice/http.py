"""HTTP plumbing: the request handler, the route table, file answers with byte ranges, and
request logging with secrets masked."""

import json
import os
import re
import sys
import threading
import time
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MAX_BODY = 1 << 20
CHUNK = 64 * 1024
SECRET_NAMES = ("password", "memberpasswd", "app_key", "sign", "verifycode", "code")


_log_lock = threading.Lock()


def log_line(text):
    """One whole line on stderr; requests are served on many threads at once."""
    with _log_lock:
        sys.stderr.write(text + "\n")
        sys.stderr.flush()


def mask_query(query):
    """The query with the values of secret parameters replaced by asterisks."""
    parts = []
    for name, value in urllib.parse.parse_qsl(query, keep_blank_values=True):
        shown = "***" if name.lower() in SECRET_NAMES else value
        parts.append("%s=%s" % (name, shown))
    return "&".join(parts)


class Request:
    def __init__(self, method, path, params, headers, match):
        self.method = method
        self.path = path
        self.params = params
        self.headers = headers
        self.match = match

    def text(self, name, default=""):
        return self.params.get(name, default)

    def integer(self, name, default=None):
        """The parameter as a decimal integer, or the default when missing or not a number."""
        value = self.params.get(name, "").strip()
        if re.fullmatch(r"-?\d{1,18}", value):
            return int(value)
        return default


class Answer:
    """JSON, bytes or a file; `status` is the HTTP status."""

    def __init__(self, status=200, body=None, data=None, path=None, content_type=None):
        self.status = status
        self.body = body
        self.data = data
        self.path = path
        self.content_type = content_type


def json_answer(body, status=200):
    return Answer(status, body=body)


def bytes_answer(data, content_type):
    return Answer(data=data, content_type=content_type)


def file_answer(path, content_type):
    return Answer(path=path, content_type=content_type)


class Router:
    def __init__(self):
        self._routes = []

    def add(self, methods, pattern, handler):
        self._routes.append((tuple(methods), re.compile(pattern + r"\Z"), handler))

    def find(self, method, path):
        """(handler, match) for the path, ("method", None) when only the method is wrong."""
        wrong_method = False
        for methods, pattern, handler in self._routes:
            match = pattern.match(path)
            if match:
                if method in methods or (method == "HEAD" and "GET" in methods):
                    return handler, match
                wrong_method = True
        return ("method" if wrong_method else None), None


def parse_range(header, size):
    """(first, last) of a single "bytes=" range, "unsatisfiable", or None for the whole file
    (no header, several ranges, or one that cannot be read)."""
    if not header:
        return None
    match = re.fullmatch(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*", header)
    if not match or (not match.group(1) and not match.group(2)):
        return None
    first, last = match.group(1), match.group(2)
    if not first:
        length = int(last)
        if length == 0:
            return "unsatisfiable"
        return max(0, size - length), size - 1
    first = int(first)
    if last and int(last) < first:
        return None
    if first >= size:
        return "unsatisfiable"
    return first, min(int(last) if last else size - 1, size - 1)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "LocalService/1.0"
    timeout = 30  # idle keep-alive connections give their thread back

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def _log(self, status, started):
        path, _, query = self.path.partition("?")
        shown = path + ("?" + mask_query(query) if query else "")
        log_line("%s %s %d %.1f ms" % (self.command, shown, status, (time.time() - started) * 1000))

    def do_GET(self):
        self._serve()

    def do_POST(self):
        self._serve()

    def do_HEAD(self):
        self._serve()

    def _read_params(self):
        _, _, query = self.path.partition("?")
        params = {}
        for name, value in urllib.parse.parse_qsl(query, keep_blank_values=True):
            params.setdefault(name, value)
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            raise ValueError("chunked request bodies are not accepted")
        length = int(self.headers.get("Content-Length") or 0)
        if length < 0 or length > MAX_BODY:
            raise ValueError("request body too large")
        if length:
            body = self.rfile.read(length).decode("utf-8", errors="replace")
            for name, value in urllib.parse.parse_qsl(body, keep_blank_values=True):
                params[name] = value
        return params

    def _serve(self):
        started = time.time()
        path = urllib.parse.unquote(self.path.partition("?")[0])
        try:
            params = self._read_params()
        except ValueError as error:
            answer = json_answer({"code": 400, "desc": str(error)}, 400)
            self.close_connection = True
        else:
            handler, match = self.server.router.find(self.command, path)
            if handler is None:
                answer = json_answer({"code": 404, "desc": "no such route"}, 404)
            elif handler == "method":
                answer = json_answer({"code": 405, "desc": "method not allowed"}, 405)
            else:
                try:
                    answer = handler(Request(self.command, path, params, self.headers, match))
                except Exception as error:  # a fault of ours must not end the service
                    log_line("error in %s: %r" % (path, error))
                    answer = json_answer({"code": 500, "desc": "internal error"}, 500)
        self._sent_status = answer.status
        try:
            self._send(answer)
        except OSError:  # the client went away (a paused download, a time-out)
            self.close_connection = True
        self._log(self._sent_status, started)

    def _head(self, status, content_type, length, extra=()):
        self._sent_status = status
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(length))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()

    def _send(self, answer):
        if answer.body is not None:
            data = json.dumps(answer.body, ensure_ascii=False, separators=(",", ":")).encode()
            self._head(answer.status, "application/json; charset=utf-8", len(data))
            if self.command != "HEAD":
                self.wfile.write(data)
            return
        if answer.path is not None:
            size = os.path.getsize(answer.path)
            tag = '"%x-%x"' % (int(os.path.getmtime(answer.path) * 1000), size)
        else:
            size = len(answer.data)
            tag = '"%08x-%x"' % (zlib.crc32(answer.data), size)
        wanted = parse_range(self.headers.get("Range"), size)
        condition = self.headers.get("If-Range")
        if condition and condition.strip() != tag:
            wanted = None
        common = [("Accept-Ranges", "bytes"), ("ETag", tag)]
        if wanted == "unsatisfiable":
            self._head(416, "application/json; charset=utf-8", 0,
                       common + [("Content-Range", "bytes */%d" % size)])
            return
        if wanted is None:
            first, last, status, extra = 0, size - 1, 200, []
        else:
            first, last = wanted
            status, extra = 206, [("Content-Range", "bytes %d-%d/%d" % (first, last, size))]
        self._head(status, answer.content_type, last - first + 1, common + extra)
        if self.command == "HEAD":
            return
        if answer.path is None:
            self._write_paced(answer.data[first:last + 1])
            return
        with open(answer.path, "rb") as source:
            source.seek(first)
            left = last - first + 1
            while left > 0:
                block = source.read(min(CHUNK, left))
                if not block:
                    break
                self._write_paced(block)
                left -= len(block)

    def _write_paced(self, data):
        """Writes the data, no faster than the server's download rate when one is set."""
        rate = self.server.download_rate
        if not rate:
            self.wfile.write(data)
            return
        step = max(1024, rate // 20)
        for offset in range(0, len(data), step):
            self.wfile.write(data[offset:offset + step])
            self.wfile.flush()
            time.sleep(step / rate)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, router, download_rate=0):
        self.router = router
        self.download_rate = download_rate
        super().__init__(address, Handler)

    def serve_in_background(self):
        thread = threading.Thread(target=self.serve_forever, daemon=True)
        thread.start()
        return thread
