import glob
import json
import os
import re
import unittest

from service_fixture import Service, fen

service = None


def setUpModule():
    global service
    service = Service()


def tearDownModule():
    service.stop()


def member():
    return str(service.member_id)


class Castles(unittest.TestCase):
    def test_castles_with_typed_members_and_pictures(self):
        _, answer = service.get("castle", memberId=member(), page=1, pagesize=1000,
                                resource="android")
        self.assertEqual(0, answer["code"])
        self.assertGreaterEqual(len(answer["data"]), 3)
        for castle in answer["data"]:
            self.assertIsInstance(castle["castleId"], int)
            self.assertIn(castle["storeBorder"], (0, 1))
            self.assertIsInstance(castle["castleName"], str)
            status, headers, picture = service.raw(castle["bgUrl"])
            self.assertEqual((200, "image/png", b"\x89PNG"),
                             (status, headers["Content-Type"], picture[:4]))


class SampleCatalogue(unittest.TestCase):
    """What the screens show: several castles, full stores, distinct books and drawn covers."""

    def test_castles_stores_and_books_look_like_a_real_catalogue(self):
        castles = service.get("castle", memberId=member(), page=1, pagesize=1000,
                              resource="android")[1]["data"]
        self.assertGreaterEqual(len(castles), 6)
        books = {}
        sizes = []
        for castle in castles:
            first = service.get("castle/%d" % castle["castleId"], page=1, pagesize=100,
                                resource="android", memberId=member(), visitFrom="1")[1]
            sizes.append(first["totalCount"])
            for book in first["data"]:
                books[book["bookId"]] = book
        self.assertGreaterEqual(max(sizes), 17)
        self.assertGreaterEqual(sorted(sizes)[-2], 17, "two stores of three pages")
        names = [b["bookName"] for b in books.values()]
        self.assertEqual(len(names), len(set(names)), "every title once")
        prices = [fen(b["bookPrice"]) for b in books.values()]
        self.assertIn(0, prices)
        self.assertGreater(len(set(prices)), 15)
        vip = [service.get("store/book/%d" % b, memberId=member(), resource="android")[1][
            "data"]["isVip"] for b in list(books)[:12]]
        self.assertEqual({0, 1}, set(vip))

    def test_covers_are_drawn_pictures_of_their_own(self):
        from PIL import Image
        import io
        covers = set()
        for book_id in (101, 102, 118, 121, 137, 141, 201):
            status, headers, data = service.raw("/files/covers/%d.png" % book_id)
            self.assertEqual((200, "image/png"), (status, headers["Content-Type"]))
            picture = Image.open(io.BytesIO(data)).convert("RGB")
            self.assertEqual((240, 285), picture.size)
            self.assertGreater(len(picture.getcolors(1 << 16) or range(1 << 16)), 200,
                               "a drawn picture, not a flat placeholder")
            covers.add(data)
        self.assertEqual(7, len(covers))
        status, _, castle = service.raw("/files/castles/5.png")
        self.assertEqual((200, b"\x89PNG"), (status, castle[:4]))


