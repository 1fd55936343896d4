import re
import threading
import unittest

from service_fixture import Service, fen

service = None


def setUpModule():
    global service
    service = Service()


def tearDownModule():
    service.stop()


def buy(member_id, book_id):
    return service.post("balancePay/pay", bookId=str(book_id), memberId=str(member_id),
                        resource="android", chargePlatformName="android",
                        chargePlatformType="0", goodsType="1", promotionsId="",
                        orderMessage="", payType="2")[1]


def red_packets(member_id):
    return service.get("coupon_corvin/getActiveCouponList.do", memberId=member_id)[1]


class Balance(unittest.TestCase):
    def test_balance_is_a_decimal_the_app_reads_to_the_fen(self):
        text = service.raw("/tarnwick-server/order/queryMemberAmount.do?memberId=%d"
                           "&resource=android" % service.member_id)[2].decode()
        self.assertRegex(re.search(r'"balance_amount":([^,}]+)', text).group(1), r"[.eE]")
        self.assertEqual(5000, fen(service.balance(service.member_id)))

    def test_recharge_through_the_payment_route_credits_once_per_order(self):
        guest = service.funded_member("pay1", offer_id=1)
        self.assertEqual(1000, fen(service.balance(guest)))
        # The offer's red packet came with it.
        self.assertEqual([2.0], [p["coupon_amount"] for p in red_packets(guest)["data"]])
        # A second charge for one order is refused and moves nothing.
        again = service.post("pay/settle.do", memberid=str(guest), contenttpye="recharge",
                             paytype="1", orderid="Rpay1", channel="alipay")[1]
        self.assertEqual((False, 3), (again["result"], again["code"]))
        self.assertIsInstance(again["errorMessage"], str)
        self.assertEqual(1000, fen(service.balance(guest)))
        self.assertEqual(1, len(red_packets(guest)["data"]))
        reused = service.post("pay/settle.do", memberid=str(guest), contenttpye="recharge",
                              paytype="3", orderid="Rpay1", channel="alipay")[1]
        self.assertIs(False, reused["result"])
        self.assertEqual(1000, fen(service.balance(guest)))

    def test_recharge_offers_are_whole_yuan_integers(self):
        _, answer = service.post("order/NewQueryAmountList.do?type=2")
        self.assertIs(True, answer["result"])
        self.assertEqual(6, len(answer["data"]))
        self.assertEqual(3, len(answer["Coupon"]))
        for element in answer["data"]:
            self.assertIsInstance(element["real_price"], int)
            self.assertIsInstance(element["id"], int)
        for element in answer["Coupon"]:
            self.assertIsInstance(element["coupon_amount"], int)
            self.assertIsInstance(element["coupon_id"], int)


