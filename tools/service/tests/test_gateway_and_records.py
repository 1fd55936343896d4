import unittest

from service_fixture import KEY, SIGN, Service

service = None


def setUpModule():
    global service
    service = Service()


def tearDownModule():
    service.stop()


class Gateway(unittest.TestCase):
    def status(self, method="tarnwick.member.signInStatus", content=None, **overrides):
        content = {"memberId": str(service.member_id), "equipmentCode": "dev-1"} \
            if content is None else content
        return service.gateway(method, content, **overrides)

    def test_good_envelope_is_answered(self):
        answer = self.status()
        self.assertEqual(1, answer["status"])
        self.assertEqual("0", answer["data"]["statusId"])

    def test_envelopes_that_are_refused(self):
        cases = {
            "wrong sign": dict(sign="524"),
            "wrong key": dict(key="tarnwx"),
            "empty sign": dict(sign=""),
            "other format": dict(format="xml"),
            "other version": dict(v="2.0"),
            "bad timestamp": dict(timestamp="yesterday"),
            "unknown method": dict(method="tarnwick.member.nothing"),
            "content not an object": dict(content="[1]"),
            "content with a number": dict(content='{"memberId":%d}' % service.member_id),
            "unknown member": dict(content='{"memberId":"999999"}'),
        }
        for name, overrides in cases.items():
            with self.subTest(name):
                method = overrides.pop("method", "tarnwick.member.signInStatus")
                answer = self.status(method, **overrides)
                self.assertEqual(0, answer["status"])
                self.assertIsInstance(answer["errorMessage"], str)
        self.assertNotIn(KEY, service.log())

    def test_signed_in_elsewhere_is_reported_once(self):
        _, marked = service.post("/service/signed-in-elsewhere", memberId=str(service.member_id))
        self.assertEqual(0, marked["code"])
        self.assertEqual(["1", "0"], [self.status()["data"]["statusId"] for _ in range(2)])

    def test_key_and_sign_are_settings(self):
        self.assertEqual(0, self.status(key="tarnwk", sign="523")["status"])
        self.assertEqual(1, self.status(key=KEY, sign=SIGN)["status"])


class NoticeAndVersion(unittest.TestCase):
    def test_notice(self):
        _, answer = service.post("member/getPushNotification", memberId=str(service.member_id),
                                 resourceType="0", resource="android")
        self.assertEqual("success", answer["desc"])
        data = answer["data"]
        self.assertIsInstance(data["pushId"], int)
        self.assertIsInstance(data["pushType"], int)
        for name in ("imageUrl", "pushUrl", "pushTitle", "pushString", "pushVersion"):
            self.assertIsInstance(data[name], str, name)
        self.assertEqual(b"\x89PNG", service.raw(data["imageUrl"])[2][:4])

    def test_version_and_update_package(self):
        _, answer = service.post("version/newestVersion.do", versionResource="android")
        self.assertEqual((0, "2.3.15"), (answer["code"], answer["data"]["versionNum"]))
        status, headers, package = service.raw(answer["data"]["downloadUrl"])
        self.assertEqual((200, b"PK"), (status, package[:2]))
        self.assertEqual(str(len(package)), headers["Content-Length"])


class ReadingRecords(unittest.TestCase):
    def save(self, member, child, book, start, end):
        return service.post("member/saveReadHistory.do", memberId=str(member),
                            childrenId=str(child), bookId=str(book), readStartTime=start,
                            readEndTime=end, resource="android")[1]

    def history(self, member, child):
        return service.post("member/queryReadHistory.do", memberId=str(member),
                            childrenId=str(child))[1]

    def test_records_add_up_per_child_and_a_resent_record_counts_once(self):
        member = service.member_id
        child = service.post("children/addChildren.do", memberId=str(member),
                             childrenName="读书娃", childrenSex="1", childrenBirth="2020-02-02",
                             resource="android")[1]["childrenId"]
        self.assertEqual({"bookCount": 0, "timeCount": 0.0}, self.history(member, child)["data"])
        for _ in range(2):  # the app resends a record whose answer it lost
            self.assertEqual(0, self.save(member, child, 101, "2026-01-01 10:00:00",
                                          "2026-01-01 11:05:00")["code"])
        self.assertEqual(0, self.save(member, child, 102, "2026-01-02 10:00:00",
                                      "2026-01-02 10:00:30")["code"])
        answer = self.history(member, child)
        self.assertEqual(0, answer["code"])
        self.assertIsInstance(answer["data"]["bookCount"], int)
        self.assertIsInstance(answer["data"]["timeCount"], float)
        self.assertEqual(2, answer["data"]["bookCount"])
        self.assertAlmostEqual(65.5, answer["data"]["timeCount"])
        relation = service.get("member/newWhatIsTheRelationshipBetweenUserAndBook",
                               memberId=member, bookId=101, resource="android")[1]["code"]
        self.assertEqual(1, relation & 1)

    def test_bad_records_are_refused(self):
        member = service.member_id
        stranger_child = service.post(
            "children/addChildren.do",
            memberId=str(service.post("member/TouristRegister", equipmentCode="dev-R",
                                      resource="android")[1]["memberId"]),
            childrenName="别家娃", childrenSex="2", childrenBirth="", resource="android")[1]
        cases = {
            "end before start": (member, 0, 101, "2026-01-01 10:00:00", "2026-01-01 09:00:00"),
            "bad time": (member, 0, 101, "2026/01/01", "2026-01-01 09:00:00"),
            "another member's child": (member, stranger_child["childrenId"], 101,
                                       "2026-01-01 10:00:00", "2026-01-01 10:01:00"),
            "unknown member": (999999, 0, 101, "2026-01-01 10:00:00", "2026-01-01 10:01:00"),
        }
        for name, args in cases.items():
            with self.subTest(name):
                self.assertNotEqual(0, self.save(*args)["code"])

    def test_download_record(self):
        _, answer = service.post("book/adddownloadrecord.do", memberId=str(service.member_id),
                                 bookId="101", resource="android")
        self.assertEqual(0, answer["code"])


if __name__ == "__main__":
    unittest.main()
