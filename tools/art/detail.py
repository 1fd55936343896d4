#!/usr/bin/env python3
"""The book detail page's pictures and layouts.

The page (BookInfo/csb/bookInfo.csb) is a sunny sky over green hills with two cream cards: the
left one holds the title, the big framed cover, the stars, the price in large red digits, the
red-packet hint and the row of buttons; the right one the introduction and comment tabs (folder
tabs on its top edge) and a little bear reading in its corner. The comment tab
(BookInfo/csb/pinglun.csb), the comment writer with its parents' colour check
(BookInfo/csb/sendcomment.csb), the tab and star frames of the page's sheet
(BookInfo/csb/bookInfo), the rating strips, the bought and VIP stamps, the comment rows'
divider, voice bubble and sound frames ("other/yuying") are drawn here too.

Large and worded pictures are drawn with python3-pil at four times their size and scaled down
(Debian's /usr/bin/python3); the palette is make_art's.

Run again after changing it:  /usr/bin/python3 tools/art/detail.py [res-dir]
"""

# Sections, in order: the drawing helpers (fonts, Pillow canvas, shapes, words); the pictures
# (clouds, the bear, cards, the backdrop, tabs, stars and ratings, stamps, buttons, bubbles, comment
# cards, sound waves, the text box); the layouts: node helpers, the book information page, the
# comment tab, the comment writer, the text and voice comment rows; draw.

import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import (BLUE, CREAM, EDGE, GREEN, GREEN_DARK, INK, ORANGE,  # noqa: E402
                      ORANGE_DARK, PANEL, RED, SKY, WHITE, YELLOW, avatar, save, sheet)

FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FONT = "FZHLJW.TTF"
DESIGN = (1094, 614)
SS = 4  # supersampling of the PIL drawings

TEAL = (40, 150, 125, 255)
TEAL_DARK = (24, 112, 94, 255)
TEAL_TEXT = (12, 168, 137, 255)
RED_DARK = (190, 60, 52, 255)
GOLD = (250, 200, 70, 255)
GOLD_DARK = (214, 150, 40, 255)
GREY = (214, 204, 190, 255)
HILL = (150, 206, 110, 255)
HILL_DARK = (118, 184, 92, 255)
BROWN = (170, 112, 64, 255)
BROWN_LIGHT = (214, 160, 104, 255)

# Where the page's parts stand, in design points with y up (the layouts use the same numbers).
LEFT_CARD = (30, 40, 590, 500)
RIGHT_CARD = (605, 40, 1064, 500)
COVER_CENTRE = (185, 272)
COVER_SIZE = (240, 285)
BUTTON_ROW_Y = 82
BUTTON_X = (132, 310, 488)
BUTTON_SIZE = (168, 66)


# Drawing helpers ---------------------------------------------------------------------------------

def font(size):
    from PIL import ImageFont
    return ImageFont.truetype(FONT_FILE, size)


def image(width, height, fill=(0, 0, 0, 0)):
    from PIL import Image
    return Image.new("RGBA", (width * SS, height * SS), fill)