class BuyingBooks(unittest.TestCase):
    def test_buying_moves_the_balance_once(self):
        guest = service.funded_member("buy1")  # 30 yuan
        self.assertEqual(0, buy(guest, 106)["code"])  # 19.90
        self.assertEqual(3000 - 1990, fen(service.balance(guest)))
        self.assertEqual(0, buy(guest, 106)["code"])  # owned: answered as bought, not charged
        self.assertEqual(1010, fen(service.balance(guest)))
        self.assertEqual(-1, buy(guest, 105)["code"])  # 12.00 is more than is left
        self.assertEqual(1010, fen(service.balance(guest)))
        self.assertEqual(2, buy(guest, 999)["code"])

    def test_concurrent_purchases_of_one_book_charge_once(self):
        guest = service.funded_member("buy2")
        codes = []
        threads = [threading.Thread(target=lambda: codes.append(buy(guest, 110)["code"]))
                   for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual([0] * 8, codes)
        self.assertEqual(3000 - 1500, fen(service.balance(guest)))

    def test_red_packet_pays_first_and_is_used_up(self):
        guest = service.funded_member("buy3", offer_id=2)  # 30 yuan and a 5 yuan red packet
        packet = red_packets(guest)["data"][0]
        self.assertIsInstance(packet["coupon_id"], int)
        self.assertIsInstance(packet["coupon_amount"], float)
        self.assertIsInstance(packet["coupon_expire_time"], str)
        answer = service.post("coupon_corvin/pay", memberId=str(guest),
                              couponId=str(packet["coupon_id"]), bookId="105",
                              resource="android", chargePlatformType="0",
                              chargePlatformName="android")[1]
        self.assertIs(True, answer["result"])
        self.assertEqual(3000 - (1200 - 500), fen(service.balance(guest)))
        self.assertEqual([], red_packets(guest)["data"])
        reused = service.post("coupon_corvin/pay", memberId=str(guest),
                              couponId=str(packet["coupon_id"]), bookId="109",
                              resource="android", chargePlatformType="0",
                              chargePlatformName="android")[1]
        self.assertIs(False, reused["result"])
        self.assertTrue(reused["errorMessage"])
        self.assertEqual(2300, fen(service.balance(guest)))

    def test_someone_elses_red_packet_is_refused(self):
        owner = service.funded_member("buy4", offer_id=1)
        other = service.funded_member("buy5")
        packet = red_packets(owner)["data"][0]["coupon_id"]
        answer = service.post("coupon_corvin/pay", memberId=str(other), couponId=str(packet),
                              bookId="104", resource="android", chargePlatformType="0",
                              chargePlatformName="android")[1]
        self.assertIs(False, answer["result"])
        self.assertEqual(3000, fen(service.balance(other)))

    def test_expiring_count_and_share_red_packet_once(self):
        answer = red_packets(service.member_id)
        self.assertIsInstance(answer["expiring_coupon_count"], int)
        self.assertEqual(2, answer["expiring_coupon_count"])  # the seeded 3- and 5-day ones
        guest = service.funded_member("share1")
        first = service.get("coupon_corvin/ShareCoupon", memberId=guest, resource="android")[1]
        self.assertEqual(0, first["code"])
        self.assertEqual(300, fen(first["data"]["coupon_amount"]))
        second = service.get("coupon_corvin/ShareCoupon", memberId=guest, resource="android")[1]
        self.assertNotEqual(0, second["code"])


class VipCards(unittest.TestCase):
    def test_card_from_the_balance_then_rent_then_library(self):
        guest = service.funded_member("vip1", offer_id=3)  # 50 yuan
        member = str(guest)
        self.assertIs(False, service.post("annualcard/CheckVipIdentity",
                                          memberId=member)[1]["isVip"])
        self.assertEqual(1, service.post("annualcard/pay", memberId=member, bookId="104",
                                         resource="android", payType="2")[1]["code"])

        info = service.gateway("tarnwick.pay.selVipInfo", {"memberId": member})
        self.assertEqual(1, info["status"])
        reminder = info["data"]["expirationReminder"]
        for name in ("expireTime", "readBookNum", "hours", "minute", "booksPrice", "saveMoney"):
            self.assertIsInstance(reminder[name], int, name)
        self.assertEqual(5000, fen(reminder["money"]))
        cards = info["data"]["cardTypeInfo"]
        self.assertEqual([290, 2900, 12800], [c["androidPrice"] for c in cards])
        self.assertEqual([2, 1, 0], [c["cardAbelType"] for c in cards], "trial, offer, none")

        paid = service.gateway("tarnwick.applepay.BalancePayVip",
                               {"memberId": member, "chargePlatformName": "android",
                                "chargePlatformTypeStr": "0", "resource": "android",
                                "cardType": "2"})
        self.assertEqual(1, paid["status"])
        self.assertIsInstance(paid["data"]["androidAmount"], str)
        self.assertEqual(2100, fen(float(paid["data"]["androidAmount"])))
        self.assertRegex(paid["data"]["expireTime"], r"^\d{4}-\d{2}-\d{2}$")
        short = service.gateway("tarnwick.applepay.BalancePayVip",
                                {"memberId": member, "chargePlatformName": "android",
                                 "chargePlatformTypeStr": "0", "resource": "android",
                                 "cardType": "3"})
        self.assertEqual(0, short["status"])
        self.assertEqual(2100, fen(service.balance(guest)))

        state = service.post("annualcard/CheckVipIdentity", memberId=member)[1]
        self.assertIs(True, state["isVip"])
        for name in ("startTime", "expireTime", "times"):
            self.assertIsInstance(state[name], int, name)
        self.assertEqual(30 * 86400, state["expireTime"] - state["startTime"])

        rent = [service.post("annualcard/pay", memberId=member, bookId="104",
                             resource="android", payType="2")[1]["code"] for _ in range(2)]
        self.assertEqual([0, 4], rent)
        self.assertEqual(3, service.post("annualcard/pay", memberId=member, bookId="103",
                                         resource="android", payType="2")[1]["code"])
        relation = service.get("member/newWhatIsTheRelationshipBetweenUserAndBook",
                               memberId=guest, bookId=104, resource="android")[1]["code"]
        self.assertEqual((128, 16, 0), (relation & 128, relation & 16, relation & 256))
        self.assertEqual(0, buy(guest, 102)["code"])

        library = service.gateway("tarnwick.member.getMyStudy",
                                  {"memberId": member, "resource": "android", "page": "0",
                                   "pageSize": "10000"})
        self.assertEqual(1, library["status"])
        entries = {e["bookId"]: e for e in library["data"]["data"]}
        self.assertEqual({"102": "1", "104": "2"},
                         {k: e["bookRelationState"] for k, e in entries.items()})
        for entry in entries.values():
            for name in ("bookId", "bookPlayUrl", "bookCoverUrl", "bookRelationState",
                         "borrowState", "time"):
                self.assertIsInstance(entry[name], str, name)
        _, plain = service.get("Study/newStudyBuyOrRent", memberId=member, resource="android")
        self.assertEqual({"102", "104"}, {e["bookId"] for e in plain["data"]})

    def test_a_money_request_sent_again_with_its_request_id_is_applied_once(self):
        guest = service.funded_member("again1", offer_id=3)  # 50 yuan
        member = str(guest)
        card = {"memberId": member, "chargePlatformName": "android",
                "chargePlatformTypeStr": "0", "resource": "android", "cardType": "1"}

        def pay_card(request_id):
            return service.gateway("tarnwick.applepay.BalancePayVip", card,
                                   requestId=request_id)

        def buy_book(request_id, book_id="104"):
            return service.post("balancePay/pay", bookId=book_id, memberId=member,
                                resource="android", chargePlatformName="android",
                                chargePlatformType="0", goodsType="1", promotionsId="",
                                orderMessage="", payType="2", requestId=request_id)[1]

        first = pay_card("tap-1")
        self.assertEqual(1, first["status"])
        # The copies of one tap, one after another and eight at once, answer the first answer.
        self.assertEqual(first, pay_card("tap-1"))
        copies = []
        threads = [threading.Thread(target=lambda: copies.append(pay_card("tap-2")))
                   for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(1, len({str(c) for c in copies}), copies)
        self.assertEqual(5000 - 2 * 290, fen(service.balance(guest)))
        state = service.post("annualcard/CheckVipIdentity", memberId=member)[1]
        self.assertEqual((2, 14 * 86400), (state["times"],
                                           state["expireTime"] - state["startTime"]))

        # A refusal is kept as well: the copy of a tap that found the balance short stays short
        # after a recharge; a new tap pays.
        self.assertEqual(0, service.gateway("tarnwick.applepay.BalancePayVip",
                                            dict(card, cardType="3"),
                                            requestId="tap-3")["status"])
        bought = buy_book("tap-4")
        self.assertEqual(0, bought["code"])
        self.assertEqual(bought, buy_book("tap-4"))
        self.assertEqual(5000 - 2 * 290 - 500, fen(service.balance(guest)))

        # An id is one member's one request: another route, another member or a malformed id
        # is refused and moves nothing.
        other = service.funded_member("again2", offer_id=3)
        refusals = [
            buy_book("tap-1", "105")["code"],
            service.gateway("tarnwick.applepay.BalancePayVip", dict(card, memberId=str(other)),
                            requestId="tap-1")["status"],
            buy_book("x" * 65, "105")["code"],
            buy_book("tap 5", "105")["code"],
        ]
        self.assertEqual([2, 0, 2, 2], refusals)
        self.assertEqual(5000 - 2 * 290 - 500, fen(service.balance(guest)))
        self.assertEqual(5000, fen(service.balance(other)))

    def test_card_bought_on_the_payment_screen(self):
        guest = service.funded_member("vip2")
        settled = service.post("pay/settle.do", memberid=str(guest), contenttpye="card",
                               paytype="3", orderid="Cvip2", channel="wxpay")[1]
        self.assertIs(True, settled["result"])
        state = service.post("annualcard/CheckVipIdentity", memberId=str(guest))[1]
        self.assertEqual(365 * 86400, state["expireTime"] - state["startTime"])
        self.assertEqual(3000, fen(service.balance(guest)))

    def test_one_host_order_settled_at_once_from_many_threads_credits_once(self):
        guest = service.post("member/TouristRegister", equipmentCode="twice",
                             resource="android")[1]["memberId"]
        answers = []
        threads = [threading.Thread(target=lambda: answers.append(service.post(
            "pay/settle.do", memberid=str(guest), contenttpye="card", paytype="2",
            orderid="Ctwice", channel="wxpay")[1]["result"])) for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual([True] + [False] * 7, sorted(answers, reverse=True))
        state = service.post("annualcard/CheckVipIdentity", memberId=str(guest))[1]
        self.assertEqual((1, 30 * 86400), (state["times"],
                                           state["expireTime"] - state["startTime"]))

    def test_host_payments_come_back_through_the_server_calls(self):
        guest = service.funded_member("round1", offer_id=3)  # 50 yuan and a 10-yuan red packet
        member = str(guest)
        self.assertEqual(5000, fen(service.balance(guest)))
        packets = red_packets(guest)["data"]
        self.assertEqual([1000], [fen(p["coupon_amount"]) for p in packets])
        info = service.gateway("tarnwick.pay.selVipInfo", {"memberId": member})
        self.assertEqual((5000, 0), (fen(info["data"]["expirationReminder"]["money"]),
                                     info["data"]["expirationReminder"]["expireTime"]))

        # A book bought with the red packet: both the packet and the balance move.
        answer = service.post("coupon_corvin/pay", memberId=member,
                              couponId=str(packets[0]["coupon_id"]), bookId="106",
                              resource="android", chargePlatformType="0",
                              chargePlatformName="android")[1]
        self.assertIs(True, answer["result"])
        self.assertEqual(5000 - (1990 - 1000), fen(service.balance(guest)))
        self.assertEqual([], red_packets(guest)["data"])
        relation = service.get("member/newWhatIsTheRelationshipBetweenUserAndBook",
                               memberId=guest, bookId=106, resource="android")[1]["code"]
        self.assertEqual(8, relation & 8)
        self.assertEqual(0, buy(guest, 106)["code"], "confirmed again: answered, not charged")
        self.assertEqual(4010, fen(service.balance(guest)))

        # A year card on the host's payment screen: the VIP state and the VIP books follow.
        self.assertEqual(0, service.get("member/newWhatIsTheRelationshipBetweenUserAndBook",
                                        memberId=guest, bookId=104,
                                        resource="android")[1]["code"] & 16)
        settled = service.post("pay/settle.do", memberid=member, contenttpye="card",
                               paytype="3", orderid="Cround1", channel="alipay")[1]
        self.assertIs(True, settled["result"])
        self.assertIs(True, service.post("annualcard/CheckVipIdentity",
                                         memberId=member)[1]["isVip"])
        self.assertEqual(16, service.get("member/newWhatIsTheRelationshipBetweenUserAndBook",
                                         memberId=guest, bookId=104,
                                         resource="android")[1]["code"] & 16)
        info = service.gateway("tarnwick.pay.selVipInfo", {"memberId": member})
        self.assertEqual(365, info["data"]["expirationReminder"]["expireTime"])
        self.assertEqual(4010, fen(service.balance(guest)), "the card did not touch the balance")

    def test_the_vip_days_control_sets_the_days_the_reminders_count(self):
        guest = service.funded_member("days1")
        for days, vip in ((3, True), (1, True), (0, False)):
            with self.subTest(days=days):
                self.assertEqual(0, service.post("/service/vip-days", memberId=str(guest),
                                                 days=str(days))[1]["code"])
                info = service.gateway("tarnwick.pay.selVipInfo", {"memberId": str(guest)})
                self.assertEqual(days, info["data"]["expirationReminder"]["expireTime"])
                self.assertIs(vip, service.post("annualcard/CheckVipIdentity",
                                                memberId=str(guest))[1]["isVip"])
        self.assertNotEqual(0, service.post("/service/vip-days", memberId="999999",
                                            days="3")[1]["code"])

    def test_order_state(self):
        guest = service.funded_member("ord1")
        self.assertEqual(2, service.post("order/QueryOrderStatusnew.do", bookid="103",
                                         memberId=str(guest), resource="android",
                                         orderid="-1")[1]["type"])
        buy(guest, 103)
        answer = service.post("order/QueryOrderStatusnew.do", bookid="103", memberId=str(guest),
                              resource="android", orderid="-1")[1]
        self.assertEqual((True, 1), (answer["result"], answer["type"]))
        self.assertTrue(answer["order_id"])


if __name__ == "__main__":
    unittest.main()
