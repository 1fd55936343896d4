"""The sample catalogue: castles (which are also the stores), books, VIP cards, recharge offers.

Every book points at a package made by the book maker ("feature", "games", ...); several books
may share one package. Prices are in fen. A book with `vip` True can be rented with a VIP card.
"""

from dataclasses import dataclass, field


@dataclass(frozen=True)
class Castle:
    castle_id: int
    name: str
    border: int  # 1: the castle is drawn with a border in the book city
    color: tuple
    book_ids: tuple = field(default_factory=tuple)


@dataclass(frozen=True)
class Book:
    book_id: int
    name: str
    package: str
    price: int  # fen; 0 is a free book
    market_price: int  # fen
    author: str = "小河童话社"
    press: str = "河边出版社"
    introduction: str = ""
    pages: int = 8
    score: float = 4.5
    vip: bool = True
    new: bool = False
    color: tuple = (245, 150, 60, 255)


@dataclass(frozen=True)
class VipCard:
    card_type: int
    name: str
    type_name: str
    price: int  # fen
    days: int
    badge: int  # 0 none, 1 hot, 2 best value
    abel_type: int


@dataclass(frozen=True)
class RechargeOffer:
    offer_id: int
    price: int  # fen, whole yuan
    bonus_id: int = -1  # the red packet that comes with it, -1 for none
    bonus: int = 0  # fen, whole yuan


_PALETTE = [(245, 150, 60, 255), (110, 190, 90, 255), (90, 160, 230, 255),
            (230, 90, 80, 255), (250, 210, 70, 255), (170, 120, 220, 255)]


def _books():
    tales = ["小熊找妈妈", "月亮船", "会飞的房子", "彩虹桥", "勇敢的小兔", "星星的家",
             "森林音乐会", "下雨啦", "大树和小鸟", "风车转转"]
    prices = [0, 199, 350, 500, 1200, 1990, 250, 0, 880, 1500]
    books = []
    for i, (name, price) in enumerate(zip(tales, prices)):
        books.append(Book(101 + i, name, "feature", price, max(price * 2, 600),
                          introduction="一本关于%s的图画书。" % name, pages=8 + i,
                          score=3.5 + (i % 4) * 0.4, vip=(i % 3 != 2), new=(i < 3),
                          color=_PALETTE[i % len(_PALETTE)]))
    games = [("拼图乐园", 300), ("连一连", 0), ("找不同", 450), ("走迷宫", 600)]
    for i, (name, price) in enumerate(games):
        books.append(Book(201 + i, name, "games", price, 900, author="游戏小屋",
                          introduction="边玩边读：%s。" % name, pages=6, score=4.2,
                          vip=True, new=(i == 0), color=_PALETTE[(i + 2) % len(_PALETTE)]))
    books.append(Book(301, "缺页的书", "broken", 0, 0, introduction="包里少了图片和声音。",
                      vip=False, color=(150, 150, 150, 255)))
    books.append(Book(302, "读不懂的书", "malformed", 0, 0, introduction="描述文件不是 JSON。",
                      vip=False, color=(120, 120, 120, 255)))
    return books


BOOKS = {book.book_id: book for book in _books()}

CASTLES = [
    Castle(1, "童话城堡", 1, (245, 150, 60, 255), tuple(range(101, 111))),
    Castle(2, "游戏小屋", 0, (110, 190, 90, 255), (201, 202, 203, 204, 102)),
    Castle(3, "免费书架", 0, (90, 160, 230, 255), (101, 108, 202)),
    Castle(4, "修书铺", 0, (150, 150, 150, 255), (301, 302)),
]
CASTLE_BY_ID = {castle.castle_id: castle for castle in CASTLES}

VIP_CARDS = [
    VipCard(1, "月卡", "一个月", 1500, 30, 0, 1),
    VipCard(2, "季卡", "三个月", 3800, 90, 1, 2),
    VipCard(3, "年卡", "十二个月", 12800, 365, 2, 3),
]
VIP_CARD_BY_TYPE = {card.card_type: card for card in VIP_CARDS}

RECHARGE_OFFERS = [
    RechargeOffer(1, 1000, 901, 200),
    RechargeOffer(2, 3000, 902, 500),
    RechargeOffer(3, 5000, 903, 1000),
    RechargeOffer(4, 10000),
    RechargeOffer(5, 20000),
    RechargeOffer(6, 50000),
]
RECHARGE_BY_ID = {offer.offer_id: offer for offer in RECHARGE_OFFERS}

# What a new account, the seeded account and a share are given, in fen.
WELCOME_RED_PACKET = 500
SHARE_RED_PACKET = 300
RED_PACKET_DAYS = 30
EXPIRING_DAYS = 7
