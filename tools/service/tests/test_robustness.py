"""Load and bad input from outside: a burst of connections, hostile values on every route, and
values that try to forge the request log."""

import concurrent.futures
import http.client
import json
import os
import sys
import threading
import unittest
import urllib.parse

from service_fixture import KEY, SIGN, Service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from localservice import api  # noqa: E402
from localservice.store import Store  # noqa: E402

service = None


def setUpModule():
    global service
    service = Service()


def tearDownModule():
    service.stop()


def connection():
    host, port = service.base.split("//")[1].split(":")
    return http.client.HTTPConnection(host, int(port), timeout=60)


def every_rule():
    """(methods, rule) of every route, read from the service's own route table."""
    store = Store(":memory:")
    try:
        table = api.Api(store, api.Settings("", "", KEY, SIGN, "1.0.0")).router.rules()
        return [(sorted(rule.methods - {"HEAD", "OPTIONS"}), rule.rule) for rule in table]
    finally:
        store.close()


# Every parameter name a route reads, so that each sweep value reaches each handler.
NAMES = ("memberId", "bookId", "bookid", "childrenId", "childrenName", "childrenSex",
         "childrenBirth", "page", "pageSize", "pagesize", "score", "comment", "type", "gevalId",
         "couponId", "memberid", "paytype", "orderid", "contenttpye", "channel", "sex", "city",
         "province", "username", "password", "memberName", "memberPasswd", "verifyCode",
         "mobileNum", "equipmentCode", "readStartTime", "readEndTime", "cardType", "content",
         "method", "format", "v", "sign_method", "timestamp", "app_key", "sign", "resource")

HOSTILE = {
    "long number": "9" * 40,
    "huge number": "9" * 5000,
    "negative": "-99999999999",
    "exponent": "1e309",
    "control characters": "a\r\nb\x00c",
    "deep JSON": "[" * 5000 + "]" * 5000,
    "deep object": '{"memberId":' * 1500 + '"1"' + "}" * 1500,
    "replacement": "\ufffd\ufffe",
}


class Burst(unittest.TestCase):
    def test_two_hundred_requests_at_once_are_all_answered(self):
        count = 200
        start = threading.Barrier(count)

        def ask(index):
            link = connection()
            try:
                start.wait(timeout=60)
                if index % 2:
                    link.request("GET", "/tarnwick-server/castle?memberId=%d" % service.member_id)
                else:
                    body = urllib.parse.urlencode({"equipmentCode": "burst-%d" % index,
                                                   "resource": "android"})
                    link.request("POST", "/tarnwick-server/member/TouristRegister", body,
                                 {"Content-Type": "application/x-www-form-urlencoded"})
                answer = link.getresponse()
                return answer.status, json.loads(answer.read())
            finally:
                link.close()

        with concurrent.futures.ThreadPoolExecutor(count) as pool:
            answers = list(pool.map(ask, range(count)))
        self.assertEqual([200] * count, [status for status, _ in answers])
        for index, (_, body) in enumerate(answers):
            if index % 2:
                self.assertEqual(0, body["code"])
            else:
                self.assertIs(True, body["result"])
        guests = {body["memberId"] for index, (_, body) in enumerate(answers) if index % 2 == 0}
        self.assertEqual(count // 2, len(guests), "one guest per device")


class HostileInput(unittest.TestCase):
    def test_no_value_on_any_route_breaks_a_handler(self):
        rules = every_rule()
        self.assertGreater(len(rules), 40)
        for methods, rule in rules:
            path = rule.replace("<int(max=999999999):id>", "101")
            for name, value in HOSTILE.items():
                # Long values everywhere; the deep ones in full where JSON is read.
                form = {key: value[:2000] for key in NAMES}
                form["content"] = value
                for method in methods:
                    with self.subTest(path=path, value=name, method=method):
                        if method == "GET":
                            # Query texts stay short enough for a request line.
                            query = urllib.parse.urlencode({k: v[:300] for k, v in form.items()})
                            status, _, body = service.raw(path + "?" + query)
                        else:
                            status, _, body = service.raw(
                                path, urllib.parse.urlencode(form).encode())
                        self.assertNotEqual(500, status)
                        if path.startswith("/tarnwick-server/") or status >= 400:
                            self.assertIsInstance(json.loads(body), dict)
        self.assertNotIn("error in", service.log())
        self.assertNotIn("Traceback", service.log())

    def test_refusals_use_each_calls_documented_answer(self):
        deep = "[" * 100000 + "]" * 100000
        envelope = {"method": "tarnwick.member.signInStatus", "format": "json", "app_key": KEY,
                    "v": "1.0", "sign_method": "md5", "timestamp": "2024-01-01 10:00:00",
                    "content": deep, "sign": SIGN}
        _, gateway = service.post("rest/api/service", **envelope)
        self.assertEqual(0, gateway["status"])
        self.assertIsInstance(gateway["errorMessage"], str)
        _, comments = service.post("memberEvaluate/getEvaluate", bookId="101", page="9" * 30,
                                   pageSize="20", resource="android")
        self.assertEqual(0, comments["status"])
        _, comments = service.post("memberEvaluate/getEvaluate", bookId="101",
                                   page="999999999", pageSize="100", resource="android")
        self.assertEqual(0, comments["status"])
        _, page = service.get("castle/1", page="9" * 30, pagesize="8", resource="android")
        self.assertNotEqual(0, page["code"])
        self.assertEqual(404, service.raw("/tarnwick-server/castle/" + "9" * 5000)[0])
        self.assertEqual(404, service.raw("/files/covers/" + "9" * 20 + ".png")[0])

    def test_range_numbers_of_any_length_get_an_answer(self):
        for digits in (18, 40, 1000, 5000):
            with self.subTest(digits=digits):
                status, _, _ = service.raw("/download/books/101.zip",
                                           headers={"Range": "bytes=%s-" % ("9" * digits)})
                self.assertIn(status, (200, 416))
                status, _, body = service.raw("/download/books/101.zip",
                                              headers={"Range": "bytes=-%s" % ("9" * digits)})
                self.assertEqual(206, status, "a suffix longer than the file is all of it")
                self.assertGreater(len(body), 0)
        self.assertNotIn("Traceback", service.log())


class RequestLog(unittest.TestCase):
    def test_line_breaks_and_nul_in_values_cannot_forge_a_log_line(self):
        forged = "GET /tarnwick-server/castle 200 0.1 ms"
        query = urllib.parse.urlencode({"memberId": "1\r\n" + forged, "resource": "a\x00b"})
        service.raw("/tarnwick-server/castle?" + query)
        service.raw("/tarnwick-server/no%0D%0Awhere%00")
        log = service.log()
        self.assertNotIn("\n" + forged + "\n", log)
        self.assertNotIn("\x00", log)
        self.assertIn("memberId=1\\x0d\\x0a" + forged, log)
        self.assertIn("/tarnwick-server/no\\x0d\\x0awhere\\x00 404", log)


if __name__ == "__main__":
    unittest.main()