class StorePages(unittest.TestCase):
    def page(self, store, page):
        return service.get("castle/%d" % store, page=page, pagesize=8, resource="android",
                           memberId=member(), visitFrom="书城 & 首页")[1]

    def test_pages_of_eight_count_from_one(self):
        first, second = self.page(1, 1), self.page(1, 2)
        self.assertEqual(0, first["code"])
        third, beyond = self.page(1, 3), self.page(1, 4)
        self.assertEqual(0, first["code"])
        self.assertEqual(18, first["totalCount"])
        self.assertEqual((8, 8, 2, 0), (len(first["data"]), len(second["data"]),
                                        len(third["data"]), len(beyond["data"])))
        ids = [b["bookId"] for b in first["data"] + second["data"] + third["data"]]
        self.assertEqual(list(range(101, 119)), ids)

    def test_book_elements_have_the_types_the_app_reads(self):
        text = service.raw("/tarnwick-server/castle/1?page=1&pagesize=8&resource=android"
                           "&memberId=%s&visitFrom=x" % member())[2].decode()
        for book in json.loads(text)["data"]:
            for name in ("bookId", "hashBuy", "isNewTarnWick"):
                self.assertIsInstance(book[name], int, name)
            for name in ("bookPrice", "bookmarketPrice"):
                self.assertIsInstance(book[name], float, name)
            for name in ("bookCoverUrl", "bookPlayUrl", "bookAuthor", "bookPress", "bookName"):
                self.assertIsInstance(book[name], str, name)
        # Decimals are written with a fraction (the app's decimal reader refuses 12) and read
        # back as the exact fen: 19.90 must not become 1989.
        for number in re.findall(r'"bookPrice":([0-9.eE+-]+)', text):
            self.assertRegex(number, r"[.eE]")
        prices = {b["bookId"]: b["bookPrice"] for b in json.loads(text)["data"]}
        self.assertEqual(1990, fen(prices[106]))
        self.assertEqual(199, fen(prices[102]))

    def test_unknown_store_and_bad_page_are_refused(self):
        self.assertNotEqual(0, self.page(99, 1)["code"])
        self.assertNotEqual(0, self.page(1, 0)["code"])


def whole_store(store):
    answer = service.get("castle/%d" % store, page=1, pagesize=100, resource="android",
                         memberId=member(), visitFrom="0")[1]
    return answer


def book_record(book_id):
    return service.get("store/book/%d" % book_id, memberId=member(), resource="android")[1]["data"]


class TrainStores(unittest.TestCase):
    """Every carriage of the home scene's train opens a store with books of its own kind."""

    def test_each_train_store_has_books_of_its_kind(self):
        vip_member = service.funded_member("train-vip", offer_id=3)
        service.post("/service/vip-days", memberId=str(vip_member), days="30")

        def in_vip_library(book):
            return 2 & service.get("member/newWhatIsTheRelationshipBetweenUserAndBook",
                                   memberId=vip_member, bookId=book["bookId"],
                                   resource="android")[1]["code"]

        kinds = [
            (20, "new", lambda book: book["isNewTarnWick"] == 1),
            (21, "recommended", lambda book: 4.2 <= book_record(book["bookId"])["avgScore"] < 4.6),
            (22, "picture books", lambda book: book["bookAuthor"] != "游戏小屋"),
            (23, "the Vodi Vovu series", lambda book: book["bookAuthor"] == "Vodi Vovu工作室"),
            (50, "free", lambda book: fen(book["bookPrice"]) == 0),
            (51, "five stars", lambda book: book_record(book["bookId"])["avgScore"] >= 4.6),
            (100, "the VIP library", in_vip_library),
        ]
        seen = {}
        for store, kind, belongs in kinds:
            with self.subTest(store=store, kind=kind):
                answer = whole_store(store)
                self.assertEqual(0, answer["code"], answer)
                ids = [book["bookId"] for book in answer["data"]]
                self.assertGreaterEqual(len(ids), 6)
                self.assertEqual(len(ids), answer["totalCount"])
                self.assertEqual([], [book["bookId"] for book in answer["data"]
                                      if not belongs(book)], "books not of the store's kind")
                seen[store] = tuple(ids)
        self.assertEqual(len(seen), len(set(seen.values())), "no two stores alike")

    def test_texts_shown_to_parents_say_nothing_of_files(self):
        shown = set()
        for store in [c["castleId"] for c in service.get(
                "castle", memberId=member(), page=1, pagesize=1000,
                resource="android")[1]["data"]] + [20, 21, 22, 23, 50, 51, 100]:
            shown.update(book["bookId"] for book in whole_store(store)["data"])
        self.assertIn(301, shown, "the repair shop's books stay for the player's failures")
        for book_id in sorted(shown):
            introduction = book_record(book_id)["bookIntroduction"]
            with self.subTest(book=book_id, introduction=introduction):
                self.assertTrue(introduction)
                for word in ("JSON", "json", "描述文件", "包里", "package", "zip"):
                    self.assertNotIn(word, introduction)

    def test_a_vip_book_outside_the_vip_library_is_rented_from_its_page(self):
        vip_member = service.funded_member("rent-box", offer_id=3)
        service.post("/service/vip-days", memberId=str(vip_member), days="30")
        self.assertEqual(1, book_record(156)["isVip"])
        relation = service.get("member/newWhatIsTheRelationshipBetweenUserAndBook",
                               memberId=vip_member, bookId=156, resource="android")[1]["code"]
        self.assertEqual((16, 0, 0), (relation & 16, relation & 2, relation & 8),
                         "readable with the card, outside the library, not bought")
        self.assertEqual(0, service.post("annualcard/pay", memberId=str(vip_member),
                                         bookId="156", resource="android",
                                         payType="2")[1]["code"])
        self.assertNotIn(156, [b["bookId"] for b in whole_store(100)["data"]])


