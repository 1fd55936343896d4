import sqlite3
import unittest

from service_fixture import ACCOUNT, PASSWORD, Service, fen

service = None


def setUpModule():
    global service
    service = Service()


def tearDownModule():
    service.stop()


class LogIn(unittest.TestCase):
    def test_good_password_answers_the_member_with_typed_members(self):
        status, answer = service.post("member/login.do", username=ACCOUNT, password=PASSWORD,
                                      resource="android")
        self.assertEqual(200, status)
        self.assertIs(True, answer["result"])
        data = answer["data"]
        self.assertIsInstance(data["memberId"], int)
        self.assertGreater(data["memberId"], 0)
        self.assertIsInstance(data["memberSex"], int)
        for name in ("memberCity", "memberProvince", "qq", "weixin", "sina", "balanceAmount"):
            self.assertIsInstance(data[name], str, name)
        self.assertEqual(5000, int(float(data["balanceAmount"]) * 100))

    def test_wrong_password_unknown_name_and_empty_password_are_refused_alike(self):
        for name, password in ((ACCOUNT, "wrong"), ("13911112222", PASSWORD), (ACCOUNT, "")):
            with self.subTest(name=name, password=password):
                _, answer = service.post("member/login.do", username=name, password=password,
                                         resource="android")
                self.assertIs(False, answer["result"])
                self.assertIsInstance(answer["errorMessage"], str)
                self.assertNotIn("data", answer)

    def test_password_is_neither_logged_nor_stored_in_the_clear(self):
        service.post("member/login.do", username=ACCOUNT, password=PASSWORD, resource="android")
        self.assertNotIn(PASSWORD, service.log())
        with sqlite3.connect(service.db) as db:
            stored = db.execute("SELECT salt, password FROM members WHERE name = ?",
                                (ACCOUNT,)).fetchone()
        self.assertEqual(16, len(stored[0]))
        self.assertNotIn(PASSWORD.encode(), bytes(stored[1]))


class Registration(unittest.TestCase):
    PHONE = "13700000009"

    def test_code_then_registration_then_log_in_and_a_welcome_red_packet(self):
        _, sent = service.post("note/send.do", mobileNum=self.PHONE, type="1", resource="android")
        self.assertEqual(0, sent["code"])
        self.assertNotIn("num", sent)  # the code travels by the outbox only
        code = service.code_for(self.PHONE)
        self.assertNotIn(code, service.log())

        _, refused = service.get("coupon_corvin/createCouponBusiness.do", memberName=self.PHONE,
                                 memberPasswd="secret99", resource="android",
                                 verifyCode="000000" if code != "000000" else "111111")
        self.assertIs(False, refused["result"])
        self.assertTrue(refused["fail"])

        _, answer = service.get("coupon_corvin/createCouponBusiness.do", memberName=self.PHONE,
                                memberPasswd="secret99", resource="android", verifyCode=code)
        self.assertIs(True, answer["result"], answer)
        data = answer["data"]
        self.assertIsInstance(data["memberId"], int)
        self.assertIsInstance(data["memberSex"], str)
        self.assertEqual("5", data["couponSum"])
        self.assertNotIn("secret99", service.log())

        _, login = service.post("member/login.do", username=self.PHONE, password="secret99",
                                resource="android")
        self.assertEqual(data["memberId"], login["data"]["memberId"])
        _, packets = service.get("coupon_corvin/getActiveCouponList.do",
                                 memberId=data["memberId"])
        self.assertEqual([5.0], [p["coupon_amount"] for p in packets["data"]])

        # The code was used up, and the number is now taken.
        _, again = service.get("coupon_corvin/createCouponBusiness.do", memberName=self.PHONE,
                               memberPasswd="secret99", resource="android", verifyCode=code)
        self.assertIs(False, again["result"])
        _, taken = service.post("note/send.do", mobileNum=self.PHONE, type="1",
                                resource="android")
        self.assertEqual(10003, taken["code"])

    def test_password_change_needs_the_code_sent_to_the_number(self):
        phone = "13700000010"
        service.post("note/send.do", mobileNum=phone, type="1", resource="android")
        service.get("coupon_corvin/createCouponBusiness.do", memberName=phone,
                    memberPasswd="first-pw", resource="android",
                    verifyCode=service.code_for(phone))
        _, without = service.post("member/modifyPassword.do", memberName=phone,
                                  password="second-pw", resource="android")
        self.assertNotEqual(0, without["code"])
        self.assertIsInstance(without["desc"], str)

        service.post("note/send.do", mobileNum=phone, type="0", resource="android")
        _, changed = service.post("member/modifyPassword.do", memberName=phone,
                                  password="second-pw", verifyCode=service.code_for(phone))
        self.assertEqual(0, changed["code"])
        self.assertIs(True, service.post("member/login.do", username=phone, password="second-pw",
                                         resource="android")[1]["result"])
        self.assertIs(False, service.post("member/login.do", username=phone,
                                          password="first-pw", resource="android")[1]["result"])

    def test_bad_numbers_and_short_passwords_are_refused(self):
        self.assertNotEqual(0, service.post("note/send.do", mobileNum="12345", type="1",
                                            resource="android")[1]["code"])
        _, short = service.get("coupon_corvin/createCouponBusiness.do", memberName="13700000011",
                               memberPasswd="abc", resource="android", verifyCode="123456")
        self.assertIs(False, short["result"])


