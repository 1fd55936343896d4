"""The service's state in SQLite: members and guests, children, verification codes, balances,
red packets, purchases, rentals, VIP cards, payments, comments, reading and download records.

One connection serves every request thread; a lock makes each operation one transaction, and
the money moves are guarded in SQL as well (a balance never goes below 0, a book is bought once
per member), so a repeated or concurrent request cannot charge twice.
"""

# Sections, in order: the limits and the schema; the refusals and the password hashing; Store:
# opening, the schema's version and the transaction every operation runs in, the money requests
# kept once; members and guests; verification codes; children and their avatars; money (balance,
# red packets, purchases, settled payments); VIP cards and rentals, the library; comments; reading
# and download records.

import hashlib
import hmac
import json
import os
import secrets
import sqlite3
import threading
import time

from . import catalogue

PBKDF2_ROUNDS = 100_000
FIRST_MEMBER_ID = 10001
CODE_LIFETIME = 1800
CODE_INTERVAL = 60
CODE_ATTEMPTS = 5
# The seeded account's WeChat binding (its QQ and Weibo stay unbound), so that the account page
# shows both states.
SAMPLE_WEIXIN = "wx_sample_13800"
# Raised whenever the tables or the sample data change: a stored database of another version is
# set aside and the service starts fresh, so that it never serves half-old sample data.
DATA_VERSION = 4

SCHEMA = """
CREATE TABLE IF NOT EXISTS members (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT UNIQUE,
    equipment TEXT UNIQUE,
    salt BLOB,
    password BLOB,
    sex INTEGER NOT NULL DEFAULT 1,
    city TEXT NOT NULL DEFAULT '',
    province TEXT NOT NULL DEFAULT '',
    qq TEXT NOT NULL DEFAULT '',
    weixin TEXT NOT NULL DEFAULT '',
    sina TEXT NOT NULL DEFAULT '',
    balance INTEGER NOT NULL DEFAULT 0 CHECK (balance >= 0),
    signed_elsewhere INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL,
    updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS children (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    member_id INTEGER NOT NULL REFERENCES members(id),
    name TEXT NOT NULL,
    sex INTEGER NOT NULL,
    birth TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS codes (
    phone TEXT PRIMARY KEY,
    code TEXT NOT NULL,
    issued INTEGER NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS coupons (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    member_id INTEGER NOT NULL REFERENCES members(id),
    amount INTEGER NOT NULL CHECK (amount > 0),
    expire INTEGER NOT NULL,
    used INTEGER,
    source TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS purchases (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    member_id INTEGER NOT NULL REFERENCES members(id),
    book_id INTEGER NOT NULL,
    price INTEGER NOT NULL,
    from_balance INTEGER NOT NULL,
    coupon_id INTEGER,
    time INTEGER NOT NULL,
    UNIQUE (member_id, book_id)
);
CREATE TABLE IF NOT EXISTS rentals (
    member_id INTEGER NOT NULL REFERENCES members(id),
    book_id INTEGER NOT NULL,
    start INTEGER NOT NULL,
    expire INTEGER NOT NULL,
    PRIMARY KEY (member_id, book_id)
);
CREATE TABLE IF NOT EXISTS vip (
    member_id INTEGER PRIMARY KEY REFERENCES members(id),
    start INTEGER NOT NULL,
    expire INTEGER NOT NULL,
    times INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS payments (
    order_id TEXT PRIMARY KEY,
    member_id INTEGER NOT NULL,
    kind TEXT NOT NULL,
    item INTEGER NOT NULL,
    channel TEXT NOT NULL,
    time INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS requests (
    request_id TEXT PRIMARY KEY,
    member_id INTEGER NOT NULL,
    route TEXT NOT NULL,
    status INTEGER NOT NULL,
    answer TEXT NOT NULL,
    time INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS comments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    book_id INTEGER NOT NULL,
    member_id INTEGER NOT NULL,
    type INTEGER NOT NULL,
    score INTEGER NOT NULL,
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    voice_seconds INTEGER NOT NULL DEFAULT 0,
    voice BLOB,
    anonymous INTEGER NOT NULL DEFAULT 0,
    time INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS readings (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    member_id INTEGER NOT NULL,
    child_id INTEGER NOT NULL,
    book_id INTEGER NOT NULL,
    start TEXT NOT NULL,
    end TEXT NOT NULL,
    seconds INTEGER NOT NULL,
    UNIQUE (member_id, child_id, book_id, start)
);
CREATE TABLE IF NOT EXISTS avatars (
    child_id INTEGER PRIMARY KEY REFERENCES children(id),
    picture BLOB NOT NULL,
    version INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS downloads (
    member_id INTEGER NOT NULL,
    book_id INTEGER NOT NULL,
    time INTEGER NOT NULL
);
"""