class BookInformation(unittest.TestCase):
    def test_book_information_and_its_files(self):
        _, answer = service.get("store/book/101", memberId=member(), resource="android")
        self.assertEqual(0, answer["code"])
        data = answer["data"]
        self.assertEqual(101, data["bookId"])
        self.assertIsInstance(data["bookPage"], int)
        self.assertIsInstance(data["avgScore"], float)
        self.assertIsInstance(data["bookPrice"], float)
        for name in ("bookAuthor", "bookPress", "bookIntroduction", "bookName", "bookPlayUrl",
                     "bookCoverUrl"):
            self.assertIsInstance(data[name], str, name)
        status, _, cover = service.raw(data["bookCoverUrl"])
        self.assertEqual((200, b"\x89PNG"), (status, cover[:4]))
        status, headers, package = service.raw(data["bookPlayUrl"])
        self.assertEqual((200, b"PK"), (status, package[:2]))
        self.assertEqual(data["bookSize"], len(package))

    def test_page_counts_are_the_sample_packages_own(self):
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
        for book_id, package in ((101, "feature"), (125, "feature"), (201, "games")):
            found = glob.glob(os.path.join(root, "samples", "books", package, "**", "json.txt"),
                              recursive=True)
            with open(found[0], encoding="utf-8") as source:
                pages = len(json.load(source)["book"])
            data = service.get("store/book/%d" % book_id, memberId=member(),
                               resource="android")[1]["data"]
            self.assertEqual(pages, data["bookPage"], book_id)

    def test_unknown_book_answers_a_non_zero_code(self):
        self.assertNotEqual(0, service.get("store/book/999", memberId=member(),
                                           resource="android")[1]["code"])


class Relation(unittest.TestCase):
    def relation(self, member_id, book):
        return service.get("member/newWhatIsTheRelationshipBetweenUserAndBook",
                           memberId=member_id, bookId=book, resource="android")[1]

    def test_bits_follow_purchases_and_free_books(self):
        buyer = service.funded_member("rel1")
        before = self.relation(buyer, 103)
        self.assertIs(True, before["result"])
        self.assertEqual(0, before["code"] & 8)
        service.post("balancePay/pay", bookId="103", memberId=str(buyer), resource="android",
                     chargePlatformName="android", chargePlatformType="0", goodsType="1",
                     promotionsId="", orderMessage="", payType="2")
        self.assertEqual(8, self.relation(buyer, 103)["code"] & 8)
        self.assertEqual(32, self.relation(buyer, 101)["code"] & 32)  # a free book
        self.assertEqual(0, self.relation(buyer, 103)["code"] & 32)
        self.assertIs(False, self.relation(buyer, 999)["result"])


