#!/usr/bin/env python3
"""Draws the family side's screens and writes their layouts under res/: the parents' centre
(ParentScene/: the frame with its three tabs, the account, settings and contact tabs, the guest's
log-in card and the cache wipe box), the child-profile centre (BabyCenter/: the guest tip, the
child's page with its edit panel, the child switcher and its slots) and the log-in scene
(LoginScene/: log-in, registration, password reset and the add-child box), with the two portrait
pictures under other/.

Calm, readable screens for parents in the house look: a soft sky over green hills, cream panels
with orange edges, round friendly buttons. Words inside pictures (tabs, choices) are set in the
CJK font with Pillow (python3-pil, Debian's /usr/bin/python3), drawn at twice their size and
scaled down. Every output is reproducible byte for byte.

Run:  /usr/bin/python3 tools/art/centres.py [res-dir]
"""

# Sections, in order: the layouts' shared pictures (buttons, the mask); the sheets: packing, the
# parents' centre's frames, the child centre's options, the pictures and sheets written; the
# layouts: node helpers, the parents' centre's frame and its account, settings and contact tabs, the
# child centre with its slots and switcher, the log-in, registration and reset panels, the add-child
# box; draw.

import os
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import (BLUE, BLUE_DARK, GREEN, GREEN_DARK, ORANGE, ORANGE_DARK, WHITE,  # noqa: E402
                      write_frame_list)
from purchases import write_layout  # noqa: E402  (the house's layout writer)
from centres_drawing import (DESIGN, FONT, GREY, GREY_DARK, PINK, PINK_DARK, Pic,  # noqa: E402
                             add_face, backdrop, book_icon, card, check_box, chip, clock_icon,
                             close_button, delete_mark, face, home_button, pill, platform_icon,
                             qr_picture, ring, save, tab, tick)

ORANGE_BUTTON = ({"file": "MessageBox/res/button_orange.png"},
                 {"file": "MessageBox/res/button_orange_pressed.png"})
GREEN_BUTTON = ({"file": "MessageBox/res/button_green.png"},
                {"file": "MessageBox/res/button_green_pressed.png"})
MASK = {"file": "WaitMessageBox/res/mask.png"}


# Sheets ------------------------------------------------------------------------------------------

def write_sheet(root, base, frames, row_width=1024):
    """Packs (name, image) frames in rows into <base>.png and writes <base>.plist."""
    places, x, y, row_h = [], 0, 0, 0
    for name, image in frames:
        w, h = image.size
        if x + w > row_width:
            x, y, row_h = 0, y + row_h + 2, 0
        places.append((name, image, x, y))
        x += w + 2
        row_h = max(row_h, h)
    sheet = Image.new("RGBA", (row_width, y + row_h), (0, 0, 0, 0))
    for name, image, left, top in places:
        sheet.paste(image, (left, top))
    save(root, base + ".png", sheet)
    write_frame_list(root, base, [(name, left, top) + image.size
                                  for name, image, left, top in places])


P = "ParentScene/res/"
B = "BabyCenter/res/"
L = "LoginScene/res/"
REST = [("1", "关闭"), ("2", "20分钟"), ("3", "30分钟"), ("4", "40分钟"), ("5", "60分钟")]


def parent_frames():
    frames = []
    for name, words in (("Account_information", "账号信息"), ("Set_up", "设置"),
                        ("Contact_us", "联系我们")):
        frames.append((P + "Parents_%s_ipad@2x.png" % name, tab(words, False)))
        frames.append((P + "Parents_%s_Selected_ipad@2x.png" % name, tab(words, True)))
    for number, words in (("1", "爸爸"), ("2", "妈妈")):
        frames.append((P + "Parents_button_Selected_%s_ipad@2x.png" % number, chip(words, True)))
        frames.append((P + "Parents_button_Not-selected_%s_ipad@2x.png" % number,
                       chip(words, False)))
    for number, words in REST:
        frames.append((P + "Parents_button_%s_ipad@2x.png" % number, chip(words, False, 120)))
        frames.append((P + "Parents_button_%s_Selected_ipad@2x.png" % number,
                       chip(words, True, 120)))
    for kind, bound_name, free_name in (("wechat", "umeng_socialize_wechat", "umeng_wechat"),
                                        ("qq", "umeng_socialize_qq", "umeng_qq"),
                                        ("sina", "umeng_socialize_sina", "umeng_sina")):
        frames.append((P + bound_name + ".png", platform_icon(kind, True)))
        frames.append((P + free_name + ".png", platform_icon(kind, False)))
    return frames


