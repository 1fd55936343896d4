#!/usr/bin/env python3
"""Draws the purchase screens' pictures and writes their layouts under res/.

The pay dialog and the last confirmation, the red-packet choice with its slots and rules, the
recharge offers (Pay/); the VIP cards, the VIP payment, the promotion and the VIP statistics
boxes (Notification/); the won-red-packet pop-up (MessageBox/csb/fxz_box.csb) and the rent box
(BookInfo/csb/rentbook.csb). Red envelopes, gold coins and the house's cream panels with orange
edges; the currency and badge words and the recharge digits are drawn with the CJK font through
python3-pil (Debian's /usr/bin/python3), everything else with make_art's Canvas.

Run again after changing it:  /usr/bin/python3 tools/art/purchases.py [res-dir]
"""

# Sections, in order: the pictures (bars, ticks, closing buttons, envelopes, badges, the payment
# channels' logos, offer cards and frames, ribbons, crowns, VIP cards, the digit atlas) and their
# writing; the layouts: node helpers, the pay question and the last confirmation, the red-packet
# choice and its rows, the recharge items and the pay layer, the VIP cards, offers and payment
# options, the promotion and VIP time-out boxes, the share and rent boxes; draw.

import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import (BLUE, BLUE_DARK, CREAM, EDGE, GREEN, GREEN_DARK, INK, ORANGE,  # noqa: E402
                      ORANGE_DARK, PANEL, RED, WHITE, YELLOW, Canvas, button, icon, panel, save)

RED_DARK = (190, 60, 52, 255)
RED_DEEP = (160, 42, 40, 255)
GOLD = (250, 200, 70, 255)
GOLD_DARK = (214, 150, 40, 255)
PINK = (255, 226, 220, 255)
GREY = (200, 190, 178, 255)
GREY_DARK = (150, 140, 128, 255)
FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FONT = "hkhb.TTF"
DESIGN = (1094, 614)

MASK = {"file": "WaitMessageBox/res/mask.png"}
ORANGE_BUTTON = ({"file": "MessageBox/res/button_orange.png"},
                 {"file": "MessageBox/res/button_orange_pressed.png"})
GREEN_BUTTON = ({"file": "MessageBox/res/button_green.png"},
                {"file": "MessageBox/res/button_green_pressed.png"})


# Pictures ----------------------------------------------------------------------------------------

def bar(c, x0, y0, x1, y1, thick, color):
    length = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / length * thick / 2, (x1 - x0) / length * thick / 2
    c.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)],
              color)


def tick(c, cx, cy, size, color):
    """A check mark centred on (cx, cy)."""
    w = size * 0.16
    bar(c, cx - size * 0.32, cy, cx - size * 0.08, cy + size * 0.24, w, color)
    bar(c, cx - size * 0.12, cy + size * 0.24, cx + size * 0.36, cy - size * 0.26, w, color)


def close_button(pressed, size=64):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2 + 2, size / 2 - 2, ORANGE_DARK)
    top = 3 if pressed else 0
    c.circle(size / 2, size / 2 - 1 + top, size / 2 - 5, ORANGE_DARK if pressed else ORANGE)
    half, cx, cy = size * 0.17, size / 2, size / 2 - 1 + top
    bar(c, cx - half, cy - half, cx + half, cy + half, size * 0.1, WHITE)
    bar(c, cx - half, cy + half, cx + half, cy - half, size * 0.1, WHITE)
    return c


def round_icon(kind, size=64, face=ORANGE):
    """A round button face with a white sign: back arrow, refresh arrow or an "i" for the rules."""
    c = Canvas(size, size)
    s = size
    c.circle(s / 2, s / 2 + 2, s / 2 - 2, ORANGE_DARK if face == ORANGE else BLUE_DARK)
    c.circle(s / 2, s / 2 - 1, s / 2 - 5, face)
    if kind == "back":
        bar(c, s * 0.3, s * 0.48, s * 0.72, s * 0.48, s * 0.1, WHITE)
        c.polygon([(s * 0.22, s * 0.48), (s * 0.44, s * 0.28), (s * 0.44, s * 0.68)], WHITE)
    elif kind == "refresh":
        c.shape(lambda x, y: (s * 0.19) ** 2 <= (x - s / 2) ** 2 + (y - s * 0.48) ** 2 <=
                (s * 0.27) ** 2 and not (x > s / 2 and y < s * 0.48),
                (0, 0, s, s), WHITE)
        c.polygon([(s * 0.5, s * 0.1), (s * 0.68, s * 0.22), (s * 0.5, s * 0.34)], WHITE)
    elif kind == "info":
        c.circle(s / 2, s * 0.28, s * 0.07, WHITE)
        c.rounded(s * 0.43, s * 0.4, s * 0.57, s * 0.74, s * 0.05, WHITE)
    return c


