"""Writes the player's own packaged pictures (overlay buttons, the app's reading buttons,
developer bookshelf, the drawing board's panel, brush, trash animation and pen sounds) into res/.

Run once by hand when the pictures change: python3 tools/bookmaker/player_assets.py res
"""

import colorsys
import os
import sys

from pictures import draw, star_points

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from make_art import write_sound  # noqa: E402

BOARD = "Canves/1024X768/"
PEN_COUNT = 36
PEN_W, PEN_H = 78, 150


def pen(n):
    """A crayon standing up, its colour walking round the colour wheel (the board's real colours
    are the pens' own table; the picture only has to tell the pens apart)."""
    r, g, b = colorsys.hsv_to_rgb((n - 1) / PEN_COUNT, 0.75, 0.95)
    color = "#%02x%02x%02x" % (int(r * 255), int(g * 255), int(b * 255))
    return {"size": [PEN_W, PEN_H], "shapes": [
        {"kind": "rect", "box": [14, 40, 64, 150], "color": color},
        {"kind": "polygon", "points": [(14, 40), (39, 2), (64, 40)], "color": color},
        {"kind": "rect", "box": [14, 70, 64, 82], "color": "#ffffff90"}]}


def width_item(n, selected):
    radius = 6 + 4 * n
    shapes = [{"kind": "circle", "circle": [24, 24, 23], "color": "#ffffffe0"},
              {"kind": "circle", "circle": [24, 24, radius], "color": "#333333"}]
    if selected:
        shapes.append({"kind": "ring", "ring": [24, 24, 23, 4], "color": "#f2994a"})
    return {"size": [48, 48], "shapes": shapes}


def trash_frame(lid):
    """The can with its lid lifted by `lid` points."""
    return [{"kind": "rect", "box": [10, 24, 50, 70], "color": "#828282"},
            {"kind": "rect", "box": [6, 16 - lid, 54, 22 - lid], "color": "#4f4f4f"}]


def board_pictures():
    ipad = lambda name: BOARD + name + "ipad.png"  # noqa: E731
    pictures = {
        ipad("Drawboard_bg_"): {"size": [1024, 90], "shapes": [
            {"kind": "rect", "box": [0, 0, 1024, 90], "color": "#c68642"},
            {"kind": "rect", "box": [0, 0, 1024, 8], "color": "#8d5524"}]},
        ipad("Drawboard_ page_down_"): arrow(True, False),
        ipad("Drawboard_page_front_"): arrow(False, False),
        ipad("Drawboard_rubber_"): {"size": [60, 90], "shapes": [
            {"kind": "rect", "box": [8, 10, 52, 90], "color": "#f2a0b4"},
            {"kind": "rect", "box": [8, 60, 52, 90], "color": "#2f80ed"}]},
        ipad("Drawboard_trash_"): {"size": [60, 70], "shapes": trash_frame(0)},
        "penHead7.png": {"size": [20, 20], "shapes": [
            {"kind": "circle", "circle": [10, 10, 9.5], "color": "#ffffff"}]},
        "circle.png": {"size": [80, 80], "shapes": [
            {"kind": "ring", "ring": [40, 40, 38, 5], "color": "#eb5757"}]},
        "quan.png": {"size": [60, 60], "shapes": [
            {"kind": "ring", "ring": [30, 30, 28, 6], "color": "#f2c94c"}]},
    }
    for n in range(1, PEN_COUNT + 1):
        pictures[ipad("Drawboard_pen_%d_" % n)] = pen(n)
    for n in range(1, 4):
        pictures[ipad("Drawboard_noselect_width_%d_" % n)] = width_item(n, False)
        pictures[ipad("Drawboard_select_width_%d_" % n)] = width_item(n, True)
    for kind, left in (("open", False), ("back", True)):
        pictures[ipad("Drawboard_noselect_%s_" % kind)] = arrow(left, False)
        pictures[ipad("Drawboard_select_%s_" % kind)] = arrow(left, True)
    return pictures


