#!/usr/bin/env python3
"""The small boxes and panels that sit beside the bigger screens' layouts: the app's plain message
box (MessageBox/csb/messagebox2.csb), the parents' centre's log-out, password and plain boxes
(ParentScene/csb/), the child's photo box (BabyCenter/csb/photoShow.csb), the book detail page's
introduction panel (BookInfo/csb/jianjie.csb) and the red-packet congratulation box
(Pay/csb/gongxihuodehongbao.csb).

Each is built from its neighbours' pieces, so it shares their look: the parents' cards and buttons
of centres.py, the detail page's buttons of detail.py, the purchase cards of purchases.py. The
message box's own card is drawn here.

Run:  /usr/bin/python3 tools/art/boxes.py [res-dir]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import centres  # noqa: E402
import detail  # noqa: E402
import purchases  # noqa: E402
from make_art import CREAM, EDGE, ORANGE, ORANGE_DARK, PANEL, WHITE, YELLOW  # noqa: E402
from paint import Painter, shade  # noqa: E402

DESIGN = (1094, 614)
P = "ParentScene/res/"
BOX = (700, 400)


# Pictures ----------------------------------------------------------------------------------------

def message_card(width=BOX[0], height=BOX[1]):
    """The plain box's card: cream with an orange rim, a warm band along its top with three
    little stars, and a soft shadow, drawn at its own size so nothing stretches."""
    p = Painter(width, height)
    p.rounded(6, 10, width, height, 34, (120, 80, 30, 60))
    p.rounded(0, 0, width - 6, height - 10, 34, EDGE)
    p.rounded(6, 6, width - 12, height - 16, 30, CREAM)
    p.rounded(6, 6, width - 12, 70, 30, PANEL)
    p.rect(6, 40, width - 12, 70, PANEL)
    for i in range(0, width - 60, 22):
        p.circle(40 + i, 70, 3, shade(EDGE, 0.45))
    for k, x in enumerate((width / 2 - 60, width / 2, width / 2 + 60)):
        r = 13 if k == 1 else 9
        star(p, x - 3, 38, r, YELLOW if k == 1 else shade(ORANGE, 0.3))
    return p


def star(p, cx, cy, r, color):
    import math
    points = []
    for i in range(10):
        radius = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    p.polygon(points, color)


def field(width=360, height=56):
    """A white input field with a soft orange rim."""
    p = Painter(width, height)
    p.rounded(0, 0, width, height, height / 2, shade(EDGE, 0.35))
    p.rounded(3, 3, width - 3, height - 3, height / 2 - 3, WHITE)
    return p


def lock_icon(size=40):
    p = Painter(size, size)
    s = size
    p.rounded(s * 0.28, s * 0.1, s * 0.72, s * 0.6, s * 0.22, ORANGE_DARK)
    p.rounded(s * 0.36, s * 0.2, s * 0.64, s * 0.6, s * 0.14, CREAM)
    p.rounded(s * 0.16, s * 0.42, s * 0.84, s * 0.94, s * 0.12, ORANGE)
    p.circle(s / 2, s * 0.66, s * 0.07, WHITE)
    p.rect(s * 0.47, s * 0.66, s * 0.53, s * 0.82, WHITE)
    return p


def pictures(root):
    message_card().save(root, "MessageBox/res/messagebox_card.png")
    field().save(root, P + "field.png")
    lock_icon().save(root, P + "lock.png")


# Layouts -----------------------------------------------------------------------------------------

def message_box():
    """MyMessageBox's layout: the message in the middle of the card, two buttons with their words
    below, over a see-through mask that dims the whole screen (it only dims: the taps the box
    lets through are the box's code's affair)."""
    w, h = BOX
    on_button = dict(font="hkhb.TTF", fontSize=34, textColor="#FFFFFF")
    return purchases.document(purchases.node("node", "messagebox2", (0, 0), size=[w, h], children=[
        purchases.image("mask", (w / 2, h / 2), "WaitMessageBox/res/mask.png", size=list(DESIGN)),
        purchases.image("background", (w / 2, h / 2), "MessageBox/res/messagebox_card.png"),
        purchases.node("text", "Text_1", (w / 2 - 3, 215), text="", font="hkhb.TTF", fontSize=40,
                       textColor="#5A3A1E"),
        purchases.node("button", "Button_1", (w / 2 - 160, 92),
                       picture={"file": "MessageBox/res/button_orange.png"},
                       pressedPicture={"file": "MessageBox/res/button_orange_pressed.png"}),
        purchases.node("button", "Button_2", (w / 2 + 154, 92),
                       picture={"file": "MessageBox/res/button_green.png"},
                       pressedPicture={"file": "MessageBox/res/button_green_pressed.png"}),
        purchases.node("text", "Text_9", (w / 2 - 160, 96), text="确定", **on_button),
        purchases.node("text", "Text_10", (w / 2 + 154, 96), text="取消", **on_button),
    ]))


def confirm_box(name, title, lines, cancel="取消", sure="确定"):
    """A parents' centre question: the same card and buttons as the cache wipe box."""
    children = [
        centres.mask("background"),
        centres.panel("card", (297, 157, 797, 457)),
        centres.text("title", (547, 410), title, 34, "#CD7022"),
    ]
    for i, line in enumerate(lines):
        children.append(centres.text("Text_%d" % (i + 1), (547, 330 - 40 * i), line, 26))
    children += [
        centres.button("Button_4", (437, 210), cancel, centres.ORANGE_BUTTON, 30, 180),
        centres.button("Button_3", (657, 210), sure, centres.GREEN_BUTTON, 30, 180),
    ]
    return centres.screen(name, children)


