import http.client
import json
import os
import subprocess
import sys
import time
import unittest

from service_fixture import PYTHON, Service

service = None


def setUpModule():
    global service
    service = Service()


def tearDownModule():
    service.stop()


PACKAGE = "/download/books/101.zip"


def whole_file():
    with open(os.path.join(service.books, "feature.zip"), "rb") as package:
        return package.read()


class Ranges(unittest.TestCase):
    def test_whole_file_says_it_accepts_ranges(self):
        status, headers, body = service.raw(PACKAGE)
        self.assertEqual(200, status)
        self.assertEqual("bytes", headers["Accept-Ranges"])
        self.assertEqual(whole_file(), body)

    def test_resume_from_a_partial_file(self):
        data = whole_file()
        part = data[:len(data) // 3]
        status, headers, rest = service.raw(PACKAGE, headers={"Range": "bytes=%d-" % len(part)})
        self.assertEqual(206, status)
        self.assertEqual("bytes %d-%d/%d" % (len(part), len(data) - 1, len(data)),
                         headers["Content-Range"])
        self.assertEqual(str(len(data) - len(part)), headers["Content-Length"])
        self.assertEqual(data, part + rest)

    def test_range_forms(self):
        data = whole_file()
        size = len(data)
        cases = [
            ("bytes=0-0", 206, data[:1]),
            ("bytes=10-19", 206, data[10:20]),
            ("bytes=-100", 206, data[-100:]),
            ("bytes=%d-%d" % (size - 5, size + 500), 206, data[-5:]),
            ("bytes=%d-" % (size - 1), 206, data[-1:]),
            ("bytes=0-1,5-6", 200, data),  # several ranges: the whole file
            ("pages=1-2", 200, data),
        ]
        for header, expected_status, expected in cases:
            with self.subTest(header):
                status, _, body = service.raw(PACKAGE, headers={"Range": header})
                self.assertEqual(expected_status, status)
                self.assertEqual(expected, body)

    def test_range_beyond_the_end_is_unsatisfiable(self):
        size = len(whole_file())
        for header in ("bytes=%d-" % size, "bytes=%d-%d" % (size + 10, size + 20), "bytes=-0"):
            with self.subTest(header):
                status, headers, body = service.raw(PACKAGE, headers={"Range": header})
                self.assertEqual(416, status)
                self.assertEqual("bytes */%d" % size, headers["Content-Range"])
                self.assertEqual(b"", body)

    def test_if_range_with_another_version_gets_the_whole_file(self):
        _, headers, _ = service.raw(PACKAGE)
        tag = headers["ETag"]
        self.assertEqual(206, service.raw(PACKAGE, headers={"Range": "bytes=5-",
                                                            "If-Range": tag})[0])
        self.assertEqual(200, service.raw(PACKAGE, headers={"Range": "bytes=5-",
                                                            "If-Range": '"old"'})[0])

    def test_generated_files_take_ranges_too(self):
        _, _, cover = service.raw("/files/covers/101.png")
        status, _, tail = service.raw("/files/covers/101.png", headers={"Range": "bytes=8-"})
        self.assertEqual((206, cover[8:]), (status, tail))

    def test_head_answers_the_length_without_a_body(self):
        status, headers, body = service.raw(PACKAGE, method="HEAD")
        self.assertEqual((200, b""), (status, body))
        self.assertEqual(str(len(whole_file())), headers["Content-Length"])


class Missing(unittest.TestCase):
    def test_missing_package_unknown_route_and_wrong_method(self):
        # Book 201 points at "games", which exists; 301 at "broken", which this folder lacks.
        self.assertEqual(200, service.raw("/download/books/201.zip")[0])
        cases = [("/download/books/301.zip", None, 404), ("/download/books/999.zip", None, 404),
                 ("/files/voice/999.mp3", None, 404), ("/tarnwick-server/nothing", None, 404),
                 ("/tarnwick-server/member/login.do", None, 405),
                 ("/tarnwick-server/castle", b"", 405)]
        for path, data, expected in cases:
            with self.subTest(path):
                self.assertEqual(expected, service.raw(path, data)[0])


    def test_oversized_or_unreadable_requests_are_refused_and_the_service_goes_on(self):
        host, port = service.base.split("//")[1].split(":")
        for headers, expected in (({"Content-Length": str(1 << 30)}, 413),
                                  ({"Content-Length": "many"}, 400),
                                  ({"Content-Length": "-5"}, 400)):
            with self.subTest(headers):
                connection = http.client.HTTPConnection(host, int(port), timeout=5)
                connection.putrequest("POST", "/tarnwick-server/member/login.do")
                for name, value in headers.items():
                    connection.putheader(name, value)
                connection.endheaders()
                answer = connection.getresponse()
                self.assertEqual(expected, answer.status)
                self.assertNotIn(b"Traceback", answer.read())
                connection.close()
        status, _, body = service.raw("member/login.do",
                                      b"username=%FF%FE\xff&password=%00&resource=android")
        self.assertEqual((200, False), (status, json.loads(body)["result"]))
        self.assertEqual(200, service.raw("/tarnwick-server/castle")[0])

    def test_a_chunked_form_body_is_read(self):
        host, port = service.base.split("//")[1].split(":")
        connection = http.client.HTTPConnection(host, int(port), timeout=5)
        form = b"equipmentCode=chunked-1&resource=android"
        connection.request("POST", "/tarnwick-server/member/TouristRegister",
                           body=iter([form[:10], form[10:]]), encode_chunked=True,
                           headers={"Content-Type": "application/x-www-form-urlencoded"})
        answer = json.loads(connection.getresponse().read())
        connection.close()
        self.assertEqual(answer["memberId"], service.post(
            "member/TouristRegister", equipmentCode="chunked-1", resource="android")[1]["memberId"])


class CommandLine(unittest.TestCase):
    def test_account_without_password_is_refused(self):
        environment = dict(os.environ, ZANDU_ACCOUNT="13900000002", ZANDU_PASSWORD="",
                           PYTHONDONTWRITEBYTECODE="1")
        result = subprocess.run([PYTHON, os.path.join(os.path.dirname(__file__), "..",
                                                              "service.py"),
                                 "--port", "0", "--db", ":memory:"], env=environment,
                                capture_output=True, text=True, timeout=10)
        self.assertEqual(2, result.returncode)
        self.assertIn("ZANDU_PASSWORD", result.stderr)

    def test_download_rate_paces_file_answers(self):
        slow = Service(["--download-rate", "200000"])
        try:
            started = time.monotonic()
            status, _, body = slow.raw(PACKAGE)
            elapsed = time.monotonic() - started
        finally:
            slow.stop()
        self.assertEqual(200, status)
        self.assertGreater(elapsed, len(body) / 200000 * 0.7)


if __name__ == "__main__":
    unittest.main()
