"""Starts the local service as its command line does (port 0, a temporary database, books and
text-message outbox) and talks to it the way the app does."""

import json
import os
import random
import select
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SERVICE = os.path.join(HERE, "..", "service.py")
# Debian's interpreter, which sees the Debian Python packages the service is built on.
PYTHON = "/usr/bin/python3"
ACCOUNT = "13900000001"
PASSWORD = "pass-Word-77"
KEY = "testky"
SIGN = "808"


def make_books(folder):
    """Two small packages in the book maker's layout (json.txt, image/, sound/ in Iphone1334/)."""
    os.makedirs(folder, exist_ok=True)
    for name, sound in (("feature", b"ID3 narration " * 500), ("games", b"ID3 game " * 300)):
        with zipfile.ZipFile(os.path.join(folder, name + ".zip"), "w") as archive:
            archive.writestr("Iphone1334/json.txt", json.dumps({"name": name, "pages": []}))
            archive.writestr("Iphone1334/image/p1.png", os.urandom(20000))
            archive.writestr("Iphone1334/sound/a.mp3", sound)


class Service:
    """One run of the service. With `folder` (books, database and log live there) a later run
    can start on what an earlier one stored; without, everything goes with stop()."""

    def __init__(self, extra_args=(), env=None, folder=None):
        self.temp = None if folder else tempfile.TemporaryDirectory()
        root = folder or self.temp.name
        self.books = os.path.join(root, "books")
        if not os.path.isdir(self.books):
            make_books(self.books)
        self.db = os.path.join(root, "state.sqlite")
        self.outbox = os.path.join(root, "outbox.txt")
        self.log_path = os.path.join(root, "service.log")
        environment = dict(os.environ, ZANDU_ACCOUNT=ACCOUNT, ZANDU_PASSWORD=PASSWORD,
                           PYTHONDONTWRITEBYTECODE="1")
        environment.update(env or {})
        self._log = open(self.log_path, "a")
        self._log_start = self._log.tell()
        self.process = subprocess.Popen(
            [PYTHON, SERVICE, "--port", "0", "--books", self.books, "--db", self.db,
             "--sms-outbox", self.outbox, "--gateway-key", KEY, "--gateway-sign", SIGN,
             "--app-version", "2.3.15", *extra_args],
            stdout=subprocess.PIPE, stderr=self._log, env=environment, text=True)
        # A minute: a machine loaded by other work starts the interpreter slowly.
        ready, _, _ = select.select([self.process.stdout], [], [], 60)
        line = self.process.stdout.readline() if ready else ""
        if not line.startswith("listening "):
            log = self.log()
            self.stop()
            raise RuntimeError("the service did not start: %r\n%s" % (line, log))
        self.base = line.split(" ", 1)[1].strip()
        self.member_id = self.post("member/login.do", username=ACCOUNT, password=PASSWORD,
                                   resource="android")[1]["data"]["memberId"]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self._log.close()
        if self.temp:
            self.temp.cleanup()

    def log(self):
        """What this run logged."""
        with open(self.log_path, encoding="utf-8") as log:
            log.seek(self._log_start)
            return log.read()

    # Requests -------------------------------------------------------------------------------

    def raw(self, path, data=None, headers=None, method=None):
        """(status, headers, body bytes); path is absolute or under /tarnwick-server/."""
        url = path if path.startswith("http") else self.base + (
            path if path.startswith("/") else "/tarnwick-server/" + path)
        request = urllib.request.Request(url, data=data, headers=headers or {}, method=method)
        try:
            with urllib.request.urlopen(request, timeout=10) as answer:
                return answer.status, answer.headers, answer.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, error.read()

    def get(self, path, **params):
        query = urllib.parse.urlencode(params)
        status, _, body = self.raw(path + ("?" + query if query else ""))
        return status, json.loads(body)

    def post(self, path, **form):
        body = urllib.parse.urlencode(sorted(form.items())).encode()
        status, _, data = self.raw(path, body)
        return status, json.loads(data)

    def post_multipart(self, path, fields, files):
        """A multipart/form-data POST: `files` maps a field to (file name, bytes)."""
        boundary = "----localservice%08x" % random.getrandbits(32)
        parts = []
        for name, value in fields.items():
            parts.append(("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n%s\r\n"
                          % (boundary, name, value)).encode())
        for name, (file_name, data) in files.items():
            parts.append(("--%s\r\nContent-Disposition: form-data; name=\"%s\"; filename=\"%s\""
                          "\r\nContent-Type: audio/mpeg\r\n\r\n" % (boundary, name, file_name)
                          ).encode() + data + b"\r\n")
        body = b"".join(parts) + ("--%s--\r\n" % boundary).encode()
        status, _, data = self.raw(path, body, {
            "Content-Type": "multipart/form-data; boundary=" + boundary})
        return status, json.loads(data)

    def post_text(self, path, **form):
        body = urllib.parse.urlencode(sorted(form.items())).encode()
        return self.raw(path, body)[2].decode()

    def gateway(self, method, content, key=KEY, sign=SIGN, **overrides):
        envelope = {"method": method, "format": "json", "app_key": key, "v": "1.0",
                    "sign_method": "md5", "timestamp": time.strftime("%Y-%m-%d %H:%M:%S"),
                    "content": json.dumps(content, separators=(",", ":"), sort_keys=True),
                    "sign": sign}
        envelope.update(overrides)
        return self.post("rest/api/service", **envelope)[1]

    # Accounts -------------------------------------------------------------------------------

    def code_for(self, phone):
        with open(self.outbox, encoding="utf-8") as outbox:
            codes = [line.split()[1] for line in outbox if line.split()[0] == phone]
        return codes[-1]

    def funded_member(self, equipment, offer_id=2):
        """A fresh guest whose balance was recharged through the host's payment route."""
        guest = self.post("member/TouristRegister", equipmentCode=equipment,
                          resource="android")[1]["memberId"]
        settled = self.post("pay/settle.do", memberid=str(guest), contenttpye="recharge",
                            paytype=str(offer_id), orderid="R" + equipment, channel="alipay")
        assert settled[1]["result"] is True, settled
        return guest

    def balance(self, member_id):
        return self.get("order/queryMemberAmount.do", memberId=member_id,
                        resource="android")[1]["data"]["balance_amount"]


def fen(yuan):
    """What the app stores for a decimal yuan value: times 100, rounded to the nearest fen."""
    return round(yuan * 100)
