"""Writes the player's own packaged pictures (overlay buttons, developer bookshelf) into res/.

Run once by hand when the pictures change: python3 tools/bookmaker/player_assets.py res
"""

import os
import sys

from pictures import draw, star_points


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
    for name, spec in pictures.items():
        draw(os.path.join(out, name), spec)
    print("wrote %d pictures to %s" % (len(pictures), out))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "res")
