#!/usr/bin/env python3
"""The two end-of-book pages' pictures and layouts.

The try-read end page (Book/csb/tryReadBookEndPage.csb) is the detail page's sunny sky and hills
with two cream cards: the left one says the free part is over, with the little bear beside a
closed book and the buy, VIP and read-on buttons; the right one holds the book's comments. A
bought book brings up a small box over a dimmed screen ("Image_2") with its own read-on button.

The full-read end page (Book/csb/BookEndPage.csb) is the same sky with confetti: the left card
cheers the child with a gold medal and offers to write a comment, the right one has the "all" and
"mine" comment tabs over the list. Both have the invite button in the bottom-right corner.

Drawn with python3-pil through detail.py's helpers and make_art's palette (Debian's
/usr/bin/python3). Run again after changing it:  /usr/bin/python3 tools/art/bookover.py [res-dir]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import (BLUE, CREAM, EDGE, GREEN, ORANGE, ORANGE_DARK,  # noqa: E402
                      RED, WHITE, YELLOW, save)
from detail import (DESIGN, GOLD, GOLD_DARK, HILL, HILL_DARK, SS, TEAL, bear,  # noqa: E402
                    button, card, cloud, document, ellipse, finish, flip, image, node, picture,
                    rounded, star_points, text, write_layout)

LEFT_CARD = (20, 40, 430, 570)
RIGHT_CARD = (442, 124, 1080, 570)
LIST_BOX = (461, 140, 600, 350)   # x, y, width, height of the comment list (its table's), y up
BUTTON_Y = 130
INVITE = (1084, 50)               # bottom-right corner of the invite button



# Pictures ----------------------------------------------------------------------------------------

def sky(draw):
    w, h = DESIGN
    top, bottom = (120, 190, 245), (205, 232, 252)
    for y in range(h * SS):
        t = y / (h * SS)
        colour = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
        draw.line([(0, y), (w * SS, y)], fill=colour)
    for cx, cy, s in ((200, 40, 0.9), (470, 26, 0.7), (760, 52, 1.0), (1000, 30, 0.8)):
        cloud(draw, cx, cy, s)
    ellipse(draw, (-200, 480, 520, 900), HILL_DARK)
    ellipse(draw, (380, 510, 1300, 960), HILL)


def list_well(draw):
    """A soft panel behind the comment list, so that rows read as one block."""
    x, y, w, h = LIST_BOX
    rounded(draw, (x - 10, flip(y + h) - 8, x + w + 10, flip(y) + 8), 18, (255, 244, 222, 255))


def closed_book(draw, cx, top):
    """A big closed picture book with a ribbon bookmark; (cx, top) is its top middle."""
    w, h = 210, 150
    x0 = cx - w / 2
    rounded(draw, (x0 + 6, top + 8, x0 + w + 6, top + h + 8), 16, (120, 90, 40, 60))
    rounded(draw, (x0, top, x0 + w, top + h), 16, RED)
    rounded(draw, (x0 + w - 22, top + 8, x0 + w - 4, top + h - 8), 6, CREAM)   # the pages
    rounded(draw, (x0 + 26, top + 28, x0 + w - 48, top + 84), 12, (255, 226, 190, 255))
    draw.polygon(star_points(x0 + 82, top + 56, 20), fill=YELLOW)
    ellipse(draw, (x0 + 116, top + 40, x0 + 146, top + 70), (120, 190, 245, 255))
    draw.polygon([((x0 + 150) * SS, (top + h) * SS), ((x0 + 170) * SS, (top + h) * SS),
                  ((x0 + 170) * SS, (top + h + 30) * SS), ((x0 + 160) * SS, (top + h + 20) * SS),
                  ((x0 + 150) * SS, (top + h + 30) * SS)], fill=TEAL)


def page_backdrop(on_sky, on_card):
    """The sky with the two cards and the list's panel; `on_sky` and `on_card` draw what goes
    behind the cards and on the left card."""
    from PIL import ImageDraw
    big = image(*DESIGN)
    draw = ImageDraw.Draw(big)
    sky(draw)
    on_sky(draw)
    card(draw, LEFT_CARD)
    card(draw, RIGHT_CARD)
    list_well(draw)
    on_card(draw)
    return finish(big)


def try_read_backdrop():
    def on_card(draw):
        closed_book(draw, 140, flip(356))
        bear(draw, 316, flip(364))
    return page_backdrop(lambda draw: None, on_card)


def medal(draw, cx, cy):
    for dx, face in ((-22, RED), (22, BLUE)):
        draw.polygon([((cx + dx - 18) * SS, (cy - 90) * SS), ((cx + dx + 18) * SS, (cy - 90) * SS),
                      ((cx + dx * 0.3 + 14) * SS, (cy - 20) * SS),
                      ((cx + dx * 0.3 - 14) * SS, (cy - 20) * SS)], fill=face)
    ellipse(draw, (cx - 58, cy - 54, cx + 58, cy + 62), GOLD_DARK)
    ellipse(draw, (cx - 54, cy - 58, cx + 54, cy + 54), GOLD)
    ellipse(draw, (cx - 42, cy - 46, cx + 42, cy + 42), (255, 226, 110, 255))
    draw.polygon(star_points(cx, cy - 2, 32), fill=WHITE)


def confetti(draw):
    pieces = [(70, 30, RED), (150, 90, BLUE), (520, 20, GREEN), (640, 80, YELLOW),
              (880, 40, RED), (1040, 96, GREEN), (330, 70, YELLOW), (980, 14, BLUE),
              (760, 100, ORANGE), (430, 104, TEAL)]
    for k, (x, y, colour) in enumerate(pieces):
        a = k * 0.7
        dx, dy = 9 * math.cos(a), 9 * math.sin(a)
        draw.line([((x - dx) * SS, (y - dy) * SS), ((x + dx) * SS, (y + dy) * SS)], fill=colour,
                  width=6 * SS)


def book_end_backdrop():
    def on_card(draw):
        medal(draw, 150, flip(300))
        bear(draw, 300, flip(364))
        for x, y, r in ((60, 230, 12), (300, 390, 9), (84, 384, 8), (400, 230, 10)):
            draw.polygon(star_points(x, flip(y), r), fill=YELLOW)
    return page_backdrop(confetti, on_card)


def comments_tab(chosen, width=200, height=58):
    """A folder tab without words (the layout's text sits on it): chosen is light, the other
    orange."""
    from PIL import ImageDraw
    big = image(width, height)
    draw = ImageDraw.Draw(big)
    face = (255, 240, 200, 255) if chosen else ORANGE
    edge = EDGE if chosen else ORANGE_DARK
    rounded(draw, (0, 0, width, height + 20), 22, edge)
    rounded(draw, (4, 4, width - 4, height + 20), 19, face)
    return finish(big)


def no_comments(width=150, height=110):
    """An empty speech bubble with three dots: nobody said anything yet."""
    from PIL import ImageDraw
    big = image(width, height)
    draw = ImageDraw.Draw(big)
    draw.polygon([(30 * SS, 76 * SS), (58 * SS, 76 * SS), (26 * SS, 104 * SS)], fill=EDGE)
    rounded(draw, (6, 6, width - 6, 84), 34, EDGE)
    rounded(draw, (10, 10, width - 10, 80), 30, WHITE)
    for k in range(3):
        cx = width / 2 + (k - 1) * 30
        ellipse(draw, (cx - 9, 36, cx + 9, 54), (240, 200, 150, 255))
    return finish(big)


def pictures(root):
    save(root, "Book/res/tryReadBookEnd_bg.png", try_read_backdrop())
    save(root, "Book/res/bookEnd_bg.png", book_end_backdrop())
    save(root, "Book/res/Backcover_comments_press_736h.png", comments_tab(True))
    save(root, "Book/res/Backcover_comments_736h.png", comments_tab(False))
    save(root, "Book/res/Backcover_nocomment.png", no_comments())


# Layouts -----------------------------------------------------------------------------------------

def backdrop(file):
    return picture("bg", (DESIGN[0] / 2, DESIGN[1] / 2), file, size=list(DESIGN))


def comment_list(empty_text_name):
    x, y, w, h = LIST_BOX
    cx = x + w / 2
    return [
        node("panel", "ListView_1", (x, y), size=[w, h]),
        node("sprite", "Sprite_4", (cx, y + h / 2 + 40),
             picture={"file": "Book/res/Backcover_nocomment.png"}, visible=False),
        text(empty_text_name, (cx, y + h / 2 - 50), "", 26, "#9A7650", visible=False),
    ]


def invite_button():
    return button("Button_1", INVITE, "邀请好友", "teal", size=(190, 62), points=28,
                  anchor=[1, 0])


def bought_box():
    """The window-sized box shown after a purchase: a dimmed screen that takes every tap, a
    panel with the good news, a close button and read-on."""
    w, h = DESIGN
    cx, cy = w / 2, h / 2
    pw, ph = 520, 300
    return node("imageView", "Image_2", (cx, cy), picture={"file": "WaitMessageBox/res/mask.png"},
                size=list(DESIGN), touchEnabled=True, visible=False, z=10, children=[
                    node("imageView", "panel", (cx, cy), picture={"file": "Pay/res/pay_panel.png"},
                         size=[pw, ph], slice=[36, 36, 36, 36], touchEnabled=True),
                    text("Text_7", (cx, cy + 84), "购买成功！", 40, "#CD7022"),
                    text("Text_8", (cx, cy + 24), "整本书都是你的啦，接着读下去吧。", 26,
                         "#6E6050"),
                    button("Button_3", (cx, cy - 72), "继续阅读", "green", size=(230, 70)),
                    node("button", "Button_2", (cx + pw / 2 - 18, cy + ph / 2 - 18),
                         picture={"file": "Pay/res/close.png"},
                         pressedPicture={"file": "Pay/res/close_pressed.png"}),
                ])


def try_read_page():
    left = (LEFT_CARD[0] + LEFT_CARD[2]) / 2
    right = (RIGHT_CARD[0] + RIGHT_CARD[2]) / 2
    return document(node("node", "tryReadBookEndPage", (0, 0), size=list(DESIGN), children=[
        backdrop("Book/res/tryReadBookEnd_bg.png"),
        text("Text_1", (left, 510), "试读到这里啦", 44, "#CD7022"),
        text("Text_3", (left, 456), "喜欢这个故事吗？买下完整版，", 24, "#6E6050"),
        text("Text_5", (left, 424), "看看后面发生了什么吧！", 24, "#6E6050"),
        button("Button_4", (left - 96, BUTTON_Y), "购买完整版", "red", size=(180, 70), points=28),
        button("Button_5", (left + 96, BUTTON_Y), "开通会员", "gold", size=(180, 70), points=28),
        button("Button_7", (left, BUTTON_Y), "继续阅读", "green", size=(260, 70), points=32,
               visible=False),
        text("Text_6", (right, 526), "小读者们怎么说", 30, "#CD7022"),
    ] + comment_list("Text_2") + [invite_button(), bought_box()]))


def tab(name, position, file, tag, words_, words_name, colour):
    return node("imageView", name, position, picture={"file": file}, tag=tag, touchEnabled=True,
                children=[text(words_name, (100, 30), words_, 26, colour)])


def book_end_page():
    left = (LEFT_CARD[0] + LEFT_CARD[2]) / 2
    right = (RIGHT_CARD[0] + RIGHT_CARD[2]) / 2
    tabs_y = RIGHT_CARD[3] - 40
    return document(node("node", "BookEndPage", (0, 0), size=list(DESIGN), children=[
        backdrop("Book/res/bookEnd_bg.png"),
        text("Text_1", (left, 510), "读完啦，真棒！", 44, "#CD7022"),
        text("Text_3", (left, 456), "把你喜欢的地方告诉大家吧，", 24, "#6E6050"),
        text("Text_5", (left, 424), "其他小朋友也能看到哦。", 24, "#6E6050"),
        button("Button_2_1", (left, BUTTON_Y), "写评论", "orange", size=(260, 70), points=32),
        tab("Image_1", (right - 104, tabs_y), "Book/res/Backcover_comments_press_736h.png", 1,
            "全部评论", "Text_4", "#BB5D27"),
        tab("Image_2", (right + 104, tabs_y), "Book/res/Backcover_comments_736h.png", 0,
            "我的评论", "Text_4_0", "#FFFFFF"),
    ] + comment_list("Text_2_1") + [invite_button()]))


def layouts(root):
    write_layout(root, "Book/csb/tryReadBookEndPage.csb", try_read_page())
    write_layout(root, "Book/csb/BookEndPage.csb", book_end_page())


def draw(root):
    pictures(root)
    layouts(root)


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(draw)
