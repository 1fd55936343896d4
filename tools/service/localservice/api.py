"""The app's server API: every route under /tarnwick-server/, the signed gateway, the host's
log-in and payment routes, and the files (covers, pictures, avatars, voice files, book packages,
the update package).

Each answer carries the status member the app reads for that call ("code", "result", "status"
or "desc") with the JSON types the app's typed reads expect: integers as JSON integers, texts as
strings, yuan amounts as decimals written with a fraction (see money.py).
"""

import datetime
import hmac
import io
import json
import os
import re
import zipfile

from . import art, catalogue
from .http import Router, bytes_answer, file_answer, json_answer
from .money import whole_yuan, yuan, yuan_text
from .store import AlreadySettled, Refused

PREFIX = "/tarnwick-server/"
GATEWAY_PATH = PREFIX + "rest/api/service"
LOGIN_PATH = PREFIX + "member/login.do"
PAY_SETTLE_PATH = PREFIX + "pay/settle.do"
UPDATE_PACKAGE_PATH = "/download/tarnwick.apk"
READ_TIME_FORMAT = "%Y-%m-%d %H:%M:%S"
MAX_TEXT = 500
MAX_PAGE = 1_000_000
MAX_CONTENT = 64 * 1024
MAX_VOICE = 2 << 20
MAX_AVATAR = 2 << 20
MAX_VOICE_SECONDS = 600
# The id a route takes from its path: a decimal number of at most nine digits.
ID = "<int(max=999999999):id>"
# The app's id of one money request (one tap): letters, digits, '-' and '_'.
REQUEST_ID = re.compile(r"[A-Za-z0-9_-]{1,64}")
# Refuses a request whose id is unusable in each money call's own terms: no purchase ("result"
# false, "code" 2), no card ("status" 0).
REQUEST_ID_REFUSAL = {"result": False, "code": 2, "status": 0, "desc": "请求编号无效",
                      "errorMessage": "请求编号无效"}

# Relation bits of a member to a book, as the book detail scene reads them.
READ_BEFORE, VIP_LIBRARY, BOUGHT, VIP_READABLE, FREE, RENTED, RENT_ENDED = 1, 2, 8, 16, 32, 128, 256

# The server notice: a picture notice whose tap opens its picture in the browser.
NOTICE_ID = 3
NOTICE_TITLE = "新书上架"
NOTICE_TEXT = "童话城堡来了八本新书，动物王国和晚安剧场也开门啦。"
NOTICE_PICTURE_TEXT = "童话城堡、动物王国和晚安剧场来了新书"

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


def _fail_code(desc, code=1):
    return json_answer({"code": code, "desc": desc})


def _fail_result(message, key="errorMessage"):
    return json_answer({"result": False, key: message})


def _fail_status(message):
    return json_answer({"status": 0, "errorMessage": message})


def _seconds_text(seconds):
    return "%d" % seconds


def _number(text, default=None):
    """A non-negative decimal integer written in ASCII digits, else the default."""
    return int(text) if re.fullmatch(r"[0-9]{1,9}", text or "") else default


def _clip(text):
    return text.strip()[:MAX_TEXT]