def trash_sheet(out):
    """Six frames "z1_0000.png" .. "z1_0005.png" in one row, with their property list."""
    w, h, gap = 60, 70, 2
    shapes = []
    for i in range(6):
        for s in trash_frame(3 * i):
            s = dict(s)
            x0, y0, x1, y1 = s["box"]
            s["box"] = [x0 + i * (w + gap), y0 + 20, x1 + i * (w + gap), y1 + 20]
            shapes.append(s)
    width = 6 * w + 5 * gap
    draw(os.path.join(out, BOARD + "z1_ani_ipad.png"),
         {"size": [width, h + 20], "shapes": shapes})
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0"><dict>',
             "  <key>frames</key>", "  <dict>"]
    for i in range(6):
        lines += ["    <key>z1_000%d.png</key>" % i, "    <dict>",
                  "      <key>frame</key><string>{{%d,0},{%d,%d}}</string>" % (
                      i * (w + gap), w, h + 20),
                  "      <key>offset</key><string>{0,0}</string>",
                  "      <key>rotated</key><false/>",
                  "      <key>sourceSize</key><string>{%d,%d}</string>" % (w, h + 20),
                  "    </dict>"]
    lines += ["  </dict>", "  <key>metadata</key>", "  <dict>",
              "    <key>format</key><integer>2</integer>",
              "    <key>textureFileName</key><string>z1_ani_ipad.png</string>",
              "  </dict>", "</dict></plist>", ""]
    with open(os.path.join(out, BOARD + "z1_ani_ipad.plist"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def pen_sounds(out):
    """A short tone per pen, rising with the pen's number."""
    for n in range(1, PEN_COUNT + 1):
        write_sound(out, "colorsound/color_s_%d.mp3" % n, [262 * 2 ** ((n - 1) / 12)], 0.12)


def arrow(left, pressed):
    w, h = 96, 96
    body = "#2f80ed" if not pressed else "#1b4f99"
    tip = [(14, 48), (58, 14), (58, 34), (84, 34), (84, 62), (58, 62), (58, 82)]
    if not left:
        tip = [(w - x, y) for x, y in tip]
    return {"size": [w, h], "shapes": [
        {"kind": "circle", "circle": [48, 48, 46], "color": "#ffffffd0"},
        {"kind": "polygon", "points": tip, "color": body}]}


def button(color, pressed, mark):
    shapes = [{"kind": "circle", "circle": [40, 40, 38], "color": "#ffffffd0"},
              {"kind": "ring", "ring": [40, 40, 38, 6], "color": color}]
    if mark == "return":
        shapes.append({"kind": "polygon", "color": color,
                       "points": [(18, 40), (40, 20), (40, 32), (62, 32), (62, 48), (40, 48), (40, 60)]})
    else:
        shapes.append({"kind": "polygon", "color": color, "points": star_points(40, 40, 24, 10)})
    if pressed:
        shapes.append({"kind": "circle", "circle": [40, 40, 38], "color": "#00000040"})
    return {"size": [80, 80], "shapes": shapes}


def scaled(spec, k):
    """The same picture k times as large (the app's reading buttons are drawn for a 1536-point
    high screen and shown scaled down)."""
    def scale_shape(shape):
        shape = dict(shape)
        for key in ("box", "circle", "ring"):
            if key in shape:
                values = list(shape[key])
                # A ring's last value is its width, scaled like the rest.
                shape[key] = [v * k for v in values]
        if "points" in shape:
            shape["points"] = [(x * k, y * k) for x, y in shape["points"]]
        return shape
    return {"size": [spec["size"][0] * k, spec["size"][1] * k],
            "shapes": [scale_shape(shape) for shape in spec["shapes"]]}


def reading_buttons():
    """The buttons the app puts on a book it opens: page up, page down and quit."""
    big = 2
    return {
        "yueduyemianyouhua-button-shangyiye-nor_736h.png": scaled(arrow(True, False), big),
        "yueduyemianyouhua-button-shangyiye-pre_736h.png": scaled(arrow(True, True), big),
        "yueduyemianyouhua-button-xiayiye-nor_736h.png": scaled(arrow(False, False), big),
        "yueduyemianyouhua-button-xiayiye-pre_736h.png": scaled(arrow(False, True), big),
        "yueduyemianyouhua-button-tuichu-nor_736h.png": scaled(button("#eb5757", False, "return"), big),
        "yueduyemianyouhua-button-tuichu-pre_736h.png": scaled(button("#eb5757", True, "return"), big),
    }


def main(out):
    os.makedirs(out, exist_ok=True)
    pictures = {
        "ReadBook_PageUp_667h.png": arrow(True, False),
        "ReadBook_PageUp_Selected_667h.png": arrow(True, True),
        "ReadBook_PageDown_667h.png": arrow(False, False),
        "ReadBook_PageDown_Selected_667h.png": arrow(False, True),
        "Common_Return_667h.png": button("#eb5757", False, "return"),
        "Common_Return_Selected_667h.png": button("#eb5757", True, "return"),
        "ReadBook_Share.png": button("#27ae60", False, "share"),
        "ReadBook_Share_Selected.png": button("#27ae60", True, "share"),
        "book_ipad_128.png": {"size": [96, 128], "shapes": [
            {"kind": "rect", "box": [4, 4, 92, 124], "color": "#9b51e0"},
            {"kind": "rect", "box": [12, 4, 18, 124], "color": "#ffffff80"}]},
        "book_ipad_128_selected.png": {"size": [96, 128], "shapes": [
            {"kind": "rect", "box": [4, 4, 92, 124], "color": "#5f2b91"}]},
        "shelf_ipad@2x.png": {"size": [900, 40], "shapes": [
            {"kind": "rect", "box": [0, 0, 900, 40], "color": "#8d5524"},
            {"kind": "rect", "box": [0, 0, 900, 8], "color": "#c68642"}]},
        "Default-Landscape~ipad.png": {"size": [256, 192], "shapes": [
            {"kind": "gradient", "top": "#fdf6e3", "bottom": "#f2c98a"}]},
    }
    pictures.update(board_pictures())
    pictures.update(reading_buttons())
    os.makedirs(os.path.join(out, BOARD), exist_ok=True)
    for name, spec in pictures.items():
        draw(os.path.join(out, name), spec)
    trash_sheet(out)
    pen_sounds(out)
    print("wrote %d pictures to %s" % (len(pictures), out))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "res")
