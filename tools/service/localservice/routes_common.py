"""What the API's route groups share: the paths, the limits of what a request may send, the
relation bits, the server notice's texts and the failure answers each call's status member
takes.
"""

import re

from .http import json_answer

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
