"""HTTP plumbing: a WSGI application on werkzeug (routing, query, form and multipart parsing,
conditional and byte-range answers) served by waitress (keep-alive, a worker-thread pool, a deep
listen queue, and its own refusal of malformed requests), with a request log that masks secrets
and escapes control characters.

Handlers are plain functions of a `Request` that return an `Answer`; they run on waitress's
worker threads, so whatever they share must be locked (the store does its own locking).
"""

import io
import json
import logging
import os
import re
import sys
import threading
import time
import urllib.parse
import zlib

import waitress.server
from werkzeug.exceptions import HTTPException, RequestedRangeNotSatisfiable
from werkzeug.routing import Map, Rule
from werkzeug.utils import send_file
from werkzeug.wrappers import Request as WsgiRequest
from werkzeug.wrappers import Response

MAX_BODY = 4 << 20  # a voice comment's recording is the largest body the app sends
CHUNK = 64 * 1024
SECRET_NAMES = ("password", "memberpasswd", "app_key", "sign", "verifycode", "code")
# Integers the routes take: ids, pages, sizes, prices. Nine digits keep every product of two
# of them inside SQLite's 64-bit integers.
INTEGER = re.compile(r"-?\d{1,9}")
# Control characters (C0, DEL, C1 and the Unicode line separators) never reach the log raw.
_UNPRINTABLE = re.compile("[\x00-\x1f\x7f-\x9f\u2028\u2029]")

_log_lock = threading.Lock()


def log_line(text):
    """One whole line on stderr; requests are served on many threads at once."""
    with _log_lock:
        sys.stderr.write(text + "\n")
        sys.stderr.flush()


def printable(text):
    """The text with every control character written as an escape (\\x0a for a line feed), so
    that a value cannot forge or break a log line."""
    return _UNPRINTABLE.sub(lambda m: "\\x%02x" % ord(m.group()) if ord(m.group()) < 256
                            else "\\u%04x" % ord(m.group()), text)


def mask_query(query):
    """The query with the values of secret parameters replaced by asterisks, every name and
    value decoded and escaped for the log."""
    parts = []
    for name, value in urllib.parse.parse_qsl(query, keep_blank_values=True):
        shown = "***" if name.lower() in SECRET_NAMES else value
        parts.append("%s=%s" % (printable(name), printable(shown)))
    return "&".join(parts)


class Request:
    """What a handler sees: the method, the path, the parameters (query first, then the form
    body, which wins), uploaded files, the headers and the values the route matched."""

    def __init__(self, method, path, params, headers, args, files=None):
        self.method = method
        self.path = path
        self.params = params
        self.headers = headers
        self.args = args
        self.files = files or {}

    def text(self, name, default=""):
        return self.params.get(name, default)

    def integer(self, name, default=None):
        """The parameter as a decimal integer of at most nine digits; `default` when it is
        missing or empty, None when it is given and is not such a number."""
        value = self.params.get(name, "").strip()
        if not value:
            return default
        return int(value) if INTEGER.fullmatch(value) else None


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
    """The route table: werkzeug rules (for example "/castle/<int(max=999999999):id>"), each
    with its methods (HEAD comes with GET) and handler."""

    def __init__(self):
        self._map = Map(strict_slashes=False, merge_slashes=False, redirect_defaults=False)

    def add(self, methods, rule, handler):
        self._map.add(Rule(rule, methods=list(methods), endpoint=handler))

    def bind(self, environ):
        return self._map.bind_to_environ(environ)

    def rules(self):
        return list(self._map.iter_rules())