class Api:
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

    # Accounts -------------------------------------------------------------------------------

    def _member_data(self, row):
        return {"memberId": row["id"], "memberSex": row["sex"], "memberName": row["name"] or "",
                "memberCity": row["city"], "memberProvince": row["province"],
                "balanceAmount": yuan_text(row["balance"]), "qq": row["qq"],
                "weixin": row["weixin"], "sina": row["sina"]}

    def login(self, request):
        name, password = request.text("username").strip(), request.text("password")
        if not name or not password:
            return _fail_result("请输入账号和密码")
        row = self.store.check_login(name, password)
        if row is None:
            return _fail_result("账号或密码错误")
        return json_answer({"result": True, "data": self._member_data(row)})

    def register(self, request):
        name = request.text("memberName").strip()
        password = request.text("memberPasswd")
        if not re.fullmatch(r"1\d{10}", name):
            return _fail_result("请输入11位手机号", "fail")
        if len(password) < 6 or len(password) > 64:
            return _fail_result("密码长度应为6到64位", "fail")
        try:
            row = self.store.register(name, password, request.text("verifyCode"))
        except Refused as refused:
            return _fail_result(str(refused), "fail")
        data = self._member_data(row)
        data["memberSex"] = str(row["sex"])
        data["couponSum"] = "%d" % whole_yuan(catalogue.WELCOME_RED_PACKET)
        return json_answer({"result": True, "data": data})

    def send_code(self, request):
        phone = request.text("mobileNum").strip()
        kind = request.text("type")
        if not re.fullmatch(r"1\d{10}", phone):
            return _fail_code("请输入11位手机号")
        known = self.store.is_member_name(phone)
        if kind == "1" and known:
            return _fail_code("该手机号已注册", 10003)
        if kind != "1" and not known:
            # Answer as for a known number so that the call does not tell which numbers exist.
            return json_answer({"code": 0, "desc": "success"})
        try:
            code = self.store.issue_code(phone)
        except Refused as refused:
            return _fail_code(str(refused))
        self._deliver_code(phone, code)
        return json_answer({"code": 0, "desc": "success"})

    def _deliver_code(self, phone, code):
        """Stands in for the text message: the code goes to the outbox file, never to a log
        or an answer."""
        if self.settings.sms_outbox:
            with open(self.settings.sms_outbox, "a", encoding="utf-8") as outbox:
                outbox.write("%s %s\n" % (phone, code))

    def change_password(self, request):
        name, password = request.text("memberName").strip(), request.text("password")
        if len(password) < 6 or len(password) > 64:
            return _fail_code("密码长度应为6到64位")
        try:
            self.store.change_password(name, password, request.text("verifyCode"))
        except Refused as refused:
            return _fail_code(str(refused))
        return json_answer({"code": 0, "desc": "success"})

    def guest(self, request):
        equipment = request.text("equipmentCode").strip()
        if not equipment or len(equipment) > 128:
            return _fail_result("设备号无效")
        return json_answer({"result": True, "memberId": self.store.guest(equipment)})

    def update_member(self, request):
        member = self._member(request)
        sex = request.integer("sex")
        if member is None or sex not in (1, 2):
            return _fail_code("修改失败", -1)
        self.store.update_member(member["id"], sex, _clip(request.text("city")),
                                 _clip(request.text("province")))
        return json_answer({"code": 0, "desc": "success"})

    # Children -------------------------------------------------------------------------------

    def children(self, request):
        member = self._member(request)
        if member is None:
            return _fail_code("会员不存在")
        data = [{"childrenId": row["id"], "childrenSex": row["sex"], "childrenName": row["name"],
                 "childrenBirth": row["birth"], "avatarUrl": self._child_avatar_url(row["id"])}
                for row in self.store.children(member["id"])]
        return json_answer({"code": 0, "data": data})

    def _child_avatar_url(self, child_id):
        version = self.store.avatar_version(child_id)
        if version is None:
            return self.url("/files/avatars/%d.png" % child_id)
        # The version makes a new portrait a new address, so no cache keeps the old one.
        return self.url("/files/children/%d.png?v=%d" % (child_id, version))

    def upload_avatar(self, request):
        """The host's photo of a child (memberId, childrenId, the picture as the multipart part
        "file", PNG or JPEG up to 2 MiB): the children list names it from now on."""
        member = self._member(request)
        child_id = request.integer("childrenId")
        if member is None or child_id is None or not self.store.child_of(member["id"],
                                                                         child_id):
            return _fail_code("宝贝不存在")
        upload = request.files.get("file")
        picture = upload.read(MAX_AVATAR + 1) if upload is not None else b""
        if not picture or len(picture) > MAX_AVATAR:
            return _fail_code("没有收到照片")
        if not (picture.startswith(b"\x89PNG\r\n\x1a\n") or picture.startswith(b"\xff\xd8\xff")):
            return _fail_code("照片应为PNG或JPEG图片")
        self.store.set_avatar(child_id, picture)
        return json_answer({"code": 0, "desc": "success",
                            "avatarUrl": self._child_avatar_url(child_id)})

    def child_avatar(self, request):
        picture = self.store.avatar_picture(request.args["id"])
        if picture is None:
            return json_answer({"code": 404, "desc": "no such portrait"}, 404)
        kind = "image/png" if picture.startswith(b"\x89PNG") else "image/jpeg"
        return bytes_answer(picture, kind)

    def _child_values(self, request):
        name = _clip(request.text("childrenName"))
        sex = request.integer("childrenSex")
        birth = _clip(request.text("childrenBirth"))
        if not name or sex not in (1, 2):
            return None
        return name, sex, birth

    def add_child(self, request):
        member = self._member(request)
        values = self._child_values(request)
        if member is None or values is None:
            return _fail_code("添加失败")
        child_id = self.store.add_child(member["id"], *values)
        if child_id is None:
            return _fail_code("最多添加%d个宝贝" % catalogue.MAX_CHILDREN, 2)
        return json_answer({"code": 0, "childrenId": child_id})

    def delete_child(self, request):
        member = self._member(request)
        child_id = request.integer("childrenId")
        if member is None or child_id is None or not self.store.delete_child(member["id"],
                                                                              child_id):
            return _fail_code("删除失败")
        return json_answer({"code": 0, "desc": "success"})

    def update_child(self, request):
        # The call names no member, so only the child's id says whose record it is.
        child_id = request.integer("childrenId")
        values = self._child_values(request)
        if child_id is None or values is None or not self.store.update_child(child_id, *values):
            return _fail_code("修改失败")
        return json_answer({"code": 0, "desc": "success"})

    # Notice, version, library, records -------------------------------------------------------

    def notification(self, request):
        return json_answer({"desc": "success", "data": {
            "pushId": NOTICE_ID, "pushType": 1,
            "imageUrl": self.url("/files/pictures/notice.png"),
            "pushUrl": self.url("/files/pictures/notice.png"), "pushTitle": NOTICE_TITLE,
            "pushString": NOTICE_TEXT, "pushVersion": self.settings.app_version}})

    def version(self, request):
        return json_answer({"code": 0, "data": {
            "versionNum": self.settings.app_version,
            "downloadUrl": self.url(UPDATE_PACKAGE_PATH)}})

    def _library_entries(self, member_id, with_borrow_state):
        purchases, rentals = self.store.library(member_id)
        now = self.store.now()
        entries = []
        for row in purchases:
            entries.append((row["book_id"], "1", "0", row["time"]))
        bought = {row["book_id"] for row in purchases}
        for row in rentals:
            if row["book_id"] in bought:
                continue
            if row["expire"] > now:
                entries.append((row["book_id"], "2", "1", row["start"]))
            elif with_borrow_state:
                entries.append((row["book_id"], "3", "0", row["start"]))
        data = []
        for book_id, relation, borrow_state, when in entries:
            element = {"bookId": "%d" % book_id, "bookPlayUrl": self.package_url(book_id),
                       "bookCoverUrl": self.cover_url(book_id), "bookRelationState": relation,
                       "time": _seconds_text(when)}
            if with_borrow_state:
                element["borrowState"] = borrow_state
            data.append(element)
        return data

    def bought_and_rented(self, request):
        member = self._member(request)
        if member is None:
            return json_answer({"code": 1, "data": []})
        return json_answer({"code": 0, "data": self._library_entries(member["id"], False)})

    def download_record(self, request):
        member = self._member(request)
        book = self._book(request.integer("bookId"))
        if member is None or book is None:
            return _fail_code("记录失败")
        self.store.record_download(member["id"], book.book_id)
        return json_answer({"code": 0, "desc": "success"})

    def save_reading(self, request):
        member = self._member(request)
        child_id = request.integer("childrenId", 0)
        book_id = request.integer("bookId")
        start, end = request.text("readStartTime").strip(), request.text("readEndTime").strip()
        try:
            began = datetime.datetime.strptime(start, READ_TIME_FORMAT)
            ended = datetime.datetime.strptime(end, READ_TIME_FORMAT)
        except ValueError:
            return _fail_code("时间格式错误")
        if (member is None or book_id is None or book_id <= 0 or child_id is None
                or ended < began):
            return _fail_code("记录无效")
        if child_id > 0 and not self.store.child_of(member["id"], child_id):
            return _fail_code("宝贝不存在")
        seconds = int((ended - began).total_seconds())
        self.store.save_reading(member["id"], max(child_id, 0), book_id, start, end, seconds)
        return json_answer({"code": 0, "desc": "success"})

    def reading_history(self, request):
        member = self._member(request)
        child_id = request.integer("childrenId")
        if member is None or child_id is None:
            return _fail_code("查询失败")
        books, seconds = self.store.reading_totals(member["id"], max(child_id, 0))
        return json_answer({"code": 0, "data": {"bookCount": books,
                                                "timeCount": round(seconds / 60.0, 2) + 0.0}})

    # Catalogue ------------------------------------------------------------------------------

    def castles(self, request):
        data = []
        for index, castle in enumerate(catalogue.CASTLES):
            picture = self.url("/files/castles/%d.png" % castle.castle_id)
            data.append({"castleId": castle.castle_id, "castleName": castle.name,
                         "storeBorder": castle.border, "bgUrl": picture, "castleType": 0,
                         "sort": index, "hasNewBook": int(any(
                             catalogue.BOOKS[b].new for b in castle.book_ids)),
                         "borderUrl": "", "bagUrl": picture})
        return json_answer({"code": 0, "totalPage": 1, "data": data})

    def _book_element(self, book, member_id):
        bought = member_id is not None and self.store.bought(member_id, book.book_id)
        return {"bookId": book.book_id, "hashBuy": int(bought), "bookPrice": yuan(book.price),
                "isNewTarnWick": int(book.new), "bookmarketPrice": yuan(book.market_price),
                "bookCoverUrl": self.cover_url(book.book_id),
                "bookPlayUrl": self.package_url(book.book_id), "bookAuthor": book.author,
                "bookPress": book.press, "bookName": book.name, "remainTime": 0}

    def store_page(self, request):
        castle = catalogue.STORE_BY_ID.get(request.args["id"])
        page = request.integer("page", 1)
        size = request.integer("pagesize", 8)
        if castle is None:
            return _fail_code("书店不存在")
        if page is None or size is None or not 1 <= page <= MAX_PAGE or not 1 <= size <= 100:
            return _fail_code("页码无效")
        member = self._member(request)
        member_id = member["id"] if member else None
        books = [catalogue.BOOKS[b] for b in castle.book_ids]
        shown = books[(page - 1) * size:page * size]
        return json_answer({"code": 0, "totalCount": len(books),
                            "data": [self._book_element(b, member_id) for b in shown]})

    def book_info(self, request):
        book = self._book(request.args["id"])
        if book is None:
            return _fail_code("书不存在")
        package = self._package_path(book)
        data = {"bookId": book.book_id, "bookAuthor": book.author, "bookPress": book.press,
                "bookIntroduction": book.introduction, "bookName": book.name,
                "bookPlayUrl": self.package_url(book.book_id),
                "bookCoverUrl": self.cover_url(book.book_id), "bookPage": book.pages,
                "bookPrice": yuan(book.price), "bookmarketPrice": yuan(book.market_price),
                "avgScore": float(book.score), "isVip": int(book.vip),
                "bookSize": os.path.getsize(package) if package else 0,
                "bookViewUrl": self.cover_url(book.book_id), "remainTime": 0}
        return json_answer({"code": 0, "data": data})

    def relation(self, request):
        book = self._book(request.integer("bookId"))
        member = self._member(request)
        if book is None or member is None:
            return _fail_result("查询失败")
        code = 0
        if book.book_id in self.store.read_books(member["id"]):
            code |= READ_BEFORE
        if book.vip and book.library:
            code |= VIP_LIBRARY
        if self.store.bought(member["id"], book.book_id):
            code |= BOUGHT
        if book.vip and self.store.vip(member["id"]) is not None:
            code |= VIP_READABLE
        if book.price == 0:
            code |= FREE
        rental = self.store.rental(member["id"], book.book_id)
        if rental is not None:
            code |= RENTED
            if rental["expire"] <= self.store.now():
                code |= RENT_ENDED
        return json_answer({"result": True, "code": code})

    # Comments -------------------------------------------------------------------------------

    def comments(self, request):
        book = self._book(request.integer("bookId"))
        page = request.integer("page", 0)
        size = request.integer("pageSize", 20)
        if book is None:
            return _fail_status("书不存在")
        if page is None or size is None or not 0 <= page <= MAX_PAGE or not 1 <= size <= 100:
            return _fail_status("页码无效")
        count, rows = self.store.comments(book.book_id, page, size)
        data = []
        for row in rows:
            voice = row["type"] != 0
            data.append({
                "gevalId": row["id"], "gevalType": row["type"], "gevalScores": row["score"],
                "memberName": "匿名" if row["anonymous"] else row["member_name"],
                "memberId": row["member_id"],
                "avatarUrl": self.url("/files/avatars/%d.png" % row["member_id"]),
                "gevalAddtime": _seconds_text(row["time"]), "gevalTitle": row["title"],
                "gevalContent": row["content"],
                "gevalVoiceUrl": self.url("/files/voice/%d.mp3" % row["id"]) if voice else "",
                "voiceDuration": "%d" % row["voice_seconds"] if voice else ""})
        return json_answer({"status": 1, "data": {"count": count, "data": data}})

    def add_comment(self, request):
        """A text comment (type "0", as the app sends it), or a voice comment (type "1": the
        recording as the multipart part "file", its length in seconds as voiceDuration, as a
        phone's recorder screen uploads it)."""
        member = self._member(request)
        book = self._book(request.integer("bookId"))
        score = request.integer("score")
        text = request.text("comment").strip()
        kind = request.text("type", "0")
        if member is None or book is None:
            return _fail_status("书或会员不存在")
        if kind not in ("0", "1"):
            return _fail_status("评论类型无效")
        if score is None or not 1 <= score <= 5:
            return _fail_status("请给出1到5星")
        voice, seconds = None, 0
        if kind == "1":
            upload = request.files.get("file")
            voice = upload.read(MAX_VOICE + 1) if upload is not None else b""
            seconds = request.integer("voiceDuration")
            if not voice or len(voice) > MAX_VOICE:
                return _fail_status("没有收到录音")
            if seconds is None or not 1 <= seconds <= MAX_VOICE_SECONDS:
                return _fail_status("录音长度无效")
            if len(text) > MAX_TEXT:
                return _fail_status("评论应为0到%d个字" % MAX_TEXT)
        elif not text or len(text) > MAX_TEXT:
            return _fail_status("评论应为1到%d个字" % MAX_TEXT)
        comment_id = self.store.add_comment(member["id"], book.book_id, score,
                                            _clip(request.text("title"))[:50], text,
                                            int(request.text("gevalIsAnonymous") == "1"),
                                            voice, seconds or 0)
        return json_answer({"status": 1, "data": {"gevalId": comment_id}})

    def delete_comment(self, request):
        member = self._member(request)
        comment_id = request.integer("gevalId")
        if member is None or comment_id is None or not self.store.delete_comment(comment_id,
                                                                                  member["id"]):
            return _fail_status("只能删除自己的评论")
        return json_answer({"status": 1})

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