class Comments(unittest.TestCase):
    def comments(self, book):
        return service.post("memberEvaluate/getEvaluate", bookId=str(book), resource="android",
                            page="0", pageSize="20")[1]

    def test_list_has_text_and_voice_comments_with_their_types(self):
        answer = self.comments(101)
        self.assertEqual(1, answer["status"])
        self.assertEqual(len(answer["data"]["data"]), answer["data"]["count"])
        kinds = set()
        for comment in answer["data"]["data"]:
            for name in ("gevalId", "gevalType", "gevalScores", "memberId"):
                self.assertIsInstance(comment[name], int, name)
            for name in ("memberName", "avatarUrl", "gevalAddtime", "gevalTitle",
                         "gevalContent", "gevalVoiceUrl", "voiceDuration"):
                self.assertIsInstance(comment[name], str, name)
            self.assertRegex(comment["gevalAddtime"], r"^\d+")
            kinds.add(comment["gevalType"])
            if comment["gevalType"] != 0:
                status, _, voice = service.raw(comment["gevalVoiceUrl"])
                self.assertEqual((200, b"ID3"), (status, voice[:3]))
        self.assertEqual({0, 1}, kinds)

    def test_a_voice_comment_is_uploaded_listed_downloaded_and_deleted(self):
        author = str(service.funded_member("voice1"))
        recording = b"ID3 a recorded voice " * 200
        fields = {"memberId": author, "bookId": "103", "type": "1", "comment": "",
                  "gevalIsAnonymous": "0", "title": "*****", "score": "5",
                  "resource": "android", "voiceDuration": "7"}
        _, sent = service.post_multipart("memberEvaluate/addEvaluate", fields,
                                         {"file": ("voice.mp3", recording)})
        self.assertEqual(1, sent["status"])
        mine = [c for c in self.comments(103)["data"]["data"] if c["memberId"] == int(author)]
        self.assertEqual([(1, "7")], [(c["gevalType"], c["voiceDuration"]) for c in mine])
        status, headers, voice = service.raw(mine[0]["gevalVoiceUrl"])
        self.assertEqual((200, recording), (status, voice))
        _, deleted = service.post("memberEvaluate/delEvaluate", gevalId=str(mine[0]["gevalId"]),
                                  memberId=author, resource="android")
        self.assertEqual(1, deleted["status"])
        self.assertEqual(404, service.raw(mine[0]["gevalVoiceUrl"])[0])
        for name, change, files in (("no recording", {}, {}),
                                    ("no length", {"voiceDuration": "0"},
                                     {"file": ("v.mp3", recording)})):
            with self.subTest(name):
                _, refused = service.post_multipart("memberEvaluate/addEvaluate",
                                                    dict(fields, **change), files)
                self.assertEqual(0, refused["status"])
                self.assertIsInstance(refused["errorMessage"], str)

    def test_send_then_delete_own_comment_only(self):
        author = str(service.funded_member("cm1"))
        _, sent = service.post("memberEvaluate/addEvaluate", memberId=author, bookId="102",
                               type="0", comment="好看'); DROP TABLE comments;--",
                               gevalIsAnonymous="1", title="*****", score="4",
                               resource="iphone6", voiceDuration="0", file="")
        self.assertEqual(1, sent["status"])
        listed = self.comments(102)["data"]["data"]
        mine = [c for c in listed if c["memberId"] == int(author)]
        self.assertEqual("好看'); DROP TABLE comments;--", mine[0]["gevalContent"])
        geval = str(mine[0]["gevalId"])

        stranger = str(service.funded_member("cm2"))
        _, refused = service.post("memberEvaluate/delEvaluate", gevalId=geval,
                                  memberId=stranger, resource="android")
        self.assertEqual(0, refused["status"])
        self.assertIsInstance(refused["errorMessage"], str)
        _, deleted = service.post("memberEvaluate/delEvaluate", gevalId=geval, memberId=author,
                                  resource="android")
        self.assertEqual(1, deleted["status"])
        self.assertEqual(len(listed) - 1, self.comments(102)["data"]["count"])

    def test_bad_comments_are_refused_with_a_message(self):
        for score, text in (("0", "x"), ("6", "x"), ("4", ""), ("4", "长" * 501)):
            with self.subTest(score=score, length=len(text)):
                _, answer = service.post("memberEvaluate/addEvaluate", memberId=member(),
                                         bookId="101", type="0", comment=text,
                                         gevalIsAnonymous="1", title="*****", score=score,
                                         resource="iphone6", voiceDuration="0", file="")
                self.assertNotEqual(1, answer["status"])
                self.assertIsInstance(answer["errorMessage"], str)


if __name__ == "__main__":
    unittest.main()