def option(words, chosen, boy):
    face_color = BLUE if boy else PINK
    dark = BLUE_DARK if boy else PINK_DARK
    w, h = 140, 60
    p = Pic(w, h)
    if chosen:
        p.rect(0, 0, w, h, dark, h / 2)
        p.rect(3, 3, w - 3, h - 5, face_color, h / 2 - 3)
        p.words(w / 2, h / 2 - 1, words, 26, WHITE)
    else:
        p.rect(0, 0, w, h, GREY, h / 2)
        p.rect(3, 3, w - 3, h - 3, WHITE, h / 2 - 3)
        p.words(w / 2, h / 2, words, 26, GREY_DARK)
    return p.done()


def baby_options():
    # Option 2 is the boy, option 1 the girl.
    return [(B + "UserInfo_Selected_2.png", option("男孩", True, True)),
            (B + "UserInfo_Not-selected_2.png", option("男孩", False, True)),
            (B + "UserInfo_Selected_1.png", option("女孩", True, False)),
            (B + "UserInfo_Not-selected_1.png", option("女孩", False, False))]


def pictures(root):
    save(root, "ParentScene/res/parent_bg.png", backdrop())
    save(root, "BabyCenter/res/baby_bg.png", backdrop())
    save(root, P + "panel.png", card(120, 120))
    save(root, P + "home.png", home_button(False))
    save(root, P + "home_pressed.png", home_button(True))
    save(root, P + "close.png", close_button(False))
    save(root, P + "close_pressed.png", close_button(True))
    save(root, P + "qrcode.png", qr_picture())
    save(root, P + "row.png", card(60, 60, WHITE, (236, 220, 196, 255), 16))
    for name, face_color, dark in (("orange", ORANGE, ORANGE_DARK), ("green", GREEN, GREEN_DARK),
                                   ("blue", BLUE, BLUE_DARK)):
        save(root, P + "small_%s.png" % name, pill(150, 56, face_color, dark))
        save(root, P + "small_%s_pressed.png" % name, pill(150, 56, face_color, dark, True))
    save(root, P + "small_grey.png", pill(150, 56, GREY, GREY_DARK))
    save(root, P + "small_grey_pressed.png", pill(150, 56, GREY, GREY_DARK, True))
    save(root, B + "book.png", book_icon())
    save(root, B + "clock.png", clock_icon())
    save(root, B + "portrait_ring.png", ring(236, 8))
    save(root, B + "delete.png", delete_mark())
    for name, image in baby_options():
        save(root, name, image)
    save(root, L + "check.png", check_box(False))
    save(root, L + "check_on.png", check_box(True))
    save(root, L + "tick.png", tick())
    save(root, "other/headportaitdefult.png", face(200, (120, 80, 50, 255)))
    save(root, "other/headportaitnull.png", add_face(200))


def sheets(root):
    write_sheet(root, "ParentScene/csb/parent", parent_frames())
    write_sheet(root, "BabyCenter/csb/babyCenter", baby_options(), 300)
    write_sheet(root, "LoginScene/csb/login", [(L + "check_frame.png", check_box(False)),
                                               (L + "check_on_frame.png", check_box(True))], 128)


# Layouts -----------------------------------------------------------------------------------------

def node(kind, name, position, **extra):
    out = {"kind": kind, "name": name, "position": [round(v, 1) for v in position]}
    out.update(extra)
    return out


def text(name, position, words, points=28, color="#3C3228", **extra):
    return node("text", name, position, text=words, font=FONT, fontSize=points, textColor=color,
                **extra)


def left(name, position, words, points=28, color="#3C3228", **extra):
    return text(name, position, words, points, color, anchor=[0, 0.5], **extra)


def image(name, position, picture, **extra):
    return node("imageView", name, position, picture={"file": picture}, **extra)


def frame_image(name, position, frame, sheet, **extra):
    return node("imageView", name, position, picture={"frame": frame, "sheet": sheet}, **extra)


def button(name, position, words, look=ORANGE_BUTTON, points=30, width=200, height=76):
    return node("button", name, position, picture=look[0], pressedPicture=look[1], text=words,
                font=FONT, fontSize=points, textColor="#FFFFFF", size=[width, height],
                slice=[38, 20, 38, 20])