def envelope(width, height, coin=True):
    """A red envelope seen from the front: body, the darker flap's curve and a gold seal."""
    c = Canvas(width, height)
    c.rounded(0, 3, width, height, width * 0.1, RED_DARK)
    c.rounded(0, 0, width, height - 3, width * 0.1, RED)
    flap = height * 0.36
    cx, r = width / 2, width * 0.9
    cy = flap - r
    corner = width * 0.1

    def in_body(x, y):
        bx = min(max(x, corner), width - corner)
        by = min(max(y, corner), height - 3 - corner)
        return (x - bx) ** 2 + (y - by) ** 2 <= corner * corner

    c.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r and in_body(x, y),
            (0, 0, width, flap), RED_DEEP)
    if coin:
        c.circle(cx, flap, width * 0.11, GOLD_DARK)
        c.circle(cx, flap - 1, width * 0.09, GOLD)
        c.rounded(cx - width * 0.035, flap - width * 0.045, cx + width * 0.035,
                  flap + width * 0.035, 2, GOLD_DARK)
    return c


def check_badge(size=52):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2 + 1, size / 2 - 1, GREEN_DARK)
    c.circle(size / 2, size / 2, size / 2 - 4, GREEN)
    tick(c, size / 2, size / 2, size * 0.7, WHITE)
    return c


def tick_box(ticked, size=44):
    c = Canvas(size, size)
    c.rounded(0, 0, size, size, 9, EDGE)
    c.rounded(4, 4, size - 4, size - 4, 6, ORANGE if ticked else WHITE)
    if ticked:
        tick(c, size / 2, size / 2, size * 0.7, WHITE)
    return c


def indicator(chosen, size=40):
    c = Canvas(size, size)
    if chosen:
        c.circle(size / 2, size / 2, size / 2 - 1, ORANGE)
        tick(c, size / 2, size / 2, size * 0.66, WHITE)
    else:
        c.ring(size / 2, size / 2, size / 2 - 1, 4, GREY)
    return c


def frame(chosen, width=120, height=90):
    c = Canvas(width, height)
    edge = ORANGE if chosen else GREY
    c.rounded(0, 0, width, height, 20, edge)
    c.rounded(4, 4, width - 4, height - 4, 17, (255, 244, 226, 255) if chosen else WHITE)
    return c


def wechat_logo(size=56):
    c = Canvas(size, size)
    c.rounded(0, 0, size, size, size * 0.24, GREEN)
    for cx, cy, r, color in ((0.42, 0.44, 0.24, WHITE), (0.62, 0.6, 0.19, (230, 246, 225, 255))):
        c.circle(size * cx, size * cy, size * r, color)
    for cx in (0.34, 0.5):
        c.circle(size * cx, size * 0.42, size * 0.035, GREEN_DARK)
    return c


def alipay_logo(size=56):
    c = Canvas(size, size)
    c.rounded(0, 0, size, size, size * 0.24, BLUE)
    bar(c, size * 0.26, size * 0.34, size * 0.74, size * 0.34, size * 0.08, WHITE)
    bar(c, size * 0.5, size * 0.2, size * 0.5, size * 0.46, size * 0.08, WHITE)
    bar(c, size * 0.3, size * 0.5, size * 0.7, size * 0.5, size * 0.08, WHITE)
    bar(c, size * 0.66, size * 0.5, size * 0.3, size * 0.8, size * 0.08, WHITE)
    bar(c, size * 0.42, size * 0.62, size * 0.78, size * 0.8, size * 0.08, WHITE)
    return c


