#!/usr/bin/python3
"""Fails when a source file includes a header it must not see.

Three rules, each explained in docs/architecture.md:
- The layers, bottom up, are the folders below; a folder may include its own headers and those of
  every folder below it, never one above.
- Inside scenes/, each screen has its own folder. A screen includes the kit (scenes/kit/), its
  own folder and, of another screen, only the public headers listed in SCREEN_PUBLIC_HEADERS. The
  kit includes no screen.
- No circle of includes runs across folders: the layers and the screen folders (e.g. data or
  scenes/detail); a folder that reaches itself through other folders is reported with the circle.

Run by ctest as "layers.includes"; by hand: /usr/bin/python3 scripts/check_layers.py [root].
"""

import pathlib
import re
import sys

LAYERS = ["engine", "host", "player", "app", "data", "net", "scenes", "bridge"]
RANK = {name: rank for rank, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".c", ".cc"}
SCREEN_KIT = "kit"
# The headers through which one screen reaches another (docs/architecture.md, "Screens").
SCREEN_PUBLIC_HEADERS = {
    "scenes/home/Index.h",
    "scenes/start/Load.h",
    "scenes/parents/Parent.h",
    "scenes/notices/ShowNotification.h",
    "scenes/detail/SendComment.h",
    "scenes/purchase/XZLayer.h",
    "scenes/purchase/RedPacketList.h",
    "scenes/comments/CommentRows.h",
    "scenes/comments/CommentTable.h",
}


def includes(root):
    """Yields (file, line number, included path) for every quoted include of the layers."""
    for folder in LAYERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if match:
                    yield path.relative_to(root), number, match.group(1)


def layer_violation(source, target):
    folder = source.parts[0]
    layer = target.split("/", 1)[0]
    if layer in RANK and RANK[layer] > RANK[folder]:
        return f"{folder}/ includes {target}"
    return None


def screen_violation(source, target):
    if source.parts[0] != "scenes" or len(source.parts) < 3 or not target.startswith("scenes/"):
        return None
    parts = target.split("/")
    if len(parts) < 3:
        return None
    mine, theirs = source.parts[1], parts[1]
    if theirs == mine or theirs == SCREEN_KIT:
        return None
    if mine == SCREEN_KIT:
        return f"the screen kit includes the screen header {target}"
    if target not in SCREEN_PUBLIC_HEADERS:
        return f"scenes/{mine}/ includes {target}, not a screen's public header"
    return None


def folder_circles(edges):
    """The circles of the folder graph `edges` (folder -> set of folders), each once."""
    circles, state, stack = [], {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                circles.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            visit(node)
    return circles


def folder_of(parts):
    """The folder a file counts in for circles: its layer, or its screen folder."""
    if parts[0] == "scenes" and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def violations(root):
    edges = {}
    for source, number, target in includes(root):
        for rule in (layer_violation, screen_violation):
            found = rule(source, target)
            if found:
                yield f"{source}:{number}: {found}"
        if (root / target).is_file():
            here, there = folder_of(source.parts), folder_of(target.split("/"))
            if here != there:
                edges.setdefault(here, set()).add(there)
    for circle in folder_circles(edges):
        yield "a circle of includes across folders: " + " -> ".join(circle)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[1])
    found = list(violations(root.resolve()))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layers " + " < ".join(LAYERS) +
              ", the screen folders or the folder graph")
        return 1
    print("includes follow the layers " + " < ".join(LAYERS) +
          ", the screen folders and run in no circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
