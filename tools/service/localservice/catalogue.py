"""The sample catalogue: castles (which are also the stores), books, VIP cards, recharge offers.

Every book points at a package made by the book maker ("feature", "games", ...); several books
may share one package. Prices are in fen. A book with `vip` True can be rented with a VIP card;
`library` False keeps such a book out of the VIP library (the card does not open it by itself,
so the detail page offers to rent it).

The castles of the book city are stores; the home scene's train leads to seven more stores of
their own kinds (new books, recommended, picture books, the Vodi Vovu series, free books, five
stars, the VIP library), listed in TRAIN_STORES.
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
    library: bool = True  # with vip: in the VIP library
    new: bool = False
    color: tuple = (245, 150, 60, 255)


@dataclass(frozen=True)
class VipCard:
    card_type: int
    name: str
    type_name: str
    price: int  # fen
    days: int
    badge: int  # 0 none, 1 special offer, 2 trial
    abel_type: int  # 1: the card carries its extra label


@dataclass(frozen=True)
class RechargeOffer:
    offer_id: int
    price: int  # fen, whole yuan
    bonus_id: int = -1  # the red packet that comes with it, -1 for none
    bonus: int = 0  # fen, whole yuan


_PALETTE = [(245, 150, 60, 255), (110, 190, 90, 255), (90, 160, 230, 255),
            (230, 90, 80, 255), (250, 210, 70, 255), (170, 120, 220, 255)]

_AUTHORS = [("小河童话社", "河边出版社"), ("林间绘本馆", "森林少儿出版社"),
            ("星光故事会", "星光出版社"), ("彩虹工作室", "彩虹童书")]


_INTRODUCTION = "一本关于%s的图画书，适合三到六岁的孩子和爸爸妈妈一起读。"


# The pages of the sample packages (samples/books): a book's record says what its package holds.
_PACKAGE_PAGES = {"feature": 5, "games": 10, "broken": 5}


def _picture_books(first, titles, prices, package="feature", new_count=3, author_offset=0):
    """Books numbered from `first`: every third one is outside the VIP library, the first
    `new_count` are new, the market price is twice the price (at least 6 yuan)."""
    books = []
    for i, (name, price) in enumerate(zip(titles, prices)):
        author, press = _AUTHORS[(i + author_offset) % len(_AUTHORS)]
        books.append(Book(first + i, name, package, price, max(price * 2, 600), author=author,
                          press=press, introduction=_INTRODUCTION % name,
                          pages=_PACKAGE_PAGES[package], score=3.5 + (i % 4) * 0.4,
                          vip=(i % 3 != 2), new=(i < new_count),
                          color=_PALETTE[i % len(_PALETTE)]))
    return books


def _books():
    books = _picture_books(101, [
        "小熊找妈妈", "月亮船", "会飞的房子", "彩虹桥", "勇敢的小兔", "星星的家", "森林音乐会",
        "下雨啦", "大树和小鸟", "风车转转", "蒲公英去旅行", "小刺猬的苹果", "云朵面包",
        "海边的贝壳", "雪人不怕冷", "种子的梦", "小鸭子过河", "南瓜马车"],
        [0, 199, 350, 500, 1200, 1990, 250, 0, 880, 1500, 600, 0, 990, 450, 1290, 300, 0, 1800])
    books += _picture_books(121, [
        "大象的长鼻子", "长颈鹿量身高", "小猫钓鱼", "狐狸和葡萄", "熊猫吃竹子", "猴子捞月亮",
        "小狗汪汪", "企鹅的冬天", "袋鼠妈妈的口袋", "乌龟赛跑", "蜗牛的家", "萤火虫的灯",
        "小蝌蚪找妈妈", "狮子大王", "斑马的条纹", "刺猬抱抱", "松鼠的秋天"],
        [0, 399, 250, 500, 0, 690, 199, 880, 1200, 350, 0, 450, 299, 1590, 600, 0, 980],
        new_count=2, author_offset=1)
    books += _picture_books(141, [
        "晚安月亮", "数羊睡觉", "梦里的城堡", "星星眨眼睛", "小夜灯", "摇篮曲", "枕头山",
        "睡前的故事"], [0, 299, 499, 350, 0, 650, 199, 1290], new_count=1, author_offset=2)
    games = [("拼图乐园", 300), ("连一连", 0), ("找不同", 450), ("走迷宫", 600),
             ("配对卡片", 250), ("涂颜色", 0)]
    for i, (name, price) in enumerate(games):
        books.append(Book(201 + i, name, "games", price, 900, author="游戏小屋",
                          press="彩虹童书", introduction="边玩边读：%s。" % name,
                          pages=_PACKAGE_PAGES["games"],
                          score=4.2, vip=True, new=(i == 0),
                          color=_PALETTE[(i + 2) % len(_PALETTE)]))
    books += _vodi_vovu_books()
    # Two books of the repair shop: their packages are the damaged samples, which the player's
    # tests open; the parents read why they are there.
    books.append(Book(301, "缺页的书", "broken", 0, 0,
                      introduction="这本书正在修补：有几页的图画和声音还没有补好，"
                                   "先翻翻看，补好后再来读完整的故事。",
                      vip=False, color=(150, 150, 150, 255)))
    books.append(Book(302, "读不懂的书", "malformed", 0, 0,
                      introduction="这本书正在重新装订，暂时还打不开，请先读读别的书吧。",
                      vip=False, color=(120, 120, 120, 255)))
    return books


def _vodi_vovu_books():
    """The Vodi Vovu series, the store of its own on the train. The last one is a VIP book
    outside the VIP library: a VIP member rents it from its detail page."""
    titles = [("Vodi和Vovu去野餐", 190), ("Vodi的红雨伞", 390), ("Vovu学游泳", 590),
              ("Vodi和Vovu的生日会", 790), ("Vovu种太阳花", 290), ("Vodi和Vovu看星星", 990)]
    books = []
    for i, (name, price) in enumerate(titles):
        books.append(Book(151 + i, name, "feature", price, max(price * 2, 600),
                          author="Vodi Vovu工作室", press="星光出版社",
                          introduction=_INTRODUCTION % name, pages=_PACKAGE_PAGES["feature"],
                          score=4.0 + (i % 3) * 0.3, vip=(i % 2 == 1), library=(i != 5),
                          new=(i < 2), color=_PALETTE[(i + 3) % len(_PALETTE)]))
    return books


BOOKS = {book.book_id: book for book in _books()}

_FREE = tuple(b for b in sorted(BOOKS) if BOOKS[b].price == 0 and b < 300)

CASTLES = [
    Castle(1, "童话城堡", 1, (245, 150, 60, 255), tuple(range(101, 119))),
    Castle(2, "游戏小屋", 0, (110, 190, 90, 255), (201, 202, 203, 204, 205, 206, 102)),
    Castle(3, "免费书架", 0, (90, 160, 230, 255), _FREE),
    Castle(4, "修书铺", 0, (150, 150, 150, 255), (301, 302)),
    Castle(5, "动物王国", 0, (250, 210, 70, 255), tuple(range(121, 138))),
    Castle(6, "晚安剧场", 0, (170, 120, 220, 255), tuple(range(141, 149))),
]
CASTLE_BY_ID = {castle.castle_id: castle for castle in CASTLES}

# The VIP book outside the VIP library (see _vodi_vovu_books).
RENTABLE_VIP_BOOK = 156


def _in_vip_library(book):
    return book.vip and book.library


def _catalogue_ids(keep):
    return tuple(b for b in sorted(BOOKS) if b < 300 and keep(BOOKS[b]))


# The stores of the home scene's train, with the names the app gives them.
TRAIN_STORES = [
    Castle(20, "新书上架", 0, (245, 150, 60, 255), _catalogue_ids(lambda b: b.new)),
    # Well-liked books that are not yet among the five-star ones.
    Castle(21, "推荐", 0, (110, 190, 90, 255),
           _catalogue_ids(lambda b: 4.2 <= b.score < 4.6)),
    Castle(22, "绘本", 0, (90, 160, 230, 255), tuple(range(101, 119)) + tuple(range(141, 147))),
    Castle(23, "Vodi Vovu书店", 0, (230, 90, 80, 255), tuple(range(151, 157))),
    Castle(50, "限时免费", 0, (250, 210, 70, 255), _FREE),
    Castle(51, "五星好评", 0, (170, 120, 220, 255),
           _catalogue_ids(lambda b: b.score >= 4.6 and b.book_id < 200)),
    Castle(100, "VIP专属书店", 0, (245, 150, 60, 255), _catalogue_ids(_in_vip_library)),
]
# Every store by its id: the castles and the train's stores.
STORE_BY_ID = {store.castle_id: store for store in CASTLES + TRAIN_STORES}

# Three cards: a week's trial, the month at the price the card offer shows with its former
# price struck through (29 yuan), and the year.
VIP_CARDS = [
    VipCard(1, "体验卡", "7天畅读", 290, 7, 2, 0),
    VipCard(2, "月卡", "30天畅读", 2900, 30, 1, 1),
    VipCard(3, "年卡", "365天畅读", 12800, 365, 0, 0),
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
# The seeded member's red packets beside the welcome one: (fen, days left). Two expire within
# the week; one is worth more than most books, one less than any priced book.
SEEDED_RED_PACKETS = ((200, 3), (1000, 60), (100, 14), (350, 5))
MAX_CHILDREN = 3
