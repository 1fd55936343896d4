"""The app's server API: every route under /tarnwick-server/, the signed gateway, the host's
log-in and payment routes, and the files (covers, pictures, avatars, voice files, book packages,
the update package).

Each answer carries the status member the app reads for that call ("code", "result", "status"
or "desc") with the JSON types the app's typed reads expect: integers as JSON integers, texts as
strings, yuan amounts as decimals written with a fraction (see money.py).

The route handlers live in groups (account_routes.py, library_routes.py, money_routes.py) that
`Api` takes in; the gateway, the files and the development controls are here.
"""

import datetime
import hmac
import io
import json
import os
import zipfile

from . import art, catalogue
from .account_routes import AccountRoutes
from .http import Router, bytes_answer, file_answer, json_answer
from .library_routes import LibraryRoutes
from .money import whole_yuan, yuan, yuan_text
from .money_routes import MoneyRoutes
from .routes_common import (ID, MAX_CONTENT, NOTICE_PICTURE_TEXT, NOTICE_TITLE, PREFIX,
                            READ_TIME_FORMAT, REQUEST_ID, REQUEST_ID_REFUSAL, UPDATE_PACKAGE_PATH,
                            _fail_code, _fail_status, _number)

# Sample readers' comments: (reader, book, 0 text or 1 voice, score, text, voice seconds),
# newest first. Voice comments play the first narration of their book's package.
SAMPLE_COMMENTS = [
    ("读者小明妈妈", 101, 0, 5, "孩子每天睡前都要听一遍。", 0),
    ("读者朵朵爸爸", 101, 1, 4, "", 6),
    ("读者乐乐", 101, 0, 4, "画面很温暖，小熊的表情特别可爱。", 0),
    ("读者豆豆妈妈", 101, 1, 5, "", 9),
    ("读者安安", 101, 0, 3, "故事有点短，希望多几页。", 0),
    ("读者果果爸爸", 102, 0, 5, "月亮船的配乐很好听。", 0),
    ("读者小满奶奶", 102, 1, 4, "", 5),
    ("读者糖糖", 105, 0, 5, "女儿学会了要勇敢。", 0),
    ("读者天天妈妈", 105, 1, 5, "", 12),
    ("读者多多", 106, 0, 4, "星星的家，我们读了三遍。", 0),
    ("读者小雨爸爸", 121, 0, 5, "大象的鼻子会喷水，孩子笑个不停。", 0),
    ("读者米粒", 121, 0, 4, "动物王国的书都很好看。", 0),
    ("读者阳阳妈妈", 121, 1, 5, "", 7),
    ("读者跳跳", 123, 1, 4, "", 4),
    ("读者晨晨爸爸", 141, 0, 5, "每天晚上的晚安书。", 0),
    ("读者妞妞", 141, 0, 5, "读完就睡着了。", 0),
    ("读者小满奶奶", 201, 0, 5, "拼图很好玩。", 0),
    ("读者壮壮", 201, 1, 4, "", 8),
]


class Settings:
    def __init__(self, books_dir, public_url, gateway_key, gateway_sign, app_version,
                 sms_outbox=None):
        self.books_dir = books_dir
        self.public_url = public_url.rstrip("/")
        self.gateway_key = gateway_key
        self.gateway_sign = gateway_sign
        self.app_version = app_version
        self.sms_outbox = sms_outbox