def _time_text(seconds):
    return time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(seconds))


class Refused(Exception):
    """An operation the state does not allow; the text is safe to show to the user."""


class AlreadySettled(Refused):
    """A payment order that was settled before."""


def hash_password(password, salt=None):
    salt = salt if salt is not None else os.urandom(16)
    return salt, hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, PBKDF2_ROUNDS)


def remove_database(path):
    """Deletes a database file with its journal files; True when there was one."""
    found = False
    for suffix in ("", "-wal", "-shm", "-journal"):
        try:
            os.remove(path + suffix)
            found = True
        except FileNotFoundError:
            pass
    return found


class Store:
    """The state in one SQLite database. A file database keeps everything across runs (it is
    written through SQLite's write-ahead log, each operation one durable transaction);
    ":memory:" lives as long as the process. `fresh` deletes a stored file first."""

    def __init__(self, path, clock=time.time, fresh=False):
        self._clock = clock
        self._lock = threading.Lock()
        # Held across a kept-answer lookup, the money move and the keeping, so that two copies
        # of one request arriving at once are applied once.
        self._once_lock = threading.Lock()
        self.started_fresh = path == ":memory:"
        if path != ":memory:":
            if fresh:
                remove_database(path)
            self.started_fresh = not os.path.exists(path)
        self._db = self._open(path)
        if self._stored_version() not in (None, DATA_VERSION):
            # Another version's tables or samples: keep the file aside and start anew.
            self._db.close()
            for suffix in ("", "-wal", "-shm"):
                if os.path.exists(path + suffix):
                    os.replace(path + suffix, path + ".old" + suffix)
            self.started_fresh = True
            self._db = self._open(path)
        with self._lock, self._db:
            self._db.executescript(SCHEMA)
            self._db.execute("PRAGMA user_version = %d" % DATA_VERSION)
            if self._db.execute("SELECT COUNT(*) FROM members").fetchone()[0] == 0:
                self._db.execute("INSERT INTO sqlite_sequence (name, seq) VALUES ('members', ?)",
                                 (FIRST_MEMBER_ID - 1,))

    @staticmethod
    def _open(path):
        db = sqlite3.connect(path, check_same_thread=False)
        db.row_factory = sqlite3.Row
        db.execute("PRAGMA foreign_keys = ON")
        if path != ":memory:":
            db.execute("PRAGMA journal_mode = WAL")
            db.execute("PRAGMA synchronous = FULL")
        return db

    def _stored_version(self):
        tables = self._db.execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"
                                  " AND name = 'members'").fetchone()[0]
        return self._db.execute("PRAGMA user_version").fetchone()[0] if tables else None

    def now(self):
        return int(self._clock())

    def close(self):
        with self._lock:
            self._db.close()

    def answer_once(self, request_id, member_id, route, compute):
        """The answer of a money request with the app's request id: the first request runs
        compute() -> (status, body) and its answer is kept; a repeat (the app's copy of a
        request whose answer was lost) gets the kept answer and moves nothing. An id kept for
        another member or route answers None."""
        with self._once_lock:
            row = self._run(lambda db: db.execute(
                "SELECT * FROM requests WHERE request_id = ?", (request_id,)).fetchone())
            if row is not None:
                if row["member_id"] != member_id or row["route"] != route:
                    return None
                return row["status"], json.loads(row["answer"])
            status, body = compute()
            self._run(lambda db: db.execute(
                "INSERT INTO requests (request_id, member_id, route, status, answer, time)"
                " VALUES (?, ?, ?, ?, ?, ?)",
                (request_id, member_id, route, status, json.dumps(body, ensure_ascii=False),
                 self.now())))
            return status, body

    def _run(self, work):
        """Runs work(db) as one transaction under the lock."""
        with self._lock:
            try:
                with self._db:
                    return work(self._db)
            except sqlite3.IntegrityError as error:
                raise Refused("数据冲突") from error

    # Members and guests ---------------------------------------------------------------------

    def seed(self, account, password, balance, readers):
        """Creates or refreshes the seeded account (its password follows the setting) and the
        catalogue's sample readers and comments; returns the account's member id."""

        def work(db):
            now = self.now()
            member_id = None
            if account:
                salt, digest = hash_password(password)
                row = db.execute("SELECT id FROM members WHERE name = ?", (account,)).fetchone()
                if row:
                    member_id = row["id"]
                    db.execute("UPDATE members SET salt = ?, password = ? WHERE id = ?",
                               (salt, digest, member_id))
                else:
                    member_id = db.execute(
                        "INSERT INTO members (name, salt, password, sex, city, province, balance,"
                        " weixin, created, updated)"
                        " VALUES (?, ?, ?, 1, '杭州', '浙江', ?, ?, ?, ?)",
                        (account, salt, digest, balance, SAMPLE_WEIXIN, now, now)).lastrowid
                    child_id = db.execute(
                        "INSERT INTO children (member_id, name, sex, birth)"
                        " VALUES (?, '小满', 2, '2020-05-01')", (member_id,)).lastrowid
                    for book in catalogue.BOOKS.values():
                        if book.price == 0:  # the bookshelf starts with the free books
                            db.execute("INSERT INTO purchases (member_id, book_id, price,"
                                       " from_balance, time) VALUES (?, ?, 0, 0, ?)",
                                       (member_id, book.book_id, now))
                    for amount, days in ((catalogue.WELCOME_RED_PACKET, catalogue.RED_PACKET_DAYS),
                                         ) + catalogue.SEEDED_RED_PACKETS:
                        db.execute("INSERT INTO coupons (member_id, amount, expire, source)"
                                   " VALUES (?, ?, ?, 'welcome')", (member_id, amount,
                                                                   now + days * 86400))
                    # The child has read a few of the free books, so its centre shows numbers.
                    for days_ago, book_id, minutes in ((3, 101, 12), (2, 108, 25), (1, 112, 38)):
                        began = now - days_ago * 86400
                        db.execute(
                            "INSERT INTO readings (member_id, child_id, book_id, start, end,"
                            " seconds) VALUES (?, ?, ?, ?, ?, ?)",
                            (member_id, child_id, book_id, _time_text(began),
                             _time_text(began + minutes * 60), minutes * 60))
            if db.execute("SELECT COUNT(*) FROM comments").fetchone()[0] == 0:
                for age, (name, book_id, kind, score, text, seconds) in enumerate(readers):
                    reader = db.execute("SELECT id FROM members WHERE name = ?",
                                        (name,)).fetchone()
                    reader_id = reader["id"] if reader else db.execute(
                        "INSERT INTO members (name, created, updated) VALUES (?, ?, ?)",
                        (name, now, now)).lastrowid
                    db.execute("INSERT INTO comments (book_id, member_id, type, score, title,"
                               " content, voice_seconds, time) VALUES (?, ?, ?, ?, '', ?, ?, ?)",
                               (book_id, reader_id, kind, score, text, seconds,
                                now - 3600 * (age + 1)))
            return member_id

        return self._run(work)

    def member(self, member_id):
        def work(db):
            return db.execute("SELECT * FROM members WHERE id = ?", (member_id,)).fetchone()
        return self._run(work)

    def check_login(self, name, password):
        """The member row when the password is right, else None (also for an unknown name,
        which costs the same hashing time)."""
        row = self._run(lambda db: db.execute(
            "SELECT * FROM members WHERE name = ?", (name,)).fetchone())
        if row is None or row["password"] is None:
            hash_password(password, b"\0" * 16)
            return None
        _, digest = hash_password(password, row["salt"])
        return row if hmac.compare_digest(digest, row["password"]) else None

    def register(self, name, password, code):
        self.use_code(name, code)
        salt, digest = hash_password(password)

        def work(db):
            if db.execute("SELECT 1 FROM members WHERE name = ?", (name,)).fetchone():
                raise Refused("该手机号已注册")
            now = self.now()
            member_id = db.execute(
                "INSERT INTO members (name, salt, password, created, updated)"
                " VALUES (?, ?, ?, ?, ?)", (name, salt, digest, now, now)).lastrowid
            db.execute("INSERT INTO coupons (member_id, amount, expire, source)"
                       " VALUES (?, ?, ?, 'welcome')",
                       (member_id, catalogue.WELCOME_RED_PACKET,
                        now + catalogue.RED_PACKET_DAYS * 86400))
            return db.execute("SELECT * FROM members WHERE id = ?", (member_id,)).fetchone()

        return self._run(work)

    def change_password(self, name, password, code):
        self.use_code(name, code)
        salt, digest = hash_password(password)

        def work(db):
            changed = db.execute("UPDATE members SET salt = ?, password = ?, updated = ?"
                                 " WHERE name = ? AND password IS NOT NULL",
                                 (salt, digest, self.now(), name)).rowcount
            if not changed:
                raise Refused("账号不存在")

        self._run(work)

    def guest(self, equipment):
        def work(db):
            row = db.execute("SELECT id FROM members WHERE equipment = ?",
                             (equipment,)).fetchone()
            if row:
                return row["id"]
            now = self.now()
            return db.execute("INSERT INTO members (equipment, created, updated)"
                              " VALUES (?, ?, ?)", (equipment, now, now)).lastrowid

        return self._run(work)

    def update_member(self, member_id, sex, city, province):
        def work(db):
            return db.execute("UPDATE members SET sex = ?, city = ?, province = ?, updated = ?"
                              " WHERE id = ?",
                              (sex, city, province, self.now(), member_id)).rowcount == 1
        return self._run(work)

    def set_vip_days(self, member_id, days):
        """Makes the member's VIP card end `days` from now (0 or less: it has ended), as if it
        had been bought a year before; False for an unknown member."""

        def work(db):
            if db.execute("SELECT 1 FROM members WHERE id = ?", (member_id,)).fetchone() is None:
                return False
            now = self.now()
            db.execute("INSERT OR REPLACE INTO vip (member_id, start, expire, times)"
                       " VALUES (?, ?, ?, COALESCE((SELECT times FROM vip WHERE member_id = ?),"
                       " 1))", (member_id, now - 365 * 86400, now + days * 86400, member_id))
            return True

        return self._run(work)

    def mark_signed_elsewhere(self, member_id):
        return self._run(lambda db: db.execute(
            "UPDATE members SET signed_elsewhere = 1 WHERE id = ?", (member_id,)).rowcount == 1)

    def take_signed_elsewhere(self, member_id):
        """True once after the member was marked as signed in on another device."""
        return self._run(lambda db: db.execute(
            "UPDATE members SET signed_elsewhere = 0 WHERE id = ? AND signed_elsewhere = 1",
            (member_id,)).rowcount == 1)

    # Verification codes ---------------------------------------------------------------------

    def issue_code(self, phone):
        """A fresh six-digit code for the phone; refused within a minute of the last one."""

        def work(db):
            now = self.now()
            row = db.execute("SELECT issued FROM codes WHERE phone = ?", (phone,)).fetchone()
            if row and now - row["issued"] < CODE_INTERVAL:
                raise Refused("请求太频繁，请稍后再试")
            code = "%06d" % secrets.randbelow(1000000)
            db.execute("INSERT OR REPLACE INTO codes (phone, code, issued, attempts)"
                       " VALUES (?, ?, ?, 0)", (phone, code, now))
            return code

        return self._run(work)

    def use_code(self, phone, code):
        """Accepts the code once; a few wrong tries or age make it void."""

        def work(db):
            row = db.execute("SELECT * FROM codes WHERE phone = ?", (phone,)).fetchone()
            if (row is None or self.now() - row["issued"] > CODE_LIFETIME
                    or row["attempts"] >= CODE_ATTEMPTS):
                return False
            if not hmac.compare_digest(row["code"].encode(), (code or "").encode()):
                db.execute("UPDATE codes SET attempts = attempts + 1 WHERE phone = ?", (phone,))
                return False
            db.execute("DELETE FROM codes WHERE phone = ?", (phone,))
            return True

        if not self._run(work):
            raise Refused("验证码错误或已过期")

    def is_member_name(self, name):
        return self._run(lambda db: db.execute(
            "SELECT 1 FROM members WHERE name = ? AND password IS NOT NULL",
            (name,)).fetchone() is not None)

    # Children -------------------------------------------------------------------------------

    def children(self, member_id):
        return self._run(lambda db: db.execute(
            "SELECT * FROM children WHERE member_id = ? ORDER BY id", (member_id,)).fetchall())

    def add_child(self, member_id, name, sex, birth):
        """The new child's id, or None when the member has the most children allowed."""

        def work(db):
            count = db.execute("SELECT COUNT(*) FROM children WHERE member_id = ?",
                               (member_id,)).fetchone()[0]
            if count >= catalogue.MAX_CHILDREN:
                return None
            return db.execute(
                "INSERT INTO children (member_id, name, sex, birth) VALUES (?, ?, ?, ?)",
                (member_id, name, sex, birth)).lastrowid

        return self._run(work)

    def delete_child(self, member_id, child_id):
        def work(db):
            if db.execute("DELETE FROM children WHERE id = ? AND member_id = ?",
                          (child_id, member_id)).rowcount != 1:
                return False
            db.execute("DELETE FROM avatars WHERE child_id = ?", (child_id,))
            return True

        return self._run(work)

    def set_avatar(self, child_id, picture):
        """Keeps the child's uploaded portrait; returns its version (1 for the first)."""

        def work(db):
            row = db.execute("SELECT version FROM avatars WHERE child_id = ?",
                             (child_id,)).fetchone()
            version = 1 if row is None else row[0] + 1
            db.execute("INSERT OR REPLACE INTO avatars (child_id, picture, version)"
                       " VALUES (?, ?, ?)", (child_id, picture, version))
            return version

        return self._run(work)

    def avatar_version(self, child_id):
        row = self._run(lambda db: db.execute(
            "SELECT version FROM avatars WHERE child_id = ?", (child_id,)).fetchone())
        return None if row is None else row[0]

    def avatar_picture(self, child_id):
        row = self._run(lambda db: db.execute(
            "SELECT picture FROM avatars WHERE child_id = ?", (child_id,)).fetchone())
        return None if row is None else bytes(row[0])

    def update_child(self, child_id, name, sex, birth):
        return self._run(lambda db: db.execute(
            "UPDATE children SET name = ?, sex = ?, birth = ? WHERE id = ?",
            (name, sex, birth, child_id)).rowcount == 1)

    def child_of(self, member_id, child_id):
        return self._run(lambda db: db.execute(
            "SELECT 1 FROM children WHERE id = ? AND member_id = ?",
            (child_id, member_id)).fetchone() is not None)

    # Money ----------------------------------------------------------------------------------

    def balance(self, member_id):
        row = self.member(member_id)
        return None if row is None else row["balance"]

    def red_packets(self, member_id):
        """(active red packets, how many of them expire within a week)."""
        now = self.now()
        rows = self._run(lambda db: db.execute(
            "SELECT * FROM coupons WHERE member_id = ? AND used IS NULL AND expire > ?"
            " ORDER BY expire, id", (member_id, now)).fetchall())
        soon = sum(1 for row in rows if row["expire"] - now <= catalogue.EXPIRING_DAYS * 86400)
        return rows, soon

    def bought(self, member_id, book_id):
        return self._run(lambda db: db.execute(
            "SELECT 1 FROM purchases WHERE member_id = ? AND book_id = ?",
            (member_id, book_id)).fetchone() is not None)

    def buy(self, member_id, book, coupon_id=None):
        """Buys the book from the balance, a red packet first when one is named. Returns
        "bought", "owned" (nothing charged: the member has it already) or "short"."""

        def work(db):
            if db.execute("SELECT 1 FROM purchases WHERE member_id = ? AND book_id = ?",
                          (member_id, book.book_id)).fetchone():
                return "owned"
            now = self.now()
            covered = 0
            if coupon_id is not None:
                coupon = db.execute(
                    "SELECT * FROM coupons WHERE id = ? AND member_id = ? AND used IS NULL"
                    " AND expire > ?", (coupon_id, member_id, now)).fetchone()
                if coupon is None:
                    raise Refused("红包不可用")
                covered = min(coupon["amount"], book.price)
            rest = book.price - covered
            if db.execute("UPDATE members SET balance = balance - ?, updated = ?"
                          " WHERE id = ? AND balance >= ?",
                          (rest, now, member_id, rest)).rowcount != 1:
                return "short"
            if coupon_id is not None:
                db.execute("UPDATE coupons SET used = ? WHERE id = ?", (now, coupon_id))
            db.execute("INSERT INTO purchases (member_id, book_id, price, from_balance,"
                       " coupon_id, time) VALUES (?, ?, ?, ?, ?, ?)",
                       (member_id, book.book_id, book.price, rest, coupon_id, now))
            return "bought"

        return self._run(work)

    def grant_red_packet(self, member_id, amount, source, once=False):
        """Gives a red packet; with `once`, only when the member never had one of that source."""

        def work(db):
            if once and db.execute("SELECT 1 FROM coupons WHERE member_id = ? AND source = ?",
                                   (member_id, source)).fetchone():
                return None
            db.execute("INSERT INTO coupons (member_id, amount, expire, source)"
                       " VALUES (?, ?, ?, ?)", (member_id, amount,
                                                self.now() + catalogue.RED_PACKET_DAYS * 86400,
                                                source))
            return amount

        return self._run(work)

    def settle(self, order_id, member_id, kind, item, channel):
        """Records a payment made on the host's payment screen and credits it: a recharge
        offer to the balance (with its red packet), a VIP card to the membership. An order
        settled before is refused with AlreadySettled and changes nothing."""

        def work(db):
            known = db.execute("SELECT * FROM payments WHERE order_id = ?",
                               (order_id,)).fetchone()
            if known:
                # One order is paid once: a repeated settlement (a retried or replayed host
                # reply) charges and credits nothing.
                raise AlreadySettled("订单已经结算过了")
            if db.execute("SELECT 1 FROM members WHERE id = ?", (member_id,)).fetchone() is None:
                raise Refused("会员不存在")
            now = self.now()
            if kind == "recharge":
                offer = catalogue.RECHARGE_BY_ID.get(item)
                if offer is None:
                    raise Refused("充值金额不存在")
                db.execute("UPDATE members SET balance = balance + ?, updated = ? WHERE id = ?",
                           (offer.price, now, member_id))
                if offer.bonus:
                    db.execute("INSERT INTO coupons (member_id, amount, expire, source)"
                               " VALUES (?, ?, ?, 'recharge')",
                               (member_id, offer.bonus, now + catalogue.RED_PACKET_DAYS * 86400))
            elif kind == "card":
                card = catalogue.VIP_CARD_BY_TYPE.get(item)
                if card is None:
                    raise Refused("会员卡不存在")
                self._extend_vip(db, member_id, card, now)
            else:
                raise Refused("未知的订单类型")
            db.execute("INSERT INTO payments (order_id, member_id, kind, item, channel, time)"
                       " VALUES (?, ?, ?, ?, ?, ?)",
                       (order_id, member_id, kind, item, channel, now))
            return True

        return self._run(work)

    # VIP and rentals ------------------------------------------------------------------------

    @staticmethod
    def _extend_vip(db, member_id, card, now):
        row = db.execute("SELECT * FROM vip WHERE member_id = ?", (member_id,)).fetchone()
        if row and row["expire"] > now:
            db.execute("UPDATE vip SET expire = expire + ?, times = times + 1"
                       " WHERE member_id = ?", (card.days * 86400, member_id))
        else:
            db.execute("INSERT OR REPLACE INTO vip (member_id, start, expire, times)"
                       " VALUES (?, ?, ?, ?)", (member_id, now, now + card.days * 86400,
                                                (row["times"] if row else 0) + 1))

    def vip(self, member_id):
        """The VIP row while the card is in force, else None."""
        now = self.now()
        return self._run(lambda db: db.execute(
            "SELECT * FROM vip WHERE member_id = ? AND expire > ?",
            (member_id, now)).fetchone())

    def pay_vip(self, member_id, card):
        """Pays a card from the balance; returns (new balance, VIP end) or None when short."""

        def work(db):
            now = self.now()
            if db.execute("UPDATE members SET balance = balance - ?, updated = ?"
                          " WHERE id = ? AND balance >= ?",
                          (card.price, now, member_id, card.price)).rowcount != 1:
                return None
            self._extend_vip(db, member_id, card, now)
            balance = db.execute("SELECT balance FROM members WHERE id = ?",
                                 (member_id,)).fetchone()[0]
            expire = db.execute("SELECT expire FROM vip WHERE member_id = ?",
                                (member_id,)).fetchone()[0]
            return balance, expire

        return self._run(work)

    def rent(self, member_id, book):
        """Rents a VIP book for the card's term: "rented", "already", "not-vip", "not-vip-book"."""

        def work(db):
            now = self.now()
            card = db.execute("SELECT * FROM vip WHERE member_id = ? AND expire > ?",
                              (member_id, now)).fetchone()
            if card is None:
                return "not-vip"
            if not book.vip:
                return "not-vip-book"
            row = db.execute("SELECT * FROM rentals WHERE member_id = ? AND book_id = ?",
                             (member_id, book.book_id)).fetchone()
            if row and row["expire"] > now:
                return "already"
            db.execute("INSERT OR REPLACE INTO rentals (member_id, book_id, start, expire)"
                       " VALUES (?, ?, ?, ?)", (member_id, book.book_id, now, card["expire"]))
            return "rented"

        return self._run(work)

    def rental(self, member_id, book_id):
        return self._run(lambda db: db.execute(
            "SELECT * FROM rentals WHERE member_id = ? AND book_id = ?",
            (member_id, book_id)).fetchone())

    def library(self, member_id):
        """(purchases, rentals) of the member, oldest first."""

        def work(db):
            return (db.execute("SELECT * FROM purchases WHERE member_id = ? ORDER BY time, id",
                               (member_id,)).fetchall(),
                    db.execute("SELECT * FROM rentals WHERE member_id = ? ORDER BY start",
                               (member_id,)).fetchall())

        return self._run(work)

    def purchase(self, member_id, book_id):
        return self._run(lambda db: db.execute(
            "SELECT * FROM purchases WHERE member_id = ? AND book_id = ?",
            (member_id, book_id)).fetchone())

    # Comments -------------------------------------------------------------------------------

    def comments(self, book_id, page, size):
        def work(db):
            count = db.execute("SELECT COUNT(*) FROM comments WHERE book_id = ?",
                               (book_id,)).fetchone()[0]
            rows = db.execute(
                "SELECT comments.*, members.name AS member_name FROM comments"
                " JOIN members ON members.id = comments.member_id WHERE book_id = ?"
                " ORDER BY comments.time DESC, comments.id DESC LIMIT ? OFFSET ?",
                (book_id, size, page * size)).fetchall()
            return count, rows

        return self._run(work)

    def add_comment(self, member_id, book_id, score, title, content, anonymous, voice=None,
                    voice_seconds=0):
        """A text comment, or with `voice` (the recording's bytes) a voice comment."""
        return self._run(lambda db: db.execute(
            "INSERT INTO comments (book_id, member_id, type, score, title, content, anonymous,"
            " voice, voice_seconds, time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            (book_id, member_id, 0 if voice is None else 1, score, title, content, anonymous,
             voice, voice_seconds, self.now())).lastrowid)

    def delete_comment(self, comment_id, member_id):
        return self._run(lambda db: db.execute(
            "DELETE FROM comments WHERE id = ? AND member_id = ?",
            (comment_id, member_id)).rowcount == 1)

    def comment(self, comment_id):
        return self._run(lambda db: db.execute(
            "SELECT * FROM comments WHERE id = ?", (comment_id,)).fetchone())

    # Reading and downloads ------------------------------------------------------------------

    def save_reading(self, member_id, child_id, book_id, start, end, seconds):
        self._run(lambda db: db.execute(
            "INSERT OR IGNORE INTO readings (member_id, child_id, book_id, start, end, seconds)"
            " VALUES (?, ?, ?, ?, ?, ?)", (member_id, child_id, book_id, start, end, seconds)))

    def reading_totals(self, member_id, child_id=None):
        """(number of books read, seconds read), for one child or the whole account."""

        def work(db):
            where, args = "member_id = ?", [member_id]
            if child_id is not None:
                where += " AND child_id = ?"
                args.append(child_id)
            row = db.execute("SELECT COUNT(DISTINCT book_id), COALESCE(SUM(seconds), 0)"
                             " FROM readings WHERE " + where, args).fetchone()
            return row[0], row[1]

        return self._run(work)

    def read_books(self, member_id):
        return {row[0] for row in self._run(lambda db: db.execute(
            "SELECT DISTINCT book_id FROM readings WHERE member_id = ?", (member_id,)).fetchall())}

    def record_download(self, member_id, book_id):
        self._run(lambda db: db.execute(
            "INSERT INTO downloads (member_id, book_id, time) VALUES (?, ?, ?)",
            (member_id, book_id, self.now())))

    def downloads(self, member_id):
        return self._run(lambda db: db.execute(
            "SELECT book_id FROM downloads WHERE member_id = ? ORDER BY time",
            (member_id,)).fetchall())