def channel(logo, chosen, width=250, height=84):
    """A payment channel's pill: its logo on the left; the chosen one framed in orange, ticked."""
    c = Canvas(width, height)
    c.rounded(0, 0, width, height, height / 2, ORANGE if chosen else GREY)
    c.rounded(4, 4, width - 4, height - 4, height / 2 - 4,
              (255, 244, 226, 255) if chosen else WHITE)
    blend_paste(c, logo, 18, (height - logo.height) // 2)
    if chosen:
        c.circle(width - 26, 26, 18, ORANGE)
        tick(c, width - 26, 26, 24, WHITE)
    return c


def blend_paste(c, other, left, top):
    """Draws `other` over `c` with its alpha (Canvas.paste replaces pixels)."""
    for y in range(other.height):
        for x in range(other.width):
            p = other.pixels[y * other.width + x]
            if p[3]:
                c.blend(left + x, top + y, (p[0], p[1], p[2], 255), p[3] / 255.0)


def offer_card(width=230, height=128):
    c = Canvas(width, height)
    c.rounded(0, 4, width, height, 22, (232, 200, 150, 255))
    c.rounded(0, 0, width, height - 4, 22, WHITE)
    c.rounded(4, 4, width - 4, height - 8, 19, (255, 250, 240, 255))
    return c


def offer_frame(width=244, height=142):
    """The chosen offer's frame: an orange rounded ring with a tick in its corner."""
    inner_r, x0, y0, x1, y1 = 22, 7, 7, width - 7, height - 7

    def outside_inner(x, y):
        cx = min(max(x, x0 + inner_r), x1 - inner_r)
        cy = min(max(y, y0 + inner_r), y1 - inner_r)
        return not (x0 <= x <= x1 and y0 <= y <= y1 and
                    (x - cx) ** 2 + (y - cy) ** 2 <= inner_r ** 2)

    outer_r = 28

    def inside(x, y):
        cx = min(max(x, outer_r), width - outer_r)
        cy = min(max(y, outer_r), height - outer_r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= outer_r ** 2 and outside_inner(x, y)

    out = Canvas(width, height)
    out.shape(inside, (0, 0, width, height), ORANGE)
    out.circle(width - 22, 22, 18, ORANGE_DARK)
    tick(out, width - 22, 22, 22, WHITE)
    return out


def ribbon(width, height, color, dark):
    c = Canvas(width, height)
    c.polygon([(0, 0), (width, 0), (width - height * 0.35, height / 2), (width, height),
               (0, height)], dark)
    c.polygon([(0, 0), (width - 3, 0), (width - height * 0.35 - 3, height / 2),
               (width - 3, height - 3), (0, height - 3)], color)
    return c


def crown(width=150, height=110):
    c = Canvas(width, height)
    base = height * 0.78
    c.polygon([(width * 0.08, base), (width * 0.04, height * 0.28), (width * 0.3, height * 0.52),
               (width * 0.5, height * 0.12), (width * 0.7, height * 0.52),
               (width * 0.96, height * 0.28), (width * 0.92, base)], GOLD_DARK)
    c.polygon([(width * 0.11, base - 4), (width * 0.08, height * 0.34),
               (width * 0.3, height * 0.56), (width * 0.5, height * 0.2),
               (width * 0.7, height * 0.56), (width * 0.92, height * 0.34),
               (width * 0.89, base - 4)], GOLD)
    c.rounded(width * 0.08, base - 6, width * 0.92, height * 0.96, 8, GOLD_DARK)
    for x, color in ((0.3, RED), (0.5, BLUE), (0.7, GREEN)):
        c.circle(width * x, height * 0.86, height * 0.06, color)
    for x, y in ((0.04, 0.26), (0.5, 0.1), (0.96, 0.26)):
        c.circle(width * x, height * y, height * 0.06, WHITE)
    return c


def star(c, cx, cy, r, color):
    points = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        points.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    c.polygon(points, color)


def books_and_crown(width=300, height=170):
    """The promotion's picture: a stack of three books under a crown, with sparkles."""
    c = Canvas(width, height)
    for i, (color, dark) in enumerate(((BLUE, BLUE_DARK), (GREEN, GREEN_DARK),
                                       (RED, RED_DARK))):
        top = height - 34 - i * 30
        left = width * 0.22 + (i % 2) * 14
        c.rounded(left, top + 4, left + width * 0.52, top + 30, 6, dark)
        c.rounded(left, top, left + width * 0.52, top + 26, 6, color)
        c.rounded(left + width * 0.44, top + 4, left + width * 0.5, top + 22, 2, WHITE)
    blend_paste(c, crown(110, 80), int(width / 2 - 55), 0)
    for x, y, r in ((0.1, 0.3, 12), (0.9, 0.25, 10), (0.86, 0.7, 8), (0.08, 0.75, 7)):
        star(c, width * x, height * y, r, GOLD)
    return c


def vip_card(width=230, height=280):
    c = Canvas(width, height)
    c.rounded(0, 5, width, height, 26, GOLD_DARK)
    c.rounded(0, 0, width, height - 5, 26, (255, 236, 170, 255))
    c.rounded(8, 8, width - 8, height - 13, 20, (255, 248, 222, 255))
    c.rounded(8, 8, width - 8, height * 0.34, 20, GOLD)
    blend_paste(c, crown(70, 52), int(width / 2 - 35), 14)
    return c


def card_glow(width=262, height=312):
    c = Canvas(width, height)
    c.rounded(0, 0, width, height, 36, (255, 170, 60, 120))
    c.rounded(6, 6, width - 6, height - 6, 32, (255, 150, 40, 200))
    return c


def strike(width=110, height=6):
    c = Canvas(width, height)
    c.rounded(0, 0, width, height, 3, RED)
    return c


def big_envelope(width=360, height=420):
    c = envelope(width, height)
    for x, y, r in ((0.16, 0.62, 14), (0.84, 0.7, 11), (0.78, 0.52, 8)):
        star(c, width * x, height * y, r, GOLD)
    return c


def font(size):
    from PIL import ImageFont  # only this module's worded pictures need it
    return ImageFont.truetype(FONT_FILE, size)


def pil_to_canvas(image):
    c = Canvas(image.width, image.height)
    data = list(image.getdata())
    c.pixels = [list(p) for p in data]
    return c


def canvas_to_pil(canvas):
    from PIL import Image
    image = Image.new("RGBA", (canvas.width, canvas.height))
    image.putdata([tuple(p) for p in canvas.pixels])
    return image


def worded_badge(words, color, dark, width=118, height=44):
    """A ribbon badge with its word(s) written on it."""
    from PIL import ImageDraw
    image = canvas_to_pil(ribbon(width, height, color, dark))
    draw = ImageDraw.Draw(image)
    f = font(24)
    box = draw.textbbox((0, 0), words, font=f)
    draw.text(((width - height * 0.3 - (box[2] - box[0])) / 2 - box[0],
               (height - 3 - (box[3] - box[1])) / 2 - box[1]), words, font=f, fill=WHITE)
    return pil_to_canvas(image)


def digit_atlas(cell=(34, 50)):
    """The recharge amounts' digits 0 to 9, one cell each: orange with a darker rim."""
    from PIL import Image, ImageDraw
    width, height = cell
    image = Image.new("RGBA", (width * 10, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    f = font(46)
    for d in range(10):
        text = str(d)
        box = draw.textbbox((0, 0), text, font=f, stroke_width=2)
        x = d * width + (width - (box[2] - box[0])) / 2 - box[0]
        y = (height - (box[3] - box[1])) / 2 - box[1]
        draw.text((x, y), text, font=f, fill=ORANGE, stroke_width=2, stroke_fill=ORANGE_DARK)
    return pil_to_canvas(image)


def pictures(root):
    save(root, "Pay/res/pay_panel.png", panel(120, 120, CREAM, EDGE, 30))
    save(root, "Pay/res/pay_strip.png", panel(60, 60, PANEL, PANEL, 16))
    save(root, "Pay/res/close.png", close_button(False))
    save(root, "Pay/res/close_pressed.png", close_button(True))
    save(root, "Pay/res/back.png", round_icon("back"))
    save(root, "Pay/res/refresh.png", round_icon("refresh", 52, BLUE))
    save(root, "Pay/res/rules.png", round_icon("info", 52, BLUE))
    save(root, "Pay/res/redpacket_icon.png", envelope(52, 64))
    save(root, "Pay/res/redpacket_row.png", panel(80, 64, PINK, (240, 170, 160, 255), 30))
    save(root, "Pay/res/redpacket_card.png", envelope(228, 176))
    save(root, "Pay/res/redpacket_check.png", check_badge())
    save(root, "Pay/res/HBSRedpacket_BSYHBXZ_736h.png", tick_box(True))
    save(root, "Pay/res/HBSRedpacket_BSYHB_736h.png", tick_box(False))
    save(root, "Pay/res/charge_card.png", offer_card())
    save(root, "Pay/res/charge_sel.png", offer_frame())
    save(root, "Pay/res/charge_bonus.png", ribbon(116, 38, RED, RED_DARK))
    save(root, "Pay/res/charge_bonus_dim.png", ribbon(116, 38, (246, 178, 170, 255),
                                                      (226, 150, 140, 255)))
    save(root, "Pay/res/charge_number.png", digit_atlas())
    save(root, "Pay/res/ApplePay_weixin_667h.png", channel(wechat_logo(), False))
    save(root, "Pay/res/ApplePay_weixin_sel_667h.png", channel(wechat_logo(), True))
    save(root, "Pay/res/ApplePay_zhifubao_667h.png", channel(alipay_logo(), False))
    save(root, "Pay/res/ApplePay_zhifubao_sel_667h.png", channel(alipay_logo(), True))
    save(root, "other/kwenhuiyuan_tehui_736h.png", worded_badge("特惠", RED, RED_DARK))
    save(root, "other/kwenhuiyuan_chaozhitiyan_736h.png",
         worded_badge("超值体验", GREEN, GREEN_DARK, 138))
    save(root, "other/kwenhuiyuan_zhifufangshi_xuanzhong_736h.png", indicator(True))
    save(root, "other/kwenhuiyuan_zhifufangshi_weixuanzhong_736h.png", indicator(False))
    save(root, "other/kwenhuiyuan_zhifufangshi_waikuang_pre_736h.png", frame(True))
    save(root, "other/kwenhuiyuan_zhifufangshi_waikuang_nor_736h.png", frame(False))
    save(root, "other/kwenhuiyuan_icon_zhifubao_736h.png", alipay_logo())
    save(root, "other/kwenhuiyuan_icon_weixin_736h.png", wechat_logo())
    save(root, "Notification/res/wallet.png", icon("coin", 56))
    save(root, "Notification/res/recharge.png", button(118, 56, GREEN, False))
    save(root, "Notification/res/recharge_pressed.png", button(118, 56, GREEN, True))
    save(root, "Notification/res/crown.png", crown())
    save(root, "Notification/res/promo.png", books_and_crown())
    save(root, "Notification/res/vip_card.png", vip_card())
    save(root, "Notification/res/vip_card_glow.png", card_glow())
    save(root, "Notification/res/strike.png", strike())
    save(root, "MessageBox/res/fxz_envelope.png", big_envelope())


# Layouts -----------------------------------------------------------------------------------------

def node(kind, name, position, **extra):
    out = {"kind": kind, "name": name, "position": list(position)}
    out.update(extra)
    return out


def text(name, position, words, points=28, color="#3C3228", **extra):
    return node("text", name, position, text=words, font=FONT, fontSize=points, textColor=color,
                **extra)


def image(name, position, picture, **extra):
    return node("imageView", name, position, picture={"file": picture}, **extra)


def push_button(name, position, words, look=ORANGE_BUTTON, size=34, width=None):
    extra = {"size": [width, 84], "slice": [40, 20, 40, 20]} if width else {}
    return node("button", name, position, picture=look[0], pressedPicture=look[1], text=words,
                font=FONT, fontSize=size, textColor="#FFFFFF", **extra)


def close(name, position):
    return node("button", name, position, picture={"file": "Pay/res/close.png"},
                pressedPicture={"file": "Pay/res/close_pressed.png"})


def card(name, size, children, picture="Pay/res/pay_panel.png", **extra):
    """A centred pop-up card over a dimmed screen that takes the touches meant for what is below."""
    w, h = size
    return node("node", name, (0, 0), size=[w, h], children=[
        image("mask", (w / 2, h / 2), MASK["file"], size=list(DESIGN), touchEnabled=True),
        image("panel", (w / 2, h / 2), picture, size=[w, h], slice=[36, 36, 36, 36])] + children,
        **extra)


def mask(name):
    return image(name, (DESIGN[0] / 2, DESIGN[1] / 2), MASK["file"], size=list(DESIGN))


def document(root):
    return {"version": 1, "root": root}


def whether_to_pay():
    w, h = 700, 470
    rows = [("书名", 372), ("价格", 316), ("红包", 252), ("应付", 188)]
    children = [text("title", (w / 2, h - 44), "购买绘本", 38, "#CD7022")]
    for label, y in rows:
        children.append(text("label_" + label, (110, y), label + "：", 28, "#6E6050"))
    children += [
        text("Text_6", (400, 372), "", 34),
        text("Text_6_0", (400, 316), "", 30, "#CD7022"),
        image("Image_2", (400, 252), "Pay/res/redpacket_row.png", size=[430, 64],
              slice=[30, 30, 30, 30]),
        image("Image_3", (216, 254), "Pay/res/redpacket_icon.png"),
        text("Text_6_1", (408, 252), "", 28, "#BE3C34"),
        text("arrow", (590, 254), "›", 40, "#BE3C34"),
        text("Text_6_2", (400, 188), "", 36, "#BE3C34"),
        text("balanceLabel", (w / 2 - 60, 128), "账户余额：", 24, "#6E6050"),
        text("Text_1", (w / 2 + 70, 128), "", 24, "#6E6050"),
        push_button("Button_1", (w / 2, 58), "购买", width=260),
        close("close", (w - 30, h - 30)),
    ]
    return document(card("whetherToPay", (w, h), children))


def is_pay():
    w, h = 560, 340
    return document(card("isPay", (w, h), [
        text("title", (w / 2, h - 42), "确认购买", 34, "#CD7022"),
        text("Text_10", (w / 2, 200), "", 25, "#5C5C5C"),
        push_button("Button_7", (w / 2 + 125, 62), "确定", GREEN_BUTTON),
        push_button("Button_6", (w / 2 - 125, 62), "取消"),
    ]))


def select_red_packet():
    w, h = 620, 596
    return document(card("selectredpacket", (w, h), [
        text("title", (w / 2, h - 40), "我的红包", 36, "#CD7022"),
        image("Image_2", (44, h - 40), "Pay/res/back.png"),
        image("Image_3", (w - 36, h - 36), "Pay/res/close.png"),
        text("Text_1", (w / 2, h - 84), "", 22, "#BE3C34"),
        node("listView", "ListView_1", (60, 106), size=[500, 400], itemMargin=0),
        # The words go with their controls, so that a screen hiding a control hides its words.
        image("Image_4", (64, 58), "Pay/res/HBSRedpacket_BSYHB_736h.png", children=[
            text("declineLabel", (56, 22), "不使用红包", 26, "#6E6050", anchor=[0, 0.5])]),
        image("Image_5", (w - 170, 58), "Pay/res/rules.png", children=[
            text("rulesLabel", (62, 26), "红包规则", 24, "#5A8CC8", anchor=[0, 0.5])]),
        text("Text_2", (w - 100, h - 84), "刷新红包", 22, "#5A8CC8"),
    ]))


def red_packet_slot():
    return document(node("node", "slot", (0, 0), size=[228, 176], children=[
        image("Image_1", (114, 88), "Pay/res/redpacket_card.png"),
        text("Text_1", (114, 68), "", 40, "#FFE27A"),
        text("Text_3", (114, 26), "", 17, "#FFF3E0"),
        image("Image_2", (206, 156), "Pay/res/redpacket_check.png", visible=False),
    ]))


def red_packet_row():
    slot = "Pay/csb/redpacketSlot.csb"
    return document(node("node", "item", (0, 0), size=[500, 200], children=[
        {"kind": "layout", "name": "FileNode_1", "file": slot, "position": [10, 12]},
        {"kind": "layout", "name": "FileNode_2", "file": slot, "position": [262, 12]},
    ]))


def red_packet_message():
    w, h = 620, 520
    lines = ["1. 红包可在购买绘本时抵扣书价，每本书用一个红包。",
             "2. 红包金额大于书价时，不退还差额。",
             "3. 每个红包都有有效期，过期后不能再用。",
             "4. 充值、分享和活动都可能获得红包。",
             "5. 红包不能提现，也不能转送他人。"]
    children = [text("title", (w / 2, h - 44), "红包规则", 36, "#CD7022"),
                image("Image_2", (44, h - 44), "Pay/res/back.png"),
                image("Image_3", (w - 36, h - 36), "Pay/res/close.png"),
                image("envelope", (w / 2, 90), "Pay/res/redpacket_icon.png")]
    for i, line in enumerate(lines):
        children.append(text("rule_%d" % (i + 1), (50, h - 112 - i * 58), line, 24, "#5C5040",
                             anchor=[0, 0.5]))
    return document(card("redpacketmessage", (w, h), children))


def charge_item():
    return document(node("node", "offer", (0, 0), size=[244, 142], children=[
        image("Image_58", (122, 71), "Pay/res/charge_card.png"),
        image("sel", (122, 71), "Pay/res/charge_sel.png", visible=False),
        node("node", "AtlasLabel_1", (120, 86), size=[136, 50], anchor=[0.5, 0.5]),
        text("yuan", (188, 80), "元", 24, "#CD7022"),
        text("Text_2", (122, 32), "", 20, "#8C7C68"),
        image("Image_1", (60, 128), "Pay/res/charge_bonus.png", visible=False),
        image("Image_2", (60, 128), "Pay/res/charge_bonus_dim.png", visible=False),
        text("Text_1", (52, 129), "", 20, "#FFFFFF", visible=False),
    ]))


def pay_layer():
    w, h = DESIGN
    children = [mask("bg_Imgview"),
                image("panel", (w / 2, h / 2), "Pay/res/pay_panel.png", size=[900, 580],
                      slice=[36, 36, 36, 36]),
                text("title", (w / 2, h - 58), "账户充值", 38, "#CD7022"),
                text("hint", (w / 2, h - 100), "选一个金额，充值还送红包", 22, "#8C7C68")]
    for k in range(6):
        column, row = k % 3, k // 3
        children.append({"kind": "layout", "name": "FileNode_%d" % k,
                         "file": "Pay/csb/chargeItem.csb",
                         "position": [w / 2 - 393 + 266 * column, 330 - 164 * row]})
    children += [
        image("Image_11", (w / 2 - 280, 110), "Pay/res/ApplePay_weixin_sel_667h.png"),
        text("wxLabel", (w / 2 - 255, 110), "微信支付", 26, "#3C3228"),
        image("Image_12", (w / 2 - 10, 110), "Pay/res/ApplePay_zhifubao_667h.png"),
        text("aliLabel", (w / 2 + 15, 110), "支付宝", 26, "#3C3228"),
        push_button("pay_btn", (w / 2 + 290, 110), "立即充值", width=240),
        close("close_btn", (w / 2 + 428, h / 2 + 268)),
    ]
    return document(node("node", "paylayer", (0, 0), size=list(DESIGN), children=children))


def vip_card_layout():
    return document(node("node", "vipCard", (0, 0), size=[262, 312], children=[
        image("bg", (131, 156), "Notification/res/vip_card_glow.png", visible=False),
        image("kuang", (131, 156), "Notification/res/vip_card.png"),
        text("Text_1", (131, 184), "", 32, "#8C4A10"),
        text("Text_2", (131, 144), "", 22, "#A0784A"),
        text("yuanjia", (131, 92), "￥29.00", 40, "#D2462F"),
        text("Text_3", (131, 50), "原价￥58.00", 20, "#A0907C"),
        image("hengxian", (131, 50), "Notification/res/strike.png"),
        text("Text_4", (58, 270), "限时", 20, "#D2462F", visible=False),
        image("Image_1", (190, 292), "other/kwenhuiyuan_tehui_736h.png", visible=False),
    ]))


def vip_offer(name, nodes):
    w, h = DESIGN
    children = [mask("bg"),
                image("panel", (w / 2, h / 2), "Pay/res/pay_panel.png", size=[920, 560],
                      slice=[36, 36, 36, 36]),
                image("crown", (w / 2, h - 64), "Notification/res/crown.png", scale=0.6),
                text("title", (w / 2, h - 120), "开通会员，绘本随心读", 34, "#CD7022")]
    spacing = 290 if len(nodes) == 3 else 330
    first = w / 2 - spacing * (len(nodes) - 1) / 2
    for i, card_name in enumerate(nodes):
        children.append({"kind": "layout", "name": card_name,
                         "file": "Notification/csb/vipCard.csb",
                         "position": [first + spacing * i - 131, 110]})
    children.append(close("Button_1", (w / 2 + 438, h / 2 + 258)))
    return document(node("node", name, (0, 0), size=list(DESIGN), children=children))


def pay_money_option():
    return document(node("node", "payMoney", (0, 0), size=[620, 90], children=[
        image("Image_1", (310, 45), "other/kwenhuiyuan_zhifufangshi_waikuang_nor_736h.png",
              size=[620, 90], slice=[24, 24, 24, 24]),
        image("wallet", (50, 45), "Notification/res/wallet.png"),
        text("label", (150, 45), "余额支付", 28),
        text("Text_2", (236, 52), "", 26, "#CD7022", anchor=[0, 0.5]),
        text("Text_3", (236, 22), "余额不足", 18, "#D2462F", anchor=[0, 0.5]),
        node("button", "Button_1", (470, 45), picture={"file": "Notification/res/recharge.png"},
             pressedPicture={"file": "Notification/res/recharge_pressed.png"}, text="充值",
             font=FONT, fontSize=24, textColor="#FFFFFF"),
        image("Image_3", (580, 45), "other/kwenhuiyuan_zhifufangshi_weixuanzhong_736h.png"),
    ], anchor=[0.5, 0.5]))


def pay_other_option():
    return document(node("node", "payOther", (0, 0), size=[620, 90], children=[
        image("Image_1", (310, 45), "other/kwenhuiyuan_zhifufangshi_waikuang_nor_736h.png",
              size=[620, 90], slice=[24, 24, 24, 24]),
        image("Image_2", (50, 45), "other/kwenhuiyuan_icon_weixin_736h.png"),
        text("Text_1", (100, 45), "", 28, anchor=[0, 0.5]),
        image("Image_3", (580, 45), "other/kwenhuiyuan_zhifufangshi_weixuanzhong_736h.png"),
    ], anchor=[0.5, 0.5]))


def vip_pay():
    w, h = DESIGN
    return document(node("node", "pay", (0, 0), size=list(DESIGN), children=[
        mask("bg"),
        image("panel", (w / 2, h / 2), "Pay/res/pay_panel.png", size=[740, 580],
              slice=[36, 36, 36, 36]),
        text("title", (w / 2, h - 56), "选择支付方式", 36, "#CD7022"),
        text("priceLabel", (w / 2 - 70, h - 118), "应付金额", 26, "#6E6050"),
        text("Text_23_0", (w / 2 + 60, h - 118), "", 40, "#D2462F", anchor=[0, 0.5]),
        {"kind": "layout", "name": "FileNode_1", "file": "Notification/csb/payMoney.csb",
         "position": [w / 2, 380]},
        {"kind": "layout", "name": "FileNode_2", "file": "Notification/csb/payOther.csb",
         "position": [w / 2, 276]},
        {"kind": "layout", "name": "FileNode_3", "file": "Notification/csb/payOther.csb",
         "position": [w / 2, 172]},
        push_button("Button_3", (w / 2, 72), "确认支付", width=300),
        close("Button_1", (w / 2 + 348, h / 2 + 268)),
    ]))


def promotion():
    w, h = 720, 480
    return document(node("node", "zhongbanglaixi", (0, 0), size=[w, h], children=[
        image("Image_1", (w / 2, h / 2), "Pay/res/pay_panel.png", size=[w, h],
              slice=[36, 36, 36, 36]),
        image("promo", (w / 2, h - 110), "Notification/res/promo.png"),
        text("title", (w / 2, 236), "重磅来袭：会员绘本免费读", 36, "#CD7022"),
        text("line1", (w / 2, 182), "开通会员，上千本会员绘本随时借阅", 26, "#5C5040"),
        text("line2", (w / 2, 144), "陪孩子每天读一本好书", 24, "#8C7C68"),
        push_button("Button_2", (w / 2, 66), "立即开通", width=280),
        close("Button_1", (w - 30, h - 30)),
    ]))


def vip_timeout():
    w, h = 720, 500
    row = "#5C5040"
    number = "#D2462F"

    def unit(name, x, words):
        return text(name, (x, 0), words, 26, row, anchor=[0, 0])

    return document(node("node", "viptimeout", (0, 0), size=[w, h], children=[
        image("bg", (w / 2, h / 2), "Pay/res/pay_panel.png", size=[w, h], slice=[36, 36, 36, 36],
              touchEnabled=True),
        image("crown", (w / 2, h - 58), "Notification/res/crown.png", scale=0.6),
        text("title", (w / 2 - 80, h - 126), "会员还剩", 32, "#CD7022"),
        text("Text_48_1", (w / 2 + 40, h - 126), "", 44, number),
        text("Text_48_2", (w / 2 + 110, h - 126), "天", 32, "#CD7022"),
        text("readLabel", (120, 270), "这段时间，宝贝读了", 26, row, anchor=[0, 0.5]),
        text("Text_78_1_2_0_0", (400, 270), "", 32, number),
        text("bookUnit", (440, 270), "本书", 26, row, anchor=[0, 0.5]),
        text("timeLabel", (120, 222), "一共读了", 26, row, anchor=[0, 0.5]),
        text("Text_78_1_2_0_1", (270, 222), "", 32, number),
        text("hourUnit", (300, 222), "小时", 26, row, anchor=[0, 0.5]),
        text("Text_78_1_2_0_2", (390, 222), "", 32, number),
        text("minuteUnit", (420, 222), "分钟", 26, row, anchor=[0, 0.5]),
        text("Text_78_1_2", (120, 174), "这些书原价", 26, row, anchor=[0, 0.5], children=[
            unit("priceUnit", 200, "元，会员为您省下"), unit("saveUnit", 472, "元")]),
        text("Text_78_1_2_0", (300, 174), "", 32, number),
        text("Text_78_1_2_0_3", (560, 174), "", 32, number),
        push_button("Button_7", (w / 2, 66), "立即续费", width=280),
        close("Button_1", (w - 30, h - 30)),
    ]))


def share_box():
    w, h = DESIGN
    return document(node("node", "fxz_box", (0, 0), size=list(DESIGN), children=[
        mask("Image_6"),
        image("Image_1", (w / 2, h / 2 - 10), "MessageBox/res/fxz_envelope.png"),
        text("title", (w / 2, h / 2 + 150), "恭喜你获得红包", 30, "#FFE27A"),
        text("Text_2", (w / 2, h / 2 - 40), "", 56, "#FFE27A"),
        text("hint", (w / 2, h / 2 - 140), "红包已放进你的账户", 22, "#FFF3E0"),
        image("Image_4", (w / 2 + 170, h / 2 + 190), "Pay/res/close.png"),
    ]))


def rent_box():
    w, h = 660, 380
    return document(card("rentbook", (w, h), [
        text("title", (w / 2, h - 44), "会员借阅", 36, "#CD7022"),
        text("ask", (w / 2, 262), "借阅这本书吗？", 28, "#6E6050"),
        text("Text_6", (w / 2, 212), "", 34),
        text("daysLabel", (w / 2 - 60, 152), "会员还剩", 26, "#6E6050"),
        text("Text_6_0", (w / 2 + 50, 152), "", 30, "#D2462F", anchor=[0, 0.5]),
        push_button("Button_2", (w / 2 + 140, 62), "借阅", GREEN_BUTTON),
        push_button("Button_1", (w / 2 - 140, 62), "取消"),
    ]))


def write_layout(root, path, doc):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(doc, out, indent=2, ensure_ascii=False)
        out.write("\n")


def layouts(root):
    write_layout(root, "Pay/csb/whetherToPay.csb", whether_to_pay())
    write_layout(root, "Pay/csb/isPay.csb", is_pay())
    write_layout(root, "Pay/csb/selectredpacket.csb", select_red_packet())
    write_layout(root, "Pay/csb/redpacketSlot.csb", red_packet_slot())
    write_layout(root, "Pay/csb/item.csb", red_packet_row())
    write_layout(root, "Pay/csb/redpacketmessage.csb", red_packet_message())
    write_layout(root, "Pay/csb/chargeItem.csb", charge_item())
    write_layout(root, "Pay/csb/paylayer.csb", pay_layer())
    write_layout(root, "Notification/csb/vipCard.csb", vip_card_layout())
    write_layout(root, "Notification/csb/kaitonghuiyuan.csb",
                 vip_offer("kaitonghuiyuan", ["FileNode_1_0", "FileNode_1_1"]))
    write_layout(root, "Notification/csb/kaitonghuiyuan7day.csb",
                 vip_offer("kaitonghuiyuan7day", ["FileNode_1", "FileNode_1_0", "FileNode_1_1"]))
    write_layout(root, "Notification/csb/payMoney.csb", pay_money_option())
    write_layout(root, "Notification/csb/payOther.csb", pay_other_option())
    write_layout(root, "Notification/csb/pay.csb", vip_pay())
    write_layout(root, "Notification/csb/zhongbanglaixi.csb", promotion())
    write_layout(root, "Notification/csb/viptimeout.csb", vip_timeout())
    write_layout(root, "MessageBox/csb/fxz_box.csb", share_box())
    write_layout(root, "BookInfo/csb/rentbook.csb", rent_box())


def draw(root):
    pictures(root)
    layouts(root)


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(draw)