class Api(AccountRoutes, LibraryRoutes, MoneyRoutes):
    def __init__(self, store, settings):
        self.store = store
        self.settings = settings
        self.router = Router()
        self._gateway = {}
        self._register()

    # Helpers --------------------------------------------------------------------------------

    def url(self, path):
        return self.settings.public_url + path

    def cover_url(self, book_id):
        return self.url("/files/covers/%d.png" % book_id)

    def package_url(self, book_id):
        return self.url("/download/books/%d.zip" % book_id)

    def _member(self, request, name="memberId"):
        member_id = request.integer(name)
        if member_id is None or member_id <= 0:
            return None
        return self.store.member(member_id)

    def _book(self, value):
        return catalogue.BOOKS.get(value) if isinstance(value, int) else None

    def _package_path(self, book):
        path = os.path.join(self.settings.books_dir, book.package + ".zip")
        return path if os.path.isfile(path) else None

    def _kept_answer(self, request, member_id, route, handle):
        """Runs a money request once per request id (form member "requestId"); a request
        without one is run as it comes, as older apps send none."""
        request_id = request.text("requestId").strip()
        if not request_id:
            return handle()
        if member_id is None or not REQUEST_ID.fullmatch(request_id):
            return json_answer(REQUEST_ID_REFUSAL)

        def compute():
            answer = handle()
            return answer.status, answer.body

        kept = self.store.answer_once(request_id, member_id, route, compute)
        if kept is None:
            return json_answer(REQUEST_ID_REFUSAL)
        return json_answer(kept[1], kept[0])

    def _once(self, route, handler):
        def handle(request):
            member = self._member(request)
            return self._kept_answer(request, member["id"] if member else None, route,
                                     lambda: handler(request))
        return handle

    def _once_in_gateway(self, method, operation):
        def handle(member, content, request):
            return self._kept_answer(request, member["id"], method,
                                     lambda: operation(member, content))
        handle.wants_request = True
        return handle

    def _route(self, methods, path, handler):
        self.router.add(methods, PREFIX + path, handler)

    def _register(self):
        r = self._route
        # Accounts, children, guests.
        r(["POST"], "member/login.do", self.login)
        r(["POST"], "children/childrenList.do", self.children)
        r(["POST"], "children/addChildren.do", self.add_child)
        r(["POST"], "children/deleteChildren.do", self.delete_child)
        r(["POST"], "children/updateChildren.do", self.update_child)
        r(["POST"], "children/uploadHeadImage.do", self.upload_avatar)
        # The app posts the registration so that the password stays out of URLs and logs.
        r(["GET", "POST"], "coupon_corvin/createCouponBusiness.do", self.register)
        r(["POST"], "member/updateMemberInfo.do", self.update_member)
        r(["POST"], "note/send.do", self.send_code)
        r(["POST"], "member/modifyPassword.do", self.change_password)
        r(["POST"], "member/TouristRegister", self.guest)
        # Notice, version, library, records.
        r(["POST"], "member/getPushNotification", self.notification)
        r(["POST"], "version/newestVersion.do", self.version)
        r(["GET"], "Study/newStudyBuyOrRent", self.bought_and_rented)
        r(["POST"], "book/adddownloadrecord.do", self.download_record)
        r(["POST"], "member/saveReadHistory.do", self.save_reading)
        r(["POST"], "member/queryReadHistory.do", self.reading_history)
        # Catalogue and comments.
        r(["GET"], "castle", self.castles)
        r(["GET"], "castle/" + ID, self.store_page)
        r(["GET"], "store/book/" + ID, self.book_info)
        r(["GET"], "member/newWhatIsTheRelationshipBetweenUserAndBook", self.relation)
        r(["POST"], "memberEvaluate/getEvaluate", self.comments)
        r(["POST"], "memberEvaluate/addEvaluate", self.add_comment)
        r(["POST"], "memberEvaluate/delEvaluate", self.delete_comment)
        # Money.
        r(["GET"], "order/queryMemberAmount.do", self.balance)
        r(["GET"], "coupon_corvin/getActiveCouponList.do", self.red_packets)
        r(["POST"], "coupon_corvin/pay", self._once("coupon_corvin/pay", self.buy_with_red_packet))
        r(["POST"], "balancePay/pay", self._once("balancePay/pay", self.buy_with_balance))
        r(["POST"], "annualcard/pay", self._once("annualcard/pay", self.rent))
        r(["POST"], "order/NewQueryAmountList.do", self.recharge_offers)
        r(["POST"], "annualcard/CheckVipIdentity", self.check_vip)
        r(["POST"], "order/QueryOrderStatusnew.do", self.order_state)
        r(["GET"], "coupon_corvin/ShareCoupon", self.share_red_packet)
        r(["POST"], "pay/settle.do", self.settle)
        # The gateway and its operations.
        r(["POST"], "rest/api/service", self.gateway)
        self._gateway = {
            "tarnwick.member.signInStatus": self.sign_in_status,
            "tarnwick.member.getMyStudy": self.my_study,
            "tarnwick.pay.selVipInfo": self.vip_info,
            "tarnwick.applepay.BalancePayVip": self._once_in_gateway(
                "tarnwick.applepay.BalancePayVip", self.pay_vip),
        }
        # Files.
        add = self.router.add
        add(["GET"], "/files/covers/" + ID + ".png", self.cover)
        add(["GET"], "/files/castles/" + ID + ".png", self.castle_picture)
        add(["GET"], "/files/avatars/" + ID + ".png", self.avatar)
        add(["GET"], "/files/children/" + ID + ".png", self.child_avatar)
        add(["GET"], "/files/pictures/notice.png", lambda request: bytes_answer(
            art.notice(NOTICE_TITLE, NOTICE_PICTURE_TEXT), "image/png"))
        add(["GET"], "/files/voice/" + ID + ".mp3", self.voice)
        add(["GET"], "/download/books/" + ID + ".zip", self.package)
        add(["GET"], UPDATE_PACKAGE_PATH, self.update_package)
        # Development controls (loopback only, not part of the app's API).
        add(["POST"], "/service/signed-in-elsewhere", self.control_signed_elsewhere)
        add(["POST"], "/service/vip-days", self.control_vip_days)

    # Gateway --------------------------------------------------------------------------------

    def gateway(self, request):
        key = request.text("app_key").encode()
        sign = request.text("sign").encode()
        if not (hmac.compare_digest(key, self.settings.gateway_key.encode())
                and hmac.compare_digest(sign, self.settings.gateway_sign.encode())):
            return _fail_status("签名错误")
        if (request.text("format") != "json" or request.text("sign_method") != "md5"
                or request.text("v") != "1.0"):
            return _fail_status("不支持的格式或版本")
        try:
            datetime.datetime.strptime(request.text("timestamp"), READ_TIME_FORMAT)
        except ValueError:
            return _fail_status("时间戳无效")
        operation = self._gateway.get(request.text("method"))
        if operation is None:
            return _fail_status("未知的方法")
        text = request.text("content")
        try:
            # Content nested past Python's recursion limit is as unreadable as broken JSON.
            content = json.loads(text) if len(text) <= MAX_CONTENT else None
        except (ValueError, RecursionError):
            content = None
        if not isinstance(content, dict) or not all(isinstance(v, str)
                                                    for v in content.values()):
            return _fail_status("content 应为文本值的 JSON 对象")
        member_id = content.get("memberId", "")
        number = _number(member_id)
        member = self.store.member(number) if number else None
        if member is None:
            return _fail_status("会员不存在")
        if getattr(operation, "wants_request", False):
            return operation(member, content, request)
        return operation(member, content)

    def sign_in_status(self, member, content):
        elsewhere = self.store.take_signed_elsewhere(member["id"])
        return json_answer({"status": 1, "data": {"statusId": "1" if elsewhere else "0"}})

    def my_study(self, member, content):
        entries = self._library_entries(member["id"], True)
        size_text, page_text = content.get("pageSize", ""), content.get("page", "")
        size = max(1, min(_number(size_text, 10000), 10000))
        page = _number(page_text, 0)
        first = max(page - 1, 0) * size
        return json_answer({"status": 1, "data": {"total": len(entries),
                                                  "data": entries[first:first + size]}})

    def vip_info(self, member, content):
        card = self.store.vip(member["id"])
        now = self.store.now()
        days = max(0, (card["expire"] - now + 86399) // 86400) if card else 0
        books, seconds = self.store.reading_totals(member["id"])
        read = self.store.read_books(member["id"])
        prices = sum(catalogue.BOOKS[b].price for b in read if b in catalogue.BOOKS)
        _, rentals = self.store.library(member["id"])
        saved = sum(catalogue.BOOKS[row["book_id"]].price for row in rentals
                    if row["book_id"] in catalogue.BOOKS)
        reminder = {"expireTime": int(days), "readBookNum": books, "hours": seconds // 3600,
                    "minute": seconds % 3600 // 60, "booksPrice": whole_yuan(prices),
                    "saveMoney": whole_yuan(saved), "money": yuan(member["balance"])}
        cards = [{"androidPrice": c.price, "cardName": c.name, "cardType": c.card_type,
                  "abelType": c.abel_type, "cardTypeName": c.type_name,
                  "cardAbelType": c.badge, "cardTime": c.days} for c in catalogue.VIP_CARDS]
        return json_answer({"status": 1, "data": {"expirationReminder": reminder,
                                                  "cardTypeInfo": cards}})

    def pay_vip(self, member, content):
        card_type = content.get("cardType", "")
        card = catalogue.VIP_CARD_BY_TYPE.get(_number(card_type))
        if card is None:
            return _fail_status("会员卡不存在")
        paid = self.store.pay_vip(member["id"], card)
        if paid is None:
            return _fail_status("余额不足")
        balance, expire = paid
        return json_answer({"status": 1, "data": {
            "expireTime": datetime.datetime.fromtimestamp(expire).strftime("%Y-%m-%d"),
            "androidAmount": yuan_text(balance)}})

    # Files ----------------------------------------------------------------------------------

    def cover(self, request):
        book = self._book(request.args["id"])
        if book is None:
            return json_answer({"code": 404, "desc": "no such cover"}, 404)
        return bytes_answer(art.cover(book), "image/png")

    def castle_picture(self, request):
        castle = catalogue.CASTLE_BY_ID.get(request.args["id"])
        if castle is None:
            return json_answer({"code": 404, "desc": "no such picture"}, 404)
        return bytes_answer(art.castle(castle), "image/png")

    def avatar(self, request):
        return bytes_answer(art.avatar(request.args["id"]), "image/png")

    def voice(self, request):
        comment = self.store.comment(request.args["id"])
        if comment is not None and comment["type"] != 0 and comment["voice"]:
            return bytes_answer(bytes(comment["voice"]), "audio/mpeg")
        book = self._book(comment["book_id"]) if comment and comment["type"] != 0 else None
        package = self._package_path(book) if book else None
        data = _first_sound(package) if package else None
        if data is None:
            return json_answer({"code": 404, "desc": "no such voice file"}, 404)
        return bytes_answer(data, "audio/mpeg")

    def package(self, request):
        book = self._book(request.args["id"])
        path = self._package_path(book) if book else None
        if path is None:
            return json_answer({"code": 404, "desc": "no such book package"}, 404)
        return file_answer(path, "application/zip")

    def update_package(self, request):
        return bytes_answer(_update_package(self.settings.app_version),
                            "application/vnd.android.package-archive")

    def control_vip_days(self, request):
        member = self._member(request)
        days = request.integer("days")
        if member is None or days is None or not -3650 <= days <= 3650:
            return _fail_code("会员或天数无效")
        self.store.set_vip_days(member["id"], days)
        return json_answer({"code": 0})

    def control_signed_elsewhere(self, request):
        member = self._member(request)
        if member is None or not self.store.mark_signed_elsewhere(member["id"]):
            return _fail_code("会员不存在")
        return json_answer({"code": 0})


def _first_sound(package):
    try:
        with zipfile.ZipFile(package) as archive:
            # The package's pictures and sounds sit under its one top folder (Iphone1334/).
            names = sorted(n for n in archive.namelist()
                           if "sound/" in n and n.endswith(".mp3"))
            return archive.read(names[0]) if names else None
    except (OSError, zipfile.BadZipFile):
        return None


_update_cache = {}


def _update_package(version):
    """A small zip standing in for the app's update package (fixed bytes per version)."""
    if version not in _update_cache:
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
            info = zipfile.ZipInfo("AndroidManifest.txt", (2020, 1, 1, 0, 0, 0))
            archive.writestr(info, "tarnwick %s\n" % version + "update package\n" * 2000)
        _update_cache[version] = out.getvalue()
    return _update_cache[version]