def small(name, position, words, colour="orange", width=150):
    look = ({"file": P + "small_%s.png" % colour}, {"file": P + "small_%s_pressed.png" % colour})
    return node("button", name, position, picture=look[0], pressedPicture=look[1], text=words,
                font=FONT, fontSize=24, textColor="#FFFFFF", size=[width, 56],
                slice=[28, 14, 28, 14])


def close(name, position):
    return node("button", name, position, picture={"file": P + "close.png"},
                pressedPicture={"file": P + "close_pressed.png"})


def panel(name, rect, picture=P + "panel.png", **extra):
    x0, y0, x1, y1 = rect
    return image(name, ((x0 + x1) / 2, (y0 + y1) / 2), picture, size=[x1 - x0, y1 - y0],
                 slice=[36, 36, 36, 36], **extra)


def row(name, rect):
    return panel(name, rect, P + "row.png")


def screen(name, children):
    return {"version": 1, "root": node("node", name, (0, 0), size=list(DESIGN),
                                       children=children)}


def mask(name):
    return image(name, (DESIGN[0] / 2, DESIGN[1] / 2), MASK["file"], size=list(DESIGN),
                 touchEnabled=True)


PARENT_SHEET = "ParentScene/csb/parent.plist"
CONTENT = (40, 24, 1054, 506)


def parent_frame():
    tabs = []
    for i, (name, frame) in enumerate((("zhanghaoxinxi", "Account_information"),
                                       ("shezhi", "Set_up"), ("lianxiwomen", "Contact_us"))):
        suffix = "_Selected" if i == 0 else ""
        tabs.append(frame_image(name, (197.6 + 230 * i, 545),
                                P + "Parents_%s%s_ipad@2x.png" % (frame, suffix), PARENT_SHEET,
                                anchor=[0, 0.5], touchEnabled=True))
    return screen("Parent", [
        image("background", (547, 307), "ParentScene/res/parent_bg.png", size=list(DESIGN)),
        text("title", (960, 560), "家长中心", 30, "#CD7022"),
        panel("content", CONTENT),
        node("button", "home", (14, 560), anchor=[0, 0.5],
             picture={"file": P + "home.png"}, pressedPicture={"file": P + "home_pressed.png"}),
    ] + tabs)


def label_rows(rows):
    out = []
    for name, y, words in rows:
        out.append(row("row_" + name, (80, y - 30, 1014, y + 30)))
        out.append(left("label_" + name, (110, y), words, 26, "#8C7A64"))
    return out


def account_tab():
    rows = [("account", 450, "账号"), ("role", 382, "身份"), ("region", 314, "地区"),
            ("money", 246, "余额"), ("vip", 178, "会员")]
    children = label_rows(rows)
    children += [
        left("zhanghao_content", (230, 450), "", 28),
        left("xingbie_content", (230, 382), "", 28),
        frame_image("Image_boy", (300, 382), P + "Parents_button_Not-selected_1_ipad@2x.png",
                    PARENT_SHEET, visible=False),
        frame_image("Image_girl", (450, 382), P + "Parents_button_Not-selected_2_ipad@2x.png",
                    PARENT_SHEET, visible=False),
        left("chengshi_content", (230, 314), "", 28),
        node("sprite", "Sprite_Drop", (450, 314), visible=False),
        left("money_content", (230, 246), "0.00元", 28, "#CD7022"),
        left("jibie_content", (230, 178), "尚未开通会员", 26),
        small("Button_4", (930, 382), "编辑", "blue", 130),
        small("Button_5", (790, 450), "退出登录", "grey", 150),
        small("Button_6", (950, 450), "修改密码", "grey", 130),
        small("Button_recharge", (790, 246), "充值", "orange", 150),
        small("Button_1", (950, 246), "我的红包", "orange", 130),
        small("Button_1_0", (870, 178), "开通会员", "green", 230),
        row("row_bind", (80, 44, 1014, 140)),
        left("label_bind", (110, 92), "绑定", 26, "#8C7A64"),
        small("bangding", (915, 92), "绑定手机", "blue", 150),
    ]
    for i, (icon, state, click, frame) in enumerate(
            (("Image_1", "weixin", "clickweixin", "umeng_wechat"),
             ("Image_2", "qq", "clickqq", "umeng_qq"),
             ("Image_3", "weibo", "clickweibo", "umeng_sina"))):
        x = 195 + 220 * i
        children += [
            frame_image(icon, (x, 92), P + frame + ".png", PARENT_SHEET, scale=0.7),
            left(state, (x + 32, 92), "未绑定", 22, "#E48544"),
            small(click, (x + 142, 92), "绑定", "green", 80),
        ]
    return screen("zhanghaoxinxi", children)


