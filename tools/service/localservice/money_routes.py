"""The routes that read or move money: balance, red packets, purchases, rents, recharge offers,
VIP checks, order states, shared red packets and the host's payment settlement.
"""

import datetime
import re

from . import catalogue
from .http import json_answer
from .money import whole_yuan, yuan
from .store import AlreadySettled, Refused
from .routes_common import READ_TIME_FORMAT, _clip, _fail_code, _fail_result


class MoneyRoutes:
    """Route handlers of `Api` (api.py), which holds the store, settings and helpers they use."""

    # Money ----------------------------------------------------------------------------------

    def balance(self, request):
        member = self._member(request)
        if member is None:
            return _fail_result("会员不存在")
        return json_answer({"result": True, "data": {
            "balance_amount": yuan(member["balance"]), "member_id": member["id"],
            "pe_updatetime": datetime.datetime.fromtimestamp(member["updated"]).strftime(
                READ_TIME_FORMAT)}})

    def red_packets(self, request):
        member = self._member(request)
        if member is None:
            return _fail_result("会员不存在")
        rows, soon = self.store.red_packets(member["id"])
        data = [{"coupon_id": row["id"], "coupon_amount": yuan(row["amount"]),
                 "coupon_expire_time": datetime.datetime.fromtimestamp(row["expire"]).strftime(
                     READ_TIME_FORMAT)} for row in rows]
        return json_answer({"result": True, "expiring_coupon_count": soon, "data": data})

    def buy_with_red_packet(self, request):
        member = self._member(request)
        book = self._book(request.integer("bookId"))
        coupon_id = request.integer("couponId")
        if member is None or book is None or coupon_id is None:
            return json_answer({"result": False, "code": 2, "errorMessage": "购买信息有误"})
        try:
            outcome = self.store.buy(member["id"], book, coupon_id)
        except Refused as refused:
            return json_answer({"result": False, "code": 3, "errorMessage": str(refused)})
        if outcome == "short":
            return json_answer({"result": False, "code": -1, "errorMessage": "余额不足"})
        return json_answer({"result": True, "code": 0})

    def buy_with_balance(self, request):
        member = self._member(request)
        book = self._book(request.integer("bookId"))
        if member is None or book is None:
            return _fail_code("购买信息有误", 2)
        if self.store.buy(member["id"], book) == "short":
            return _fail_code("余额不足", -1)
        return json_answer({"code": 0, "desc": "success"})

    def rent(self, request):
        member = self._member(request)
        book = self._book(request.integer("bookId"))
        if member is None or book is None:
            return _fail_code("租阅信息有误", 2)
        outcome = self.store.rent(member["id"], book)
        codes = {"rented": (0, "success"), "already": (4, "已租阅"),
                 "not-vip": (1, "不是会员"), "not-vip-book": (3, "这本书不在会员书库")}
        code, desc = codes[outcome]
        return json_answer({"code": code, "desc": desc})

    def recharge_offers(self, request):
        offers = catalogue.RECHARGE_OFFERS
        return json_answer({
            "result": True,
            "Coupon": [{"coupon_amount": whole_yuan(o.bonus), "coupon_id": o.bonus_id}
                       for o in offers if o.bonus],
            "data": [{"real_price": whole_yuan(o.price), "id": o.offer_id} for o in offers]})

    def check_vip(self, request):
        member = self._member(request)
        if member is None:
            return _fail_result("会员不存在")
        card = self.store.vip(member["id"])
        if card is None:
            return json_answer({"result": True, "isVip": False})
        return json_answer({"result": True, "isVip": True, "startTime": card["start"],
                            "expireTime": card["expire"], "times": card["times"]})

    def order_state(self, request):
        member = self._member(request)
        book = self._book(request.integer("bookid"))
        if member is None or book is None:
            return _fail_result("查询失败")
        purchase = self.store.purchase(member["id"], book.book_id)
        if purchase is not None:
            return json_answer({"result": True, "type": 1, "order_id": "B%d" % purchase["id"]})
        rental = self.store.rental(member["id"], book.book_id)
        if rental is not None and rental["expire"] > self.store.now():
            return json_answer({"result": True, "type": 0,
                                "order_id": "R%d-%d" % (member["id"], book.book_id)})
        return json_answer({"result": True, "type": 2, "order_id": ""})

    def share_red_packet(self, request):
        member = self._member(request)
        if member is None:
            return _fail_code("会员不存在")
        amount = self.store.grant_red_packet(member["id"], catalogue.SHARE_RED_PACKET, "share",
                                             once=True)
        if amount is None:
            return _fail_code("已经领过分享红包了")
        return json_answer({"code": 0, "data": {"coupon_amount": yuan(amount)}})

    def settle(self, request):
        """The host's payment screens settle here (setting zandu.pay.route)."""
        member = self._member(request, "memberid")
        kind = request.text("contenttpye")
        item = request.integer("paytype")
        order_id = request.text("orderid").strip()
        if member is None or item is None or not re.fullmatch(r"[A-Za-z0-9_-]{1,64}", order_id):
            return json_answer({"result": False, "code": 1, "errorMessage": "订单信息有误"})
        try:
            self.store.settle(order_id, member["id"], kind, item,
                              _clip(request.text("channel"))[:32])
        except AlreadySettled as settled:
            return json_answer({"result": False, "code": 3, "errorMessage": str(settled)})
        except Refused as refused:
            return json_answer({"result": False, "code": 1, "errorMessage": str(refused)})
        return json_answer({"result": True, "code": 0})