def finish(big):
    """The supersampled drawing scaled down to its size, as make_art's Canvas for `save`."""
    from PIL import Image
    small = big.resize((big.width // SS, big.height // SS), Image.LANCZOS)
    return PilCanvas(small)


class PilCanvas:
    """What make_art's `save` and `sheet` need of a picture: size, pixels and PNG bytes."""

    def __init__(self, picture):
        self.picture = picture
        self.width, self.height = picture.size
        self.pixels = [list(p) for p in picture.getdata()]

    def png(self):
        import io
        out = io.BytesIO()
        self.picture.save(out, "PNG", optimize=True)
        return out.getvalue()


def rounded(draw, box, radius, fill):
    x0, y0, x1, y1 = box
    draw.rounded_rectangle([x0 * SS, y0 * SS, x1 * SS, y1 * SS], radius * SS, fill=fill)


def ellipse(draw, box, fill):
    x0, y0, x1, y1 = box
    draw.ellipse([x0 * SS, y0 * SS, x1 * SS, y1 * SS], fill=fill)


def star_points(cx, cy, r, inner=0.45):
    points = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * inner
        a = -math.pi / 2 + i * math.pi / 5
        points.append(((cx + rr * math.cos(a)) * SS, (cy + rr * math.sin(a)) * SS))
    return points


def words(draw, centre, text, size, fill, stroke=0, stroke_fill=None):
    f = font(size * SS)
    box = draw.textbbox((0, 0), text, font=f, stroke_width=stroke * SS)
    x = centre[0] * SS - (box[2] - box[0]) / 2 - box[0]
    y = centre[1] * SS - (box[3] - box[1]) / 2 - box[1]
    draw.text((x, y), text, font=f, fill=fill, stroke_width=stroke * SS, stroke_fill=stroke_fill)


def flip(y):
    """A design y (up) as a picture row (down)."""
    return DESIGN[1] - y


# Pictures ----------------------------------------------------------------------------------------

def cloud(draw, cx, cy, scale):
    for dx, dy, r in ((-30, 6, 22), (0, -6, 30), (32, 6, 22), (10, 10, 24)):
        ellipse(draw, (cx + (dx - r) * scale, cy + (dy - r) * scale, cx + (dx + r) * scale,
                       cy + (dy + r) * scale), (255, 255, 255, 235))


def bear(draw, x, y):
    """A little brown bear holding an open book; (x, y) is its top-left corner."""
    ellipse(draw, (x + 8, y + 2, x + 34, y + 28), BROWN)          # ears
    ellipse(draw, (x + 70, y + 2, x + 96, y + 28), BROWN)
    ellipse(draw, (x + 14, y + 8, x + 28, y + 22), BROWN_LIGHT)
    ellipse(draw, (x + 76, y + 8, x + 90, y + 22), BROWN_LIGHT)
    ellipse(draw, (x + 4, y + 70, x + 100, y + 150), BROWN)       # body
    ellipse(draw, (x + 10, y + 8, x + 94, y + 86), BROWN)         # head
    ellipse(draw, (x + 34, y + 46, x + 70, y + 76), BROWN_LIGHT)  # muzzle
    ellipse(draw, (x + 46, y + 50, x + 58, y + 60), INK)
    ellipse(draw, (x + 30, y + 36, x + 40, y + 46), INK)          # eyes
    ellipse(draw, (x + 64, y + 36, x + 74, y + 46), INK)
    ellipse(draw, (x + 20, y + 52, x + 32, y + 60), (240, 150, 140, 200))
    ellipse(draw, (x + 72, y + 52, x + 84, y + 60), (240, 150, 140, 200))
    # The book: two pages spread over the belly, the paws at its sides.
    draw.polygon([((x + 8) * SS, (y + 96) * SS), ((x + 52) * SS, (y + 104) * SS),
                  ((x + 52) * SS, (y + 140) * SS), ((x + 8) * SS, (y + 132) * SS)], fill=RED)
    draw.polygon([((x + 96) * SS, (y + 96) * SS), ((x + 52) * SS, (y + 104) * SS),
                  ((x + 52) * SS, (y + 140) * SS), ((x + 96) * SS, (y + 132) * SS)], fill=RED)
    draw.polygon([((x + 12) * SS, (y + 96) * SS), ((x + 52) * SS, (y + 102) * SS),
                  ((x + 52) * SS, (y + 134) * SS), ((x + 12) * SS, (y + 128) * SS)], fill=WHITE)
    draw.polygon([((x + 92) * SS, (y + 96) * SS), ((x + 52) * SS, (y + 102) * SS),
                  ((x + 52) * SS, (y + 134) * SS), ((x + 92) * SS, (y + 128) * SS)], fill=CREAM)
    for k in range(3):
        yy = y + 108 + k * 7
        draw.line([((x + 18) * SS, yy * SS), ((x + 46) * SS, (yy + 4) * SS)], fill=GREY,
                  width=2 * SS)
        draw.line([((x + 58) * SS, (yy + 4) * SS), ((x + 86) * SS, yy * SS)], fill=GREY,
                  width=2 * SS)
    ellipse(draw, (x - 2, y + 106, x + 18, y + 126), BROWN)       # paws
    ellipse(draw, (x + 86, y + 106, x + 106, y + 126), BROWN)


def card(draw, box):
    x0, y0, x1, y1 = box
    rounded(draw, (x0 + 4, flip(y1) + 8, x1 + 4, flip(y0) + 8), 28, (120, 90, 40, 60))
    rounded(draw, (x0, flip(y1), x1, flip(y0)), 28, EDGE)
    rounded(draw, (x0 + 5, flip(y1) + 5, x1 - 5, flip(y0) - 5), 24, CREAM)


def backdrop():
    from PIL import ImageDraw
    w, h = DESIGN
    big = image(w, h)
    draw = ImageDraw.Draw(big)
    top, bottom = (120, 190, 245), (205, 232, 252)
    for y in range(h * SS):
        t = y / (h * SS)
        colour = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
        draw.line([(0, y), (w * SS, y)], fill=colour)
    ellipse(draw, (960, 8, 1060, 108), (255, 228, 120, 255))      # the sun
    ellipse(draw, (972, 20, 1048, 96), (255, 212, 80, 255))
    for cx, cy, s in ((250, 50, 1.0), (520, 36, 0.8), (760, 62, 1.1)):
        cloud(draw, cx, cy, s)
    ellipse(draw, (-200, 470, 520, 900), HILL_DARK)                # hills behind the cards
    ellipse(draw, (380, 500, 1300, 960), HILL)
    for x, y in ((90, 590), (470, 600), (720, 596), (1010, 588)):  # flowers on the grass
        for k in range(5):
            a = k * math.pi * 2 / 5
            ellipse(draw, (x + 7 * math.cos(a) - 5, y + 7 * math.sin(a) - 5,
                           x + 7 * math.cos(a) + 5, y + 7 * math.sin(a) + 5), WHITE)
        ellipse(draw, (x - 4, y - 4, x + 4, y + 4), YELLOW)
    card(draw, LEFT_CARD)
    card(draw, RIGHT_CARD)
    # The cover's white frame with a soft shadow.
    cx, cy = COVER_CENTRE
    cw, ch = COVER_SIZE
    rounded(draw, (cx - cw / 2 - 6, flip(cy + ch / 2) - 2, cx + cw / 2 + 14, flip(cy - ch / 2) + 14),
            14, (120, 90, 40, 70))
    rounded(draw, (cx - cw / 2 - 10, flip(cy + ch / 2) - 10, cx + cw / 2 + 10,
                   flip(cy - ch / 2) + 10), 14, WHITE)
    # A dotted line under the title and a soft strip under the buttons.
    for x in range(60, 565, 14):
        ellipse(draw, (x, flip(440) - 2, x + 4, flip(440) + 2), (230, 196, 150, 255))
    rounded(draw, (44, flip(122), 576, flip(44)), 20, PANEL)
    bear(draw, 952, flip(196))
    return finish(big)


def tab(word, chosen, width=190, height=58):
    """A folder tab: rounded on top, flat at the bottom; the chosen one teal with white words."""
    from PIL import ImageDraw
    big = image(width, height)
    draw = ImageDraw.Draw(big)
    face = TEAL if chosen else PANEL
    edge = TEAL_DARK if chosen else EDGE
    rounded(draw, (0, 0, width, height + 20), 22, edge)
    rounded(draw, (4, 4, width - 4, height + 20), 19, face)
    words(draw, (width * 0.36, height / 2 + 2), word, 28, WHITE if chosen else TEAL_TEXT)
    return finish(big)


def star_picture(lit, size=56):
    from PIL import ImageDraw
    big = image(size, size)
    draw = ImageDraw.Draw(big)
    draw.polygon(star_points(size / 2, size / 2 + 2, size * 0.47), fill=GOLD_DARK if lit else GREY)
    draw.polygon(star_points(size / 2, size / 2, size * 0.44), fill=YELLOW if lit else (236, 228, 214, 255))
    return finish(big)


def rating(lit, width=207, height=39):
    """Five stars in a row, the first `lit` of them gold."""
    from PIL import ImageDraw
    big = image(width, height)
    draw = ImageDraw.Draw(big)
    step = width / 5
    for k in range(5):
        cx = step * (k + 0.5)
        on = k < lit
        draw.polygon(star_points(cx, height / 2 + 1.5, height * 0.48),
                     fill=GOLD_DARK if on else GREY)
        draw.polygon(star_points(cx, height / 2, height * 0.45),
                     fill=YELLOW if on else (240, 232, 218, 255))
    return finish(big)


def stamp(text, face, dark, size=96):
    """A round stamp with a word on it, slightly turned."""
    from PIL import ImageDraw
    big = image(size, size)
    draw = ImageDraw.Draw(big)
    ellipse(draw, (2, 4, size - 2, size), dark)
    ellipse(draw, (2, 0, size - 2, size - 4), face)
    draw.ellipse([10 * SS, 8 * SS, (size - 10) * SS, (size - 12) * SS], outline=WHITE,
                 width=3 * SS)
    words(draw, (size / 2, size / 2 - 2), text, 28, WHITE)
    return finish(big.rotate(-12, resample=3))


def push_button(face, dark, pressed, width=BUTTON_SIZE[0], height=BUTTON_SIZE[1]):
    from PIL import ImageDraw
    big = image(width, height)
    draw = ImageDraw.Draw(big)
    rounded(draw, (0, 5, width, height), height / 2, dark)
    top = 4 if pressed else 0
    rounded(draw, (0, top, width, height - 5 + top * 0.5), height / 2, dark if pressed else face)
    # A thin gloss along the top edge, clear of the title.
    rounded(draw, (height * 0.45, top + 4, width - height * 0.45, top + 10), 3,
            (255, 255, 255, 60))
    return finish(big)


def divider(width=720, height=4):
    from PIL import ImageDraw
    big = image(width, height)
    draw = ImageDraw.Draw(big)
    rounded(draw, (0, 0, width, height), 2, (226, 196, 156, 255))
    return finish(big)


def bubble(width=240, height=72):
    """The voice comment's speech bubble, drawn at twice its shown size like its row."""
    from PIL import ImageDraw
    big = image(width, height)
    draw = ImageDraw.Draw(big)
    draw.polygon([(4 * SS, (height / 2) * SS), (26 * SS, (height / 2 - 12) * SS),
                  (26 * SS, (height / 2 + 12) * SS)], fill=TEAL_DARK)
    rounded(draw, (18, 0, width, height), height / 2, TEAL_DARK)
    rounded(draw, (21, 3, width - 3, height - 3), height / 2 - 3, (222, 244, 236, 255))
    return finish(big)


def comment_card(size=64):
    """The older comment list's item card: cream with a warm rim, stretched by nine slices."""
    from PIL import ImageDraw
    big = image(size, size)
    draw = ImageDraw.Draw(big)
    rounded(draw, (0, 0, size, size), 18, EDGE)
    rounded(draw, (2, 2, size - 2, size - 2), 16, (255, 250, 238, 255))
    return finish(big)


def sound_waves(frame, size=48):
    """The voice animation's frames: a speaker dot and zero to two arcs."""
    from PIL import ImageDraw
    big = image(size, size)
    draw = ImageDraw.Draw(big)
    ellipse(draw, (6, size / 2 - 6, 18, size / 2 + 6), TEAL_DARK)
    for k in range(frame + 1):
        r = 12 + k * 11
        draw.arc([(12 - r) * SS, (size / 2 - r) * SS, (12 + r) * SS, (size / 2 + r) * SS], -45,
                 45, fill=TEAL_DARK, width=5 * SS)
    return finish(big)


def colour_button(face, dark, size=(130, 96)):
    from PIL import ImageDraw
    w, h = size
    big = image(w, h)
    draw = ImageDraw.Draw(big)
    rounded(draw, (0, 6, w, h), 28, dark)
    rounded(draw, (0, 0, w, h - 6), 28, face)
    rounded(draw, (18, 8, w - 18, 22), 7, (255, 255, 255, 80))
    return finish(big)


def text_box(width=360, height=176):
    from PIL import ImageDraw
    big = image(width, height)
    draw = ImageDraw.Draw(big)
    rounded(draw, (0, 0, width, height), 18, EDGE)
    rounded(draw, (4, 4, width - 4, height - 4), 15, WHITE)
    return finish(big)


def pictures(root):
    save(root, "BookInfo/res/bookinfo_bg.png", backdrop())
    save(root, "other/pager_yigou_736h.png", stamp("已购", (236, 92, 72, 255), RED_DARK))
    save(root, "BookInfo/res/yjgou.png", stamp("会员", GOLD, GOLD_DARK))
    save(root, "other/BookHome_wuxinghaoping_736h.png", rating(0))
    for lit in range(1, 6):
        save(root, "other/Backcover_star%d_736h.png" % lit, rating(lit))
    for name, face, dark in (("red", RED, RED_DARK), ("orange", ORANGE, ORANGE_DARK),
                             ("green", GREEN, GREEN_DARK), ("gold", GOLD, GOLD_DARK),
                             ("teal", TEAL, TEAL_DARK)):
        save(root, "BookInfo/res/btn_%s.png" % name, push_button(face, dark, False))
        save(root, "BookInfo/res/btn_%s_pressed.png" % name, push_button(face, dark, True))
    save(root, "other/block.png", divider())
    save(root, "other/Backcover_voice_background_736h.png", bubble())
    save(root, "other/User_bg_ipad@2x.png", avatar())
    save(root, "BookInfo/res/colour_red.png", colour_button(RED, RED_DARK))
    save(root, "BookInfo/res/colour_yellow.png", colour_button(YELLOW, GOLD_DARK))
    save(root, "BookInfo/res/colour_blue.png", colour_button(BLUE, (60, 120, 190, 255)))
    save(root, "BookInfo/res/text_box.png", text_box())
    save(root, "BookInfo/res/comment_card.png", comment_card())
    sheet(root, "BookInfo/csb/bookInfo", [
        ("BookInfo/res/BookInfo_abstract.png", tab("简介", False)),
        ("BookInfo/res/BookInfo_abstract_s.png", tab("简介", True)),
        ("BookInfo/res/BookInfo_Comment.png", tab("评论", False)),
        ("BookInfo/res/BookInfo_Comment_s.png", tab("评论", True)),
        ("BookInfo/res/Voicecomment_star_press.png", star_picture(True)),
        ("BookInfo/res/Voicecomment_star.png", star_picture(False)),
    ])
    sheet(root, "other/yuying", [("other/Backcover_voice_donghua%d_736h.png" % k, sound_waves(k))
                                 for k in range(3)])


# Layouts -----------------------------------------------------------------------------------------

SHEET = "BookInfo/csb/bookInfo.plist"


def node(kind, name, position, **extra):
    out = {"kind": kind, "name": name, "position": [round(position[0], 1), round(position[1], 1)]}
    out.update(extra)
    return out


def text(name, position, words_, points, color, **extra):
    return node("text", name, position, text=words_, font=FONT, fontSize=points,
                textColor=color, **extra)


def picture(name, position, file, **extra):
    return node("imageView", name, position, picture={"file": file}, **extra)


def frame(name, position, frame_name, **extra):
    return node("imageView", name, position, picture={"frame": frame_name, "sheet": SHEET},
                **extra)


def button(name, position, words_, look, size=BUTTON_SIZE, points=30, **extra):
    return node("button", name, position,
                picture={"file": "BookInfo/res/btn_%s.png" % look},
                pressedPicture={"file": "BookInfo/res/btn_%s_pressed.png" % look},
                size=list(size), slice=[30, 20, 30, 20], text=words_, font=FONT,
                fontSize=points, textColor="#FFFFFF", **extra)


def clear_button(name, position, size):
    """A button with no picture of its own, laid over a picture to take its taps."""
    return node("panel", name, position, size=list(size), anchor=[0.5, 0.5],
                touchEnabled=True)


def document(root):
    return {"version": 1, "root": root}


def book_info():
    cx, cy = COVER_CENTRE
    cw, ch = COVER_SIZE
    tabs_y = RIGHT_CARD[3] + 26
    return document(node("node", "bookInfo", (0, 0), size=list(DESIGN), children=[
        picture("bg", (DESIGN[0] / 2, DESIGN[1] / 2), "BookInfo/res/bookinfo_bg.png",
                size=list(DESIGN)),
        node("button", "back", (48, 566), picture={"file": "Pay/res/back.png"},
             pressedPicture={"file": "Pay/res/back.png"}, scale=1.1),
        text("LeftText", (62, 470), "", 62, "#5A3A1E", anchor=[0, 0.5], scale=0.5),
        picture("Image_2", (cx, cy), "other/Book_cover.png", size=[cw, ch]),
        picture("Image_4", (cx + cw / 2 + 22, cy + ch / 2 + 18), "other/pager_yigou_736h.png",
                anchor=[1, 1], visible=False),
        picture("wuxing", (338, 400), "other/Backcover_star4_736h.png", anchor=[0, 0.5]),
        text("priceLabel", (340, 362), "价格", 24, "#9A7650", anchor=[0, 0.5]),
        text("yuanSign", (340, 286), "¥", 36, "#E2503F", anchor=[0, 0]),
        text("cheapPrice", (366, 280), "--", 72, "#E2503F", anchor=[0, 0]),
        text("Text_12", (420, 282), ".--", 40, "#E2503F", anchor=[0, 0]),
        picture("Image_21", (352, 238), "Pay/res/redpacket_icon.png", scale=0.5,
                visible=False),
        text("dikou", (372, 238), "", 24, "#D2462F", anchor=[0, 0.5], visible=False),
        button("mianfeishidu", (BUTTON_X[0], BUTTON_ROW_Y), "免费试读", "green"),
        button("mianfeiyuedu", (BUTTON_X[0], BUTTON_ROW_Y), "免费阅读", "teal", visible=False),
        button("yuedu", (BUTTON_X[0], BUTTON_ROW_Y), "阅读", "green", visible=False),
        button("goumaihong", (BUTTON_X[1], BUTTON_ROW_Y), "购买", "red"),
        button("goumai", (BUTTON_X[1], BUTTON_ROW_Y), "购买", "orange", visible=False),
        button("goumainianka", (BUTTON_X[2], BUTTON_ROW_Y), "开通会员", "gold"),
        button("duliyuedu", (BUTTON_X[1], BUTTON_ROW_Y), "阅读", "green", size=(260, 66),
               points=34, visible=False),
        frame("introYellow", (712, tabs_y), "BookInfo/res/BookInfo_abstract_s.png"),
        frame("commonGray", (910, tabs_y), "BookInfo/res/BookInfo_Comment.png"),
        clear_button("clickleft", (712, tabs_y), (190, 58)),
        clear_button("clickright", (910, tabs_y), (190, 58)),
        text("pinglunshuliang", (960, tabs_y + 2), "", 24, "#0CA889", visible=False),
    ]))


def comment_tab():
    return document(node("node", "pinglun", (0, 0), size=list(DESIGN), children=[
        node("scrollView", "pinglun", (620, 492), size=[320, 270], anchor=[0, 1],
             visible=False),
        button("commentMe", (780, 150), "写评论", "orange", size=(200, 62)),
    ]))


def send_comment():
    w, h = DESIGN
    check_w, check_h = 580, 360
    comment_w, comment_h = 660, 470
    centre = (w / 2, h / 2)

    def panel_image(size):
        return node("imageView", "panel", centre, picture={"file": "Pay/res/pay_panel.png"},
                    size=list(size), slice=[36, 36, 36, 36])

    def close_at(size):
        return node("button", "close_btn", (centre[0] + size[0] / 2 - 18, centre[1] + size[1] / 2 - 18),
                    picture={"file": "Pay/res/close.png"},
                    pressedPicture={"file": "Pay/res/close_pressed.png"})

    stars = [frame("star%d" % k, (centre[0] - 150 + (k - 1) * 75, centre[1] + 120),
                   "BookInfo/res/Voicecomment_star_press.png") for k in range(1, 6)]
    colours = [node("button", name, (centre[0] + dx, centre[1] - 70),
                    picture={"file": "BookInfo/res/colour_%s.png" % look},
                    pressedPicture={"file": "BookInfo/res/colour_%s.png" % look})
               for name, look, dx in (("red_btn", "red", -170), ("yellow_btn", "yellow", 0),
                                      ("blue_btn", "blue", 170))]
    return document(node("node", "sendcomment", (0, 0), size=list(DESIGN), children=[
        picture("black", centre, "WaitMessageBox/res/mask.png", size=list(DESIGN)),
        node("node", "parentSure", (0, 0), size=list(DESIGN), children=[
            panel_image((check_w, check_h)),
            text("title", (centre[0], centre[1] + 124), "家长验证", 34, "#CD7022"),
            text("ask", (centre[0], centre[1] + 66), "请家长点一下这个颜色：", 26, "#6E6050"),
            text("text_tip", (centre[0], centre[1] + 22), "", 34, "#3C3228"),
            close_at((check_w, check_h)),
        ] + colours),
        node("node", "comment", (w, 0), size=list(DESIGN), children=[
            panel_image((comment_w, comment_h)),
            text("title", (centre[0], centre[1] + 188), "写评论", 34, "#CD7022"),
            picture("Image_1", (centre[0], centre[1] - 6), "BookInfo/res/text_box.png"),
            button("Button_1", (centre[0] - 140, centre[1] - 170), "语音评论", "teal",
                   size=(200, 62)),
            button("send_btn", (centre[0] + 140, centre[1] - 170), "发表", "orange",
                   size=(200, 62)),
            close_at((comment_w, comment_h)),
        ] + stars),
    ]))


ITEM_SIZE = (440, 92)


def comment_item(name, body):
    """An item of the older comment list (MRWLayer::showCommentListView): stars, name and date
    along the top of a card, then the body: the text, or the voice bubble."""
    w, h = ITEM_SIZE
    return document(node("panel", name, (0, 0), size=[w, h],
                         picture={"file": "BookInfo/res/comment_card.png"},
                         slice=[20, 20, 20, 20], children=[
        picture("xingji", (16, h - 12), "other/Backcover_star5_736h.png", anchor=[0, 1],
                size=[104, 20]),
        node("text", "name", (132, h - 10), text="", font="wryh.TTF", fontSize=18,
             textColor="#5AA08D", anchor=[0, 1]),
        node("text", "day", (w - 16, h - 12), text="", font="wryh.TTF", fontSize=15,
             textColor="#979797", anchor=[1, 1]),
    ] + body))


def text_comment_item():
    return comment_item("comment", [
        text("context", (16, 52), " ", 20, "#454545", anchor=[0, 1]),
    ])


def voice_comment_item():
    bw, bh = 240, 72
    return comment_item("voicecomment", [
        node("imageView", "yuying", (16, 56), picture={
            "file": "other/Backcover_voice_background_736h.png"}, anchor=[0, 1], scale=0.5,
            touchEnabled=True, children=[
                node("sprite", "donghua", (bw / 5, bh / 2), picture={
                    "frame": "other/Backcover_voice_donghua2_736h.png",
                    "sheet": "other/yuying.plist"}),
                node("text", "length", (bw * 7 / 10, bh / 2 - 4), text="", font="Impact.TTF",
                     fontSize=40, textColor="#116A5F"),
            ]),
    ])


def write_layout(root, path, doc):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(doc, out, indent=2, ensure_ascii=False)
        out.write("\n")


def layouts(root):
    write_layout(root, "BookInfo/csb/bookInfo.csb", book_info())
    write_layout(root, "BookInfo/csb/pinglun.csb", comment_tab())
    write_layout(root, "BookInfo/csb/sendcomment.csb", send_comment())
    write_layout(root, "BookInfo/csb/comment.csb", text_comment_item())
    write_layout(root, "BookInfo/csb/voicecomment.csb", voice_comment_item())


def draw(root):
    pictures(root)
    layouts(root)


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(draw)