def login_button():
    return screen("loginButton", [
        image("face", (547, 360), "other/headportaitdefult.png", scale=0.7),
        text("tip", (547, 250), "登录后可以查看和修改账号信息", 30),
        text("tip2", (547, 205), "余额、红包和会员都在这里", 24, "#8C7A64"),
        button("Button_1", (547, 120), "登录", GREEN_BUTTON, 32, 240),
    ])


def settings_tab():
    inner = [
        row("row_version", (40, 396, 974, 456)),
        left("label_version", (70, 426), "当前版本", 26, "#8C7A64"),
        left("Text_28_0", (260, 426), "1.0.0", 28),
        row("row_rest", (40, 250, 974, 380)),
        left("label_rest", (70, 345), "护眼休息", 26, "#8C7A64"),
        left("hint_rest", (260, 345), "读多久后提醒孩子休息一下", 22, "#8C7A64"),
    ]
    for i, name in enumerate(("Image_1", "Image_1_0", "Image_1_1", "Image_1_2", "Image_1_3")):
        inner.append(frame_image(name, (140 + 150 * i, 285),
                                 P + "Parents_button_%d_ipad@2x.png" % (i + 1), PARENT_SHEET))
    inner += [
        row("row_cache", (40, 160, 974, 234)),
        left("label_cache", (70, 197), "缓存大小", 26, "#8C7A64"),
        left("Text_28_1", (260, 197), "0.00M", 28, "#CD7022"),
        small("Button_20", (860, 197), "清除缓存", "orange", 170),
        row("row_invite", (40, 70, 974, 144)),
        left("label_invite", (70, 107), "邀请好友注册，一起读绘本", 26, "#8C7A64"),
        small("Button_1", (860, 107), "邀请", "green", 170),
    ]
    scroll = node("scrollView", "ScrollView", (40, 30), size=[974, 470], innerSize=[974, 470],
                  children=inner)
    return screen("shezhi", [scroll])


def wipe_box():
    return screen("messagebox_wipecache", [
        mask("background"),
        panel("card", (297, 157, 797, 457)),
        text("title", (547, 410), "清除缓存", 34, "#CD7022"),
        text("Text_1", (547, 330), "已下载的绘本和图片会被删除，", 26),
        text("Text_2", (547, 290), "需要时可以重新下载。", 26),
        button("Button_4", (437, 210), "取消", ORANGE_BUTTON, 30, 180),
        button("Button_3", (657, 210), "确定", GREEN_BUTTON, 30, 180),
    ])


def contact_tab():
    inner = [
        row("row_qr", (40, 190, 420, 460)),
        image("qrcode", (230, 370), P + "qrcode.png", scale=0.75),
        text("qr_tip", (230, 278), "扫码关注我们", 22, "#8C7A64"),
        small("Button_3", (230, 226), "保存二维码", "green", 200),
        row("row_rate", (460, 390, 974, 460)),
        left("label_rate", (490, 425), "喜欢我们吗？", 26, "#8C7A64"),
        small("Button_4_0", (860, 425), "去评分", "orange", 170),
        row("row_feedback", (460, 306, 974, 376)),
        left("label_feedback", (490, 341), "说说您的建议", 26, "#8C7A64"),
        small("Button_4", (860, 341), "意见反馈", "orange", 170),
        row("row_qq", (40, 40, 974, 170)),
        left("label_qq", (70, 140), "联系我们的QQ", 26, "#8C7A64"),
        small("Button_6", (200, 82), "客服QQ", "blue", 220),
        small("Button_1", (507, 82), "版本合作", "blue", 220),
        small("Button_5", (814, 82), "商务合作", "blue", 220),
    ]
    scroll = node("scrollView", "ScrollView", (40, 30), size=[974, 470], innerSize=[974, 470],
                  children=inner)
    return screen("lianxiwomen", [scroll])


BABY_SHEET = "BabyCenter/csb/babyCenter.plist"


def back(name, y=560):
    return node("button", name, (14, y), anchor=[0, 0.5], picture={"file": P + "home.png"},
                pressedPicture={"file": P + "home_pressed.png"})


def login_tip():
    return screen("loginTip", [
        image("background", (547, 307), "BabyCenter/res/baby_bg.png", size=list(DESIGN)),
        panel("card", (247, 110, 847, 480)),
        image("face", (547, 380), "other/headportaitdefult.png", scale=0.6),
        text("tip", (547, 268), "登录后，给宝贝建一个小档案吧", 30),
        text("tip2", (547, 225), "名字、生日和读书记录都会记在这里", 24, "#8C7A64"),
        button("loginButton", (547, 155), "登录", GREEN_BUTTON, 32, 240),
        back("back"),
    ])