class GuestsChildrenAndMemberData(unittest.TestCase):
    def test_guest_id_is_stable_per_equipment(self):
        first = service.post("member/TouristRegister", equipmentCode="dev-A", resource="android")
        again = service.post("member/TouristRegister", equipmentCode="dev-A", resource="android")
        other = service.post("member/TouristRegister", equipmentCode="dev-B", resource="android")
        self.assertIs(True, first[1]["result"])
        self.assertIsInstance(first[1]["memberId"], int)
        self.assertEqual(first[1]["memberId"], again[1]["memberId"])
        self.assertNotEqual(first[1]["memberId"], other[1]["memberId"])
        self.assertIs(False, service.post("member/TouristRegister", equipmentCode="",
                                          resource="android")[1]["result"])

    def test_children_list_add_update_delete(self):
        member = str(service.member_id)
        _, listed = service.post("children/childrenList.do", memberId=member, resource="android")
        self.assertEqual(0, listed["code"])
        before = len(listed["data"])
        child = listed["data"][0]
        self.assertIsInstance(child["childrenId"], int)
        self.assertIsInstance(child["childrenSex"], int)
        for name in ("childrenName", "childrenBirth", "avatarUrl"):
            self.assertIsInstance(child[name], str)
        status, _, picture = service.raw(child["avatarUrl"])
        self.assertEqual((200, b"\x89PNG"), (status, picture[:4]))

        _, added = service.post("children/addChildren.do", memberId=member, childrenName="阿福",
                                childrenSex="1", childrenBirth="2021-01-02", resource="android")
        self.assertIsInstance(added["childrenId"], int)
        self.assertGreater(added["childrenId"], 0)
        _, updated = service.post("children/updateChildren.do", childrenId=str(added["childrenId"]),
                                  childrenName="阿福福", childrenSex="2",
                                  childrenBirth="2021-01-03", resource="iphone6")
        self.assertEqual(0, updated["code"])
        names = [c["childrenName"] for c in service.post(
            "children/childrenList.do", memberId=member, resource="android")[1]["data"]]
        self.assertIn("阿福福", names)

        # Another member cannot delete the child; its own member can, once.
        stranger = service.post("member/TouristRegister", equipmentCode="dev-C",
                                resource="android")[1]["memberId"]
        for member_id, expected in ((str(stranger), False), (member, True), (member, False)):
            _, deleted = service.post("children/deleteChildren.do", memberId=member_id,
                                      childrenId=str(added["childrenId"]), resource="android")
            self.assertEqual(expected, deleted["code"] == 0)
        self.assertEqual(before, len(service.post("children/childrenList.do", memberId=member,
                                                  resource="android")[1]["data"]))

    def test_a_member_has_at_most_three_children(self):
        member = str(service.post("member/TouristRegister", equipmentCode="dev-3",
                                  resource="android")[1]["memberId"])

        def add(name):
            return service.post("children/addChildren.do", memberId=member, childrenName=name,
                                childrenSex="2", childrenBirth="2022-02-02",
                                resource="android")[1]

        ids = [add(name)["childrenId"] for name in ("一一", "二二", "三三")]
        self.assertTrue(all(isinstance(i, int) and i > 0 for i in ids))
        refused = add("四四")
        self.assertNotIn("childrenId", refused)
        self.assertNotEqual(0, refused["code"])
        self.assertIsInstance(refused["desc"], str)
        service.post("children/deleteChildren.do", memberId=member, childrenId=str(ids[1]),
                     resource="android")
        self.assertGreater(add("四四")["childrenId"], 0)
        names = [c["childrenName"] for c in service.post(
            "children/childrenList.do", memberId=member, resource="android")[1]["data"]]
        self.assertEqual(["一一", "三三", "四四"], names)

    def test_an_uploaded_photo_is_the_childs_portrait_on_the_next_list(self):
        member = str(service.post("member/TouristRegister", equipmentCode="dev-photo",
                                  resource="android")[1]["memberId"])
        child = str(service.post("children/addChildren.do", memberId=member,
                                 childrenName="小满", childrenSex="1",
                                 childrenBirth="2021-05-06", resource="android")[1]["childrenId"])

        def listed_url():
            return service.post("children/childrenList.do", memberId=member,
                                resource="android")[1]["data"][0]["avatarUrl"]

        def upload(member_id, picture, child_id=child):
            return service.post_multipart(
                "/tarnwick-server/children/uploadHeadImage.do",
                {"memberId": member_id, "childrenId": child_id, "resource": "android"},
                {"file": ("head.png", picture)})[1]

        drawn = listed_url()
        photo = b"\x89PNG\r\n\x1a\n" + b"first photo"
        stranger = str(service.post("member/TouristRegister", equipmentCode="dev-photo-2",
                                    resource="android")[1]["memberId"])
        refusals = [("another member's child", stranger, photo, child),
                    ("no such child", member, photo, "999999"),
                    ("not a picture", member, b"GIF89a...", child),
                    ("no picture", member, b"", child)]
        for name, member_id, picture, child_id in refusals:
            with self.subTest(name):
                self.assertNotEqual(0, upload(member_id, picture, child_id)["code"])
        self.assertEqual(drawn, listed_url(), "refusals change nothing")

        answer = upload(member, photo)
        self.assertEqual(0, answer["code"])
        self.assertEqual(answer["avatarUrl"], listed_url())
        self.assertNotEqual(drawn, listed_url())
        self.assertEqual((200, photo), service.raw(listed_url())[0::2])
        second = b"\x89PNG\r\n\x1a\n" + b"second photo"
        upload(member, second)
        self.assertNotEqual(answer["avatarUrl"], listed_url(), "a new photo is a new address")
        self.assertEqual(second, service.raw(listed_url())[2])

    def test_bad_child_values_are_refused(self):
        for sex, name in (("3", "x"), ("1", ""), ("one", "x")):
            with self.subTest(sex=sex, name=name):
                _, answer = service.post("children/addChildren.do",
                                         memberId=str(service.member_id), childrenName=name,
                                         childrenSex=sex, childrenBirth="", resource="android")
                self.assertNotIn("childrenId", answer)

    def test_the_seeded_member_has_money_red_packets_and_a_child_who_reads(self):
        member = service.member_id
        self.assertEqual(5000, fen(service.balance(member)))
        _, packets = service.get("coupon_corvin/getActiveCouponList.do", memberId=member)
        amounts = sorted(fen(p["coupon_amount"]) for p in packets["data"])
        self.assertEqual([100, 200, 350, 500, 1000], amounts)
        self.assertEqual(2, packets["expiring_coupon_count"], "two end within the week")
        self.assertEqual(len({p["coupon_expire_time"] for p in packets["data"]}), 5)
        _, children = service.post("children/childrenList.do", memberId=str(member),
                                   resource="android")
        child = children["data"][0]
        _, history = service.post("member/queryReadHistory.do", memberId=str(member),
                                  childrenId=str(child["childrenId"]))
        self.assertEqual(0, history["code"])
        self.assertEqual(3, history["data"]["bookCount"])
        self.assertEqual(75.0, history["data"]["timeCount"])
        _, vip = service.post("annualcard/CheckVipIdentity", memberId=str(member))
        self.assertIs(False, vip["isVip"], "the VIP cards are there to be bought")
        _, login = service.post("member/login.do", username=ACCOUNT, password=PASSWORD,
                                resource="android")
        bindings = (login["data"]["weixin"], login["data"]["qq"], login["data"]["sina"])
        self.assertGreater(len(bindings[0]), 3, "WeChat bound")
        self.assertEqual(("", ""), bindings[1:], "QQ and Weibo not")

    def test_member_data_update(self):
        _, answer = service.post("member/updateMemberInfo.do", memberId=str(service.member_id),
                                 city="苏州", sex="2", province="江苏", resource="android")
        self.assertEqual(0, answer["code"])
        _, login = service.post("member/login.do", username=ACCOUNT, password=PASSWORD,
                                resource="android")
        self.assertEqual(("苏州", 2), (login["data"]["memberCity"], login["data"]["memberSex"]))
        _, refused = service.post("member/updateMemberInfo.do", memberId="999999", city="",
                                  sex="1", province="", resource="android")
        self.assertNotEqual(0, refused["code"])


if __name__ == "__main__":
    unittest.main()
