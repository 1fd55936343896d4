"""The routes of accounts and children: log-in, registration, codes, passwords, guests, member
data, and each child's record and avatar.
"""

import re

from . import catalogue
from .http import bytes_answer, json_answer
from .money import whole_yuan, yuan_text
from .store import Refused
from .routes_common import MAX_AVATAR, _clip, _fail_code, _fail_result


class AccountRoutes:
    """Route handlers of `Api` (api.py), which holds the store, settings and helpers they use."""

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