def center_main():
    edit = node("node", "node_edit", (2736, 0), size=list(DESIGN), children=[
        panel("editCard", (350, 70, 1050, 590)),
        text("editTitle", (700, 552), "修改宝贝资料", 30, "#CD7022"),
        left("editName", (380, 498), "名字", 26, "#8C7A64"),
        left("editBirth", (380, 400), "生日", 26, "#8C7A64"),
        left("editSex", (380, 300), "性别", 26, "#8C7A64"),
        image("dateField", (595, 403), "editBox.png", size=[250, 32], slice=[12, 12, 12, 12]),
        frame_image("boy", (600, 300), B + "UserInfo_Selected_2.png", BABY_SHEET, tag=252,
                    touchEnabled=True),
        frame_image("girl", (760, 300), B + "UserInfo_Not-selected_1.png", BABY_SHEET, tag=253,
                    touchEnabled=True),
        button("commit", (737, 200), "保存", GREEN_BUTTON, 30, 220),
    ])
    edit["children"][-1]["tag"] = 106
    return screen("centerMain", [
        image("background", (547, 307), "BabyCenter/res/baby_bg.png", size=list(DESIGN)),
        panel("pageCard", (120, 40, 1050, 530)),
        image("goPhoto", (300, 360), "other/headportaitdefult.png", touchEnabled=True),
        image("ring", (300, 360), B + "portrait_ring.png"),
        text("photoTip", (300, 222), "点一下换照片", 20, "#8C7A64"),
        small("Button_3", (300, 140), "切换宝贝", "orange", 200),
        left("Text_name", (500, 470), "*****", 40, "#CD7022"),
        left("Text_sex", (500, 410), "", 28),
        left("Text_birth", (500, 358), "------", 28),
        small("editButton", (930, 470), "编辑", "blue", 130),
        row("recordCard", (470, 80, 1010, 290)),
        text("recordTitle", (740, 260), "读书记录", 26, "#8C7A64"),
        image("bookIcon", (530, 190), B + "book.png"),
        left("readLabel", (575, 190), "读了", 26),
        text("Text_read_books", (680, 190), "0", 40, "#CD7022"),
        left("readUnit", (730, 190), "本绘本", 26),
        image("clockIcon", (530, 120), B + "clock.png"),
        left("timeLabel", (575, 120), "共读", 26),
        text("Text_read_hours", (680, 120), "0", 40, "#CD7022"),
        left("hourUnit", (710, 120), "小时", 26),
        text("Text_read_mins", (820, 120), "0", 40, "#CD7022"),
        left("minUnit", (855, 120), "分钟", 26),
        back("back"),
        edit,
    ])


def child_slot():
    return {"version": 1, "root": node("node", "childSlot", (0, 0), size=[220, 260], children=[
        image("Image_1", (110, 150), "other/headportaitnull.png", size=[180, 180]),
        text("Text_1", (110, 34), "", 26),
        node("button", "Button_1", (190, 225), picture={"file": B + "delete.png"},
             visible=False),
    ])}


def switcher():
    slots = []
    for i in range(3):
        slots.append({"kind": "layout", "name": "FileNode_%d" % (i + 1),
                      "file": "BabyCenter/csb/childSlot.csb",
                      "position": [170 + 267 * i, 175]})
    return screen("qiehuan", [
        mask("shade"),
        panel("card", (120, 90, 974, 520)),
        text("title", (547, 480), "切换宝贝", 34, "#CD7022"),
        text("hint", (547, 440), "点一下别的宝贝，就换成他的档案", 22, "#8C7A64"),
        text("current", (280, 168), "当前宝贝", 22, "#8C7A64"),
        node("button", "back", (14, 600), anchor=[0, 1], picture={"file": P + "home.png"},
             pressedPicture={"file": P + "home_pressed.png"}),
        small("Button_9", (880, 130), "编辑", "blue", 130),
    ] + slots)


def form_panel(name, title, rect, children):
    x0, y0, x1, y1 = rect
    return screen(name, [
        image("background", (547, 307), "BabyCenter/res/baby_bg.png", size=list(DESIGN)),
        panel("card", rect),
        text("title", ((x0 + x1) / 2, y1 - 44), title, 34, "#CD7022"),
    ] + children)