_SINGLE_RANGE = re.compile(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*")


def normalise_range(environ, size):
    """Readies the Range header for werkzeug's range answer where RFC 7233 asks for something
    else: a header that is not one byte range is ignored (the whole file is sent), a suffix
    longer than the file means the whole file, and a zero-length suffix cannot be satisfied.
    Returns False when the request is unsatisfiable."""
    header = environ.get("HTTP_RANGE")
    if header is None:
        return True
    match = _SINGLE_RANGE.fullmatch(header)
    first, last = (match.group(1), match.group(2)) if match else ("", "")
    if not first and not last:
        del environ["HTTP_RANGE"]
        return True
    if not first:
        if len(last) > 18 or int(last) >= size:
            environ["HTTP_RANGE"] = "bytes=0-"
        elif int(last) == 0:
            return False
    return True


class Service:
    """The WSGI application: finds the route, parses the request, runs the handler and turns
    its answer into a response; logs one line per request when its answer has been sent."""

    def __init__(self, router, download_rate=0):
        self.router = router
        self.download_rate = download_rate

    def __call__(self, environ, start_response):
        started = time.monotonic()
        request = WsgiRequest(environ)
        request.max_content_length = MAX_BODY
        request.max_form_memory_size = MAX_BODY
        try:
            response = self._respond(request, environ)
        except Exception as error:  # a fault of ours must not end the service
            log_line("error in %s: %s" % (printable(request.path), printable(repr(error))))
            response = _json_response({"code": 500, "desc": "internal error"}, 500)
        body = response(environ, start_response)
        line = "%s %s%s %d" % (request.method, printable(request.path),
                               "?" + mask_query(environ.get("QUERY_STRING", ""))
                               if environ.get("QUERY_STRING") else "", response.status_code)

        def log():
            log_line("%s %.1f ms" % (line, (time.monotonic() - started) * 1000))

        if response.direct_passthrough:  # a file: logged once it has been sent
            return _Logged(self._paced(body), log)
        log()  # an answer: logged before the client can read it, so logs and answers agree
        return body

    def _respond(self, request, environ):
        adapter = self.router.bind(environ)
        try:
            handler, args = adapter.match()
        except ValueError:  # a path number too long to read is no route of ours
            return _json_response({"code": 404, "desc": "not found"}, 404)
        except HTTPException as refusal:  # 404 and 405
            return _json_response({"code": refusal.code, "desc": refusal.name.lower()},
                                  refusal.code)
        try:
            params = self._params(request)
        except HTTPException as refusal:  # 413 and unreadable bodies
            return _json_response({"code": refusal.code, "desc": refusal.name.lower()},
                                  refusal.code)
        except ValueError:
            return _json_response({"code": 400, "desc": "unreadable request body"}, 400)
        answer = handler(Request(request.method, request.path, params, request.headers, args,
                                 request.files))
        return self._response(answer, environ)

    @staticmethod
    def _params(request):
        params = {}
        for name, value in request.args.items(multi=True):
            params.setdefault(name, value)
        if request.method == "POST":
            if request.mimetype in ("application/x-www-form-urlencoded", "multipart/form-data"):
                form = request.form.items(multi=True)
            else:
                # Clients that send a form without naming its type are read as form bodies.
                data = request.get_data(cache=False)
                form = urllib.parse.parse_qsl(data.decode("utf-8", errors="replace"),
                                              keep_blank_values=True)
            last = {}
            for name, value in form:
                last.setdefault(name, value)  # the first of repeated fields, as for the query
            params.update(last)
        return params

    @staticmethod
    def _response(answer, environ):
        if answer.body is not None:
            return _json_response(answer.body, answer.status)
        if answer.path is not None:
            size = os.path.getsize(answer.path)
            tag = "%x-%x" % (int(os.path.getmtime(answer.path) * 1000), size)
            source = answer.path
        else:
            size = len(answer.data)
            tag = "%08x-%x" % (zlib.crc32(answer.data), size)
            source = io.BytesIO(answer.data)
        if not normalise_range(environ, size):
            return _unsatisfiable(size)
        try:
            response = send_file(source, environ, mimetype=answer.content_type, etag=tag,
                                 conditional=True, max_age=None)
        except RequestedRangeNotSatisfiable:
            return _unsatisfiable(size)
        response.headers["Accept-Ranges"] = "bytes"
        response.headers.pop("Content-Disposition", None)
        return response

    def _paced(self, body):
        """The body no faster than the download rate when one is set."""
        rate = self.download_rate
        if not rate:
            return body
        return _Paced(body, rate)


class _Paced:
    def __init__(self, body, rate):
        self._body = body
        self._rate = rate

    def __iter__(self):
        step = max(1024, self._rate // 20)
        for block in self._body:
            for offset in range(0, len(block), step):
                piece = block[offset:offset + step]
                yield piece
                time.sleep(len(piece) / self._rate)

    def close(self):
        if hasattr(self._body, "close"):
            self._body.close()


class _Logged:
    """Runs `done` when the server has finished with the body (sent, or the client left)."""

    def __init__(self, body, done):
        self._body = body
        self._done = done

    def __iter__(self):
        return iter(self._body)

    def close(self):
        try:
            if hasattr(self._body, "close"):
                self._body.close()
        finally:
            self._done()


def _json_response(body, status):
    data = json.dumps(body, ensure_ascii=False, separators=(",", ":")).encode()
    return Response(data, status, content_type="application/json; charset=utf-8")


def _unsatisfiable(size):
    return Response(b"", 416, headers={"Content-Range": "bytes */%d" % size,
                                       "Accept-Ranges": "bytes"},
                    content_type="application/json; charset=utf-8")


class Server:
    """The application under waitress on one address. Port 0 takes any free port; `address`
    is the one bound. A burst of connections waits in a listen queue of `backlog` and is
    answered by `threads` workers."""

    def __init__(self, address, router, download_rate=0, threads=16, backlog=1024):
        # waitress reports queue depth as a warning under any burst; the request log says enough.
        logging.getLogger("waitress.queue").setLevel(logging.ERROR)
        self._server = waitress.server.create_server(
            Service(router, download_rate), host=address[0], port=address[1], threads=threads,
            backlog=backlog, connection_limit=max(1000, backlog), channel_timeout=30,
            asyncore_use_poll=True, max_request_body_size=MAX_BODY, expose_tracebacks=False,
            ident="LocalService", clear_untrusted_proxy_headers=True)
        self.address = (self._server.effective_host, int(self._server.effective_port))

    def serve_forever(self):
        self._server.run()

    def close(self):
        self._server.close()
