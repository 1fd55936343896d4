"""The server notices and the update layer: their boards, buttons, tick box and progress bar,
and their layouts.
"""

import os
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import CREAM, EDGE, GREEN, GREEN_DARK, ORANGE, ORANGE_DARK, WHITE  # noqa: E402
from home_drawing import Pic, save_png, with_alpha, write_layout  # noqa: E402
from home_sky import hills  # noqa: E402

# Server notices and the update layer -------------------------------------------------------------

NOTE = "Notification/res/"


def board(w, h):
    p = Pic(w, h)
    p.rect(0, 6, w, h, EDGE, radius=36)
    p.rect(0, 0, w, h - 6, CREAM, radius=36)
    p.rect(10, 10, w - 10, h - 16, None, radius=30, outline=with_alpha(EDGE, 140), width=4)
    for x, y in ((34, 34), (w - 34, 34), (34, h - 40), (w - 34, h - 40)):
        p.star(x, y, 10, with_alpha(ORANGE, 200))
    return p.done()


def round_button(face, rim, pressed, w=220, h=80):
    p = Pic(w, h)
    p.rect(0, 6, w, h, rim, radius=h / 2)
    top = 4 if pressed else 0
    p.rect(0, top, w, h - 6 + top * 0.5, rim if pressed else face, radius=h / 2)
    p.rect(h * 0.3, top + 6, w - h * 0.3, top + 18, with_alpha(WHITE, 80), radius=6)
    return p.done()


def close_button():
    p = Pic(72, 72)
    p.circle(36, 38, 33, ORANGE_DARK)
    p.circle(36, 35, 33, ORANGE)
    p.line([(24, 23), (48, 47)], WHITE, 7)
    p.line([(48, 23), (24, 47)], WHITE, 7)
    return p.done()


def tick_box(ticked):
    p = Pic(40, 40)
    if ticked:
        p.line([(8, 20), (17, 30), (33, 8)], GREEN_DARK, 6)
    else:
        p.rect(2, 2, 38, 38, WHITE, radius=8, outline=EDGE, width=3)
    return p.done()


def notice_picture():
    """What the picture notice shows until its picture is downloaded."""
    p = Pic(600, 360)
    p.rect(0, 0, 600, 360, (206, 236, 252, 255), radius=24)
    p.circle(480, 90, 46, (255, 214, 80, 255))
    p.poly(hills(600, 360, 270, (30, 14), (2, 5), None, (0.4, 1.2)), GREEN)
    p.text(300, 170, "精彩活动", 56, ORANGE_DARK, WHITE, 4)
    return p.done()


def bar(track_, w=440, h=34):
    p = Pic(w, h)
    if track_:
        p.rect(0, 0, w, h, (236, 214, 176, 255), radius=h / 2)
        p.rect(4, 4, w - 4, h - 4, (255, 246, 226, 255), radius=h / 2 - 4)
    else:
        p.rect(0, 0, w, h, GREEN, radius=h / 2)
        p.rect(8, 6, w - 8, 12, with_alpha(WHITE, 110), radius=3)
    return p.done()


def text_node(name, position, text, size, color, **extra):
    node = {"kind": "text", "name": name, "position": position, "text": text, "font": "hkhb.TTF",
            "fontSize": size, "textColor": color}
    node.update(extra)
    return node


def image(name, position, file, **extra):
    node = {"kind": "imageView", "name": name, "position": position,
            "picture": {"file": NOTE + file}}
    node.update(extra)
    return node


def button_node(name, position, file, title, **extra):
    node = {"kind": "button", "name": name, "position": position,
            "picture": {"file": NOTE + file},
            "pressedPicture": {"file": NOTE + file.replace(".png", "_pressed.png")},
            "text": title, "font": "hkhb.TTF", "fontSize": 30, "textColor": "#FFFFFF"}
    node.update(extra)
    return node


def notice_layouts(root):
    dim = image("bg_ImgView", [547, 307], "dim.png", size=[1600, 900], touchEnabled=True)
    activity = {"kind": "node", "name": "activity", "size": [1094, 614], "children": [
        dim,
        image("frame", [547, 330], "board.png", size=[680, 470], slice=[40, 40, 40, 40]),
        image("imgView", [547, 345], "notice_picture.png", size=[600, 360],
              touchEnabled=True),
        image("noSelected", [470, 130], "tick_box.png"),
        image("selected", [472, 134], "tick.png", visible=False),
        text_node("Text_1", [560, 130], "不再提示", 26, "#8C5A2E", touchEnabled=True),
        button_node("close_btn", [872, 548], "close.png", "")]}
    write_layout(root, "Notification/csb/activity.csb", {"version": 1, "root": activity})

    version = {"kind": "node", "name": "version", "size": [1094, 614], "children": [
        dim,
        image("frame", [547, 300], "board.png", size=[640, 480], slice=[40, 40, 40, 40]),
        text_node("title", [547, 492], "发现新版本", 36, "#D6944C"),
        text_node("text_info", [547, 320], "快来体验更多好玩的绘本吧！", 28, "#5CB75C"),
        text_node("Text_1", [330, 102], "", 24, "#8C5A2E"),
        image("noSelected", [290, 102], "tick_box.png"),
        image("selected", [292, 106], "tick.png", visible=False),
        text_node("isNextTip", [380, 102], "不再提示", 24, "#8C5A2E", touchEnabled=True),
        button_node("update_btn", [640, 102], "update.png", "立即更新"),
        button_node("button", [640, 102], "view.png", "去看看"),
        button_node("close_btn", [842, 516], "close.png", "")]}
    write_layout(root, "Notification/csb/version.csb", {"version": 1, "root": version})

    update = {"kind": "node", "name": "update", "size": [1094, 614], "children": [
        dim,
        image("frame", [547, 307], "board.png", size=[600, 300], slice=[40, 40, 40, 40]),
        text_node("title", [547, 400], "正在下载新版本", 32, "#D6944C"),
        image("track", [547, 320], "bar_track.png"),
        {"kind": "loadingBar", "name": "progressBar", "position": [547, 320],
         "picture": {"file": NOTE + "bar_fill.png"}, "percent": 0},
        text_node("hint", [547, 266], "下载完成后会自动安装", 22, "#8C5A2E"),
        button_node("button", [547, 200], "view.png", "后台下载")]}
    write_layout(root, "Notification/csb/update.csb", {"version": 1, "root": update})


def notice_pictures(root):
    save_png(root, NOTE + "dim.png", Image.new("RGBA", (8, 8), (0, 0, 0, 130)))
    save_png(root, NOTE + "board.png", board(200, 200))
    save_png(root, NOTE + "close.png", close_button())
    save_png(root, NOTE + "close_pressed.png", close_button().point(lambda v: int(v * 0.85)))
    save_png(root, NOTE + "tick_box.png", tick_box(False))
    save_png(root, NOTE + "tick.png", tick_box(True))
    save_png(root, NOTE + "update.png", round_button(GREEN, GREEN_DARK, False))
    save_png(root, NOTE + "update_pressed.png", round_button(GREEN, GREEN_DARK, True))
    save_png(root, NOTE + "view.png", round_button(ORANGE, ORANGE_DARK, False))
    save_png(root, NOTE + "view_pressed.png", round_button(ORANGE, ORANGE_DARK, True))
    save_png(root, NOTE + "notice_picture.png", notice_picture())
    save_png(root, NOTE + "bar_track.png", bar(True))
    save_png(root, NOTE + "bar_fill.png", bar(False, 432, 26))