def login_panel():
    return form_panel("Login", "登录", (297, 80, 797, 500), [
        left("phoneLabel", (340, 350), "手机号", 24, "#8C7A64"),
        left("passwordLabel", (340, 265), "密码", 24, "#8C7A64"),
        node("text", "Text_1", (700, 205), text="忘记密码？", font=FONT, fontSize=22,
             textColor="#3C78BE", touchEnabled=True),
        button("Button_1", (437, 130), "注册", ORANGE_BUTTON, 28, 180),
        button("Button_2", (657, 130), "登录", GREEN_BUTTON, 28, 180),
        close("close", (772, 475)),
    ])


def register_panel():
    return form_panel("register", "注册", (297, 80, 797, 500), [
        left("phoneLabel", (320, 371), "手机号", 22, "#8C7A64"),
        left("codeLabel", (320, 291), "验证码", 22, "#8C7A64"),
        small("Button_3", (670, 291), "获取验证码", "blue", 170),
        left("passwordLabel", (320, 211), "密码", 22, "#8C7A64"),
        button("Button_1", (437, 125), "返回", ORANGE_BUTTON, 28, 180),
        button("Button_2", (657, 125), "注册并登录", GREEN_BUTTON, 26, 200),
    ])


def reset_panel():
    return form_panel("forgetpassword", "找回密码", (297, 80, 797, 500), [
        left("phoneLabel", (330, 346), "手机号", 22, "#8C7A64"),
        left("codeLabel", (330, 280), "验证码", 22, "#8C7A64"),
        small("Button_2", (660, 280), "获取验证码", "blue", 170),
        left("passwordLabel", (330, 215), "新密码", 22, "#8C7A64"),
        button("Button_1", (437, 125), "返回", ORANGE_BUTTON, 28, 180),
        button("Button_3", (657, 125), "确定", GREEN_BUTTON, 28, 180),
    ])


def add_child_box():
    return screen("addchild", [
        mask("shade"),
        panel("card", (300, 80, 794, 480)),
        text("title", (547, 440), "添加宝贝", 34, "#CD7022"),
        left("nameLabel", (330, 348), "名字", 24, "#8C7A64"),
        left("sexLabel", (330, 275), "性别", 24, "#8C7A64"),
        node("checkBox", "CheckBox_m", (450, 275), picture={"file": L + "check.png"},
             checkPicture={"file": L + "tick.png"}, selected=True),
        node("imageView", "Image_3", (530, 275), picture={"file": B + "UserInfo_Selected_2.png"},
             scale=0.75),
        node("checkBox", "CheckBox_w", (625, 275), picture={"file": L + "check.png"},
             checkPicture={"file": L + "tick.png"}),
        node("imageView", "Image_4", (705, 275), picture={"file": B + "UserInfo_Selected_1.png"},
             scale=0.75),
        left("birthLabel", (330, 219), "生日", 24, "#8C7A64"),
        image("dateField", (578, 220), "editBox.png", size=[260, 40], slice=[12, 12, 12, 12]),
        button("Button_2", (547, 130), "添加", GREEN_BUTTON, 30, 220),
        close("Button_1", (770, 456)),
    ])


def layouts(root):
    write_layout(root, "ParentScene/csb/Parent.csb", parent_frame())
    write_layout(root, "ParentScene/csb/loginButton.csb", login_button())
    write_layout(root, "ParentScene/csb/zhanghaoxinxi.csb", account_tab())
    write_layout(root, "ParentScene/csb/shezhi.csb", settings_tab())
    write_layout(root, "ParentScene/csb/messagebox_wipecache.csb", wipe_box())
    write_layout(root, "ParentScene/csb/lianxiwomen.csb", contact_tab())
    write_layout(root, "BabyCenter/csb/loginTip.csb", login_tip())
    write_layout(root, "BabyCenter/csb/centerMain.csb", center_main())
    write_layout(root, "BabyCenter/csb/childSlot.csb", child_slot())
    write_layout(root, "BabyCenter/csb/qiehuan.csb", switcher())
    write_layout(root, "LoginScene/csb/Login.csb", login_panel())
    write_layout(root, "LoginScene/csb/register.csb", register_panel())
    write_layout(root, "LoginScene/csb/forgetpassword.csb", reset_panel())
    write_layout(root, "LoginScene/csb/addchild.csb", add_child_box())


def draw(root):
    pictures(root)
    sheets(root)
    layouts(root)


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(draw)