def logoff_box():
    return confirm_box("logoffMessagebox", "退出登录",
                       ["确定要退出当前账号吗？", "宝贝的读书记录会保存在账号里。"], "再想想", "退出")


def plain_box():
    return confirm_box("messagebox", "温馨提示", ["", ""])


def change_password():
    rows = [("TextField_1", "Text_old", "原密码", "请输入原密码", 385),
            ("TextField_2", "Text_new", "新密码", "6-16位字母或数字", 310),
            ("TextField_3", "Text_again", "确认密码", "再输入一次新密码", 235)]
    children = [
        centres.mask("background"),
        centres.panel("card", (247, 50, 847, 530)),
        centres.node("imageView", "lock", (430, 478), picture={"file": P + "lock.png"}),
        centres.text("title", (547, 478), "修改密码", 34, "#CD7022"),
    ]
    for field_name, label_name, label, hint, y in rows:
        children += [
            centres.left(label_name, (290, y), label, 24, "#8C7A64"),
            centres.image("field_" + field_name, (620, y), P + "field.png"),
            centres.node("textField", field_name, (620, y), size=[320, 44], text="",
                         placeholder=hint, font=centres.FONT, fontSize=24, textColor="#3C3228",
                         maxLength=16, password=True),
        ]
    children += [
        centres.text("Text_tip", (547, 180), "", 22, "#D2462F"),
        centres.button("Button_1", (437, 115), "取消", centres.ORANGE_BUTTON, 30, 180),
        centres.button("Button_2", (657, 115), "确定", centres.GREEN_BUTTON, 30, 180),
        centres.close("close", (822, 505)),
    ]
    return centres.screen("changepassword", children)


def photo_show():
    """The child's photo shown large, with the way to change it."""
    return centres.screen("photoShow", [
        centres.mask("shade"),
        centres.panel("card", (297, 60, 797, 560)),
        centres.text("title", (547, 515), "宝贝的照片", 32, "#CD7022"),
        centres.image("Image_1", (547, 320), "other/headportaitdefult.png", size=[236, 236]),
        centres.image("ring", (547, 320), "BabyCenter/res/portrait_ring.png"),
        centres.button("Button_1", (437, 130), "关闭", centres.ORANGE_BUTTON, 30, 180),
        centres.button("Button_2", (657, 130), "换一张", centres.GREEN_BUTTON, 30, 180),
        centres.close("close", (772, 535)),
    ])


def introduction():
    """The introduction tab's panel: the same place on the detail page's right card as the
    comment tab's list, with room for the description and the book's facts."""
    return detail.document(detail.node("node", "jianjie", (0, 0), size=list(DESIGN), children=[
        detail.node("listView", "ListView_1", (620, 492), size=[320, 330], anchor=[0, 1]),
        detail.text("Text_intro", (780, 472), "", 24, "#454545", anchor=[0.5, 1]),
        detail.text("Text_press", (630, 200), "", 22, "#8C7A64", anchor=[0, 0.5]),
        detail.text("Text_page", (630, 170), "", 22, "#8C7A64", anchor=[0, 0.5]),
        detail.text("Text_author", (630, 140), "", 22, "#8C7A64", anchor=[0, 0.5]),
    ]))


def red_packet_gift():
    """The congratulation box for red packets just given: a list of packet rows (two
    Pay/csb/item.csb slots each, 500 x 200) and the button that closes it."""
    w, h = 620, 560
    return purchases.document(purchases.card("gongxihuodehongbao", (w, h), [
        purchases.image("envelope", (w / 2, h - 10), "Pay/res/redpacket_icon.png"),
        purchases.text("title", (w / 2, h - 72), "恭喜获得红包", 36, "#CD7022"),
        purchases.text("hint", (w / 2, h - 110), "购买绘本时可以抵扣书价", 22, "#8C7A64"),
        purchases.node("listView", "ListView_1", (60, 110), size=[500, 320], itemMargin=0),
        purchases.push_button("Button_1", (w / 2, 58), "收下红包", purchases.GREEN_BUTTON,
                              width=240),
    ]))


def layouts(root):
    write = purchases.write_layout
    write(root, "MessageBox/csb/messagebox2.csb", message_box())
    write(root, "ParentScene/csb/logoffMessagebox.csb", logoff_box())
    write(root, "ParentScene/csb/messagebox.csb", plain_box())
    write(root, "ParentScene/csb/changepassword.csb", change_password())
    write(root, "BabyCenter/csb/photoShow.csb", photo_show())
    write(root, "BookInfo/csb/jianjie.csb", introduction())
    write(root, "Pay/csb/gongxihuodehongbao.csb", red_packet_gift())


def draw(root):
    pictures(root)
    layouts(root)


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(draw)
