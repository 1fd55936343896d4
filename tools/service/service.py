#!/usr/bin/python3
"""The local service: the app's server API on loopback for development and tests.

    /usr/bin/python3 tools/service/service.py --port 0 --books build/default/books --db FILE

It runs on Debian's interpreter, which sees Debian's python3-waitress and python3-werkzeug.

The first line on stdout is "listening http://127.0.0.1:PORT"; requests are logged on stderr
(secrets masked). The seeded account's name comes from --account or ZANDU_ACCOUNT and its
password from ZANDU_PASSWORD only (never from the command line, which other users can read).
See docs/service.md for the routes and every setting.
"""

import argparse
import errno
import os
import signal
import sqlite3
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from localservice import api, http  # noqa: E402
from localservice.store import Store  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def env(name, fallback):
    value = os.environ.get(name, "")
    return value if value else fallback


class UsageError(Exception):
    """A setting that cannot be run with: the message says what is wrong and what to do."""


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(message)


def _whole(low, what):
    def read(text):
        try:
            value = int(text)
        except ValueError:
            raise argparse.ArgumentTypeError("%s must be a whole number, not %r" % (what, text))
        if value < low:
            raise argparse.ArgumentTypeError("%s must be %d or more, not %d" % (what, low, value))
        return value
    return read


def parse(argv):
    default_books = os.path.join(ROOT, "build", "default", "books")
    parser = _Parser(description=__doc__.splitlines()[0])
    port = _whole(0, "the port")
    balance = _whole(0, "the balance in fen")
    rate = _whole(0, "the download rate")
    threads = _whole(1, "the number of threads")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (loopback)")
    parser.add_argument("--port", type=port, default=env("ZANDU_SERVICE_PORT", "0"),
                        help="port, 0 for any free port")
    parser.add_argument("--books", default=env("ZANDU_SERVICE_BOOKS", default_books),
                        help="folder of the book maker's <name>.zip packages")
    parser.add_argument("--db", default=env("ZANDU_SERVICE_DB", os.path.join(
        ROOT, "build", "default", "service.sqlite")),
        help="SQLite file, kept across runs, or :memory:")
    parser.add_argument("--fresh", action="store_true",
                        help="delete the stored state first and start from the sample data")
    parser.add_argument("--account", default=env("ZANDU_ACCOUNT", ""),
                        help="name of the seeded member account (password: ZANDU_PASSWORD)")
    parser.add_argument("--balance", type=balance, default=env("ZANDU_SERVICE_BALANCE", "5000"),
                        help="the seeded account's starting balance in fen")
    parser.add_argument("--gateway-key", default=env("ZANDU_GATEWAY_KEY", "tarnwk"))
    parser.add_argument("--gateway-sign", default=env("ZANDU_GATEWAY_SIGN", "523"))
    parser.add_argument("--app-version", default=env("ZANDU_SERVICE_APP_VERSION", "1.0.0"),
                        help="newest app version the service announces")
    parser.add_argument("--public-url", default=env("ZANDU_SERVICE_PUBLIC_URL", ""),
                        help="address written into answers (default: the bound address)")
    parser.add_argument("--sms-outbox", default=env("ZANDU_SERVICE_SMS_OUTBOX", ""),
                        help="file that receives verification codes as 'phone code' lines")
    parser.add_argument("--download-rate", type=rate,
                        default=env("ZANDU_SERVICE_DOWNLOAD_RATE", "0"),
                        help="bytes per second for file answers, 0 for no limit")
    parser.add_argument("--threads", type=threads, default=env("ZANDU_SERVICE_THREADS", "16"),
                        help="worker threads answering requests")
    return parser.parse_args(argv)


def _stop(signum, frame):
    raise KeyboardInterrupt


def _open_store(options):
    try:
        if options.db != ":memory:":
            os.makedirs(os.path.dirname(os.path.abspath(options.db)), exist_ok=True)
        return Store(options.db, fresh=options.fresh)
    except (OSError, sqlite3.Error) as error:
        raise UsageError("the database %s cannot be opened for writing (%s): give a writable "
                         "file with --db, or :memory:" % (options.db, error))


def _open_server(options, router):
    try:
        return http.Server((options.host, options.port), router, options.download_rate,
                           options.threads)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            raise UsageError("port %d on %s is in use (is a service already running?): stop "
                             "it, or choose another with --port (0 for any free port)"
                             % (options.port, options.host))
        raise UsageError("cannot listen on %s port %d (%s): choose another --host or --port"
                         % (options.host, options.port, error.strerror or error))


def main(argv=None):
    try:
        return _run(argv)
    except UsageError as error:
        print("service: %s; see service.py --help" % error, file=sys.stderr)
        return 2


def _run(argv):
    options = parse(argv)
    password = os.environ.get("ZANDU_PASSWORD", "")
    if options.account and not password:
        raise UsageError("ZANDU_ACCOUNT is set but ZANDU_PASSWORD is empty: set the seeded "
                         "account's password in ZANDU_PASSWORD")
    store = _open_store(options)
    if options.db != ":memory:":
        print("service: %s state in %s" % ("fresh" if store.started_fresh else "kept",
                                            options.db), file=sys.stderr, flush=True)
    store.seed(options.account, password, options.balance, api.SAMPLE_COMMENTS)
    settings = api.Settings(options.books, "", options.gateway_key, options.gateway_sign,
                            options.app_version, options.sms_outbox or None)
    service = api.Api(store, settings)
    try:
        server = _open_server(options, service.router)
    except UsageError:
        store.close()
        raise
    host, port = server.address[:2]
    address = "http://%s:%d" % (host, port)
    settings.public_url = (options.public_url or address).rstrip("/")
    signal.signal(signal.SIGTERM, _stop)
    print("listening " + address, flush=True)
    if not os.path.isdir(options.books):
        print("service: no book folder at %s; book packages answer 404 (run the book maker)"
              % options.books, file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.close()
        store.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
