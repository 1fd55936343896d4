"""What the service was given stays across runs of its command line; --fresh starts anew."""

import os
import sqlite3
import tempfile
import unittest

from service_fixture import Service, fen


def buy(service, book_id):
    return service.post("balancePay/pay", bookId=str(book_id), memberId=str(service.member_id),
                        resource="android", chargePlatformName="android",
                        chargePlatformType="0", goodsType="1", promotionsId="",
                        orderMessage="", payType="2")[1]


def library(service):
    answer = service.gateway("tarnwick.member.getMyStudy",
                             {"memberId": str(service.member_id), "resource": "android",
                              "page": "0", "pageSize": "10000"})
    return {entry["bookId"] for entry in answer["data"]["data"]}


class AcrossRuns(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def run_service(self, *args):
        service = Service(args, folder=self.folder.name)
        self.addCleanup(service.stop)
        return service

    def test_a_purchase_is_still_there_next_time_and_fresh_forgets_it(self):
        first = self.run_service()
        self.assertIn("fresh state", first.log())
        self.assertEqual(0, buy(first, 105)["code"])
        comment = first.post("memberEvaluate/addEvaluate", memberId=str(first.member_id),
                             bookId="105", type="0", comment="下次还在", gevalIsAnonymous="0",
                             title="*****", score="5", resource="iphone6", voiceDuration="0",
                             file="")[1]
        self.assertEqual(1, comment["status"])
        guest = first.post("member/TouristRegister", equipmentCode="keep-1",
                           resource="android")[1]["memberId"]
        first.stop()

        second = self.run_service()
        self.assertIn("kept state", second.log())
        self.assertEqual(first.member_id, second.member_id)
        self.assertIn("105", library(second))
        self.assertEqual(5000 - 1200, fen(second.balance(second.member_id)))
        comments = second.post("memberEvaluate/getEvaluate", bookId="105", resource="android",
                               page="0", pageSize="20")[1]["data"]["data"]
        self.assertIn("下次还在", [c["gevalContent"] for c in comments])
        self.assertEqual(guest, second.post("member/TouristRegister", equipmentCode="keep-1",
                                            resource="android")[1]["memberId"])
        self.assertEqual(0, buy(second, 105)["code"])
        self.assertEqual(3800, fen(second.balance(second.member_id)), "bought once, ever")
        second.stop()

        third = self.run_service("--fresh")
        self.assertIn("fresh state", third.log())
        self.assertNotIn("105", library(third))
        self.assertEqual(5000, fen(third.balance(third.member_id)))

    def test_a_database_of_another_version_is_set_aside(self):
        path = os.path.join(self.folder.name, "state.sqlite")
        with sqlite3.connect(path) as db:
            db.execute("CREATE TABLE members (id INTEGER PRIMARY KEY, name TEXT)")
            db.execute("INSERT INTO members (name) VALUES ('old')")
        db.close()
        service = self.run_service()
        self.assertIn("fresh state", service.log())
        self.assertEqual(5000, fen(service.balance(service.member_id)))
        self.assertTrue(os.path.exists(path + ".old"))


if __name__ == "__main__":
    unittest.main()
