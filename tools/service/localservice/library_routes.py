"""The routes of the server notice and version, the member's library and reading records, the
catalogue (castles, store pages, book details, relations) and the comments.
"""

import datetime
import os

from . import catalogue
from .http import json_answer
from .money import yuan
from .routes_common import (BOUGHT, FREE, MAX_PAGE, MAX_TEXT, MAX_VOICE, MAX_VOICE_SECONDS,
                            NOTICE_ID, NOTICE_TEXT, NOTICE_TITLE, READ_BEFORE, READ_TIME_FORMAT,
                            RENTED, RENT_ENDED, UPDATE_PACKAGE_PATH, VIP_LIBRARY, VIP_READABLE,
                            _clip, _fail_code, _fail_result, _fail_status, _seconds_text)


class LibraryRoutes:
    """Route handlers of `Api` (api.py), which holds the store, settings and helpers they use."""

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
