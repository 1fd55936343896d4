#!/usr/bin/python3
"""Fails when a source file includes a header it must not see.

Three rules, each explained in docs/architecture.md:
- The layers, bottom up, are the folders below; a folder may include its own headers and those of
  every folder below it, never one above.
- Inside scenes/, each screen has its own folder. A screen includes the kit (scenes/kit/), its
  own folder and, of another screen, only the public headers listed in SCREEN_PUBLIC_HEADERS. The
  kit includes no screen.
- No circle of includes runs between folders anywhere in the tree: every folder that holds C++
  sources counts on its own (engine/base, engine/scene, scenes/detail, tests/support ...), and a
  folder that reaches itself through other folders is reported with the circle. Nor does a file
  reach itself through other files.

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


# Folders of the tree that hold no sources of ours: build output and version control.
SKIPPED = {"build", ".git"}


def quoted_includes(root, path):
    """Yields (line number, included path) for every quoted include of one file."""
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1)


def includes(root):
    """Yields (file, line number, included path) for every quoted include of the layers."""
    for folder in LAYERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in SOURCES and path.is_file():
                for number, target in quoted_includes(root, path):
                    yield path.relative_to(root), number, target


def tree_sources(root):
    """Every C++ source of the tree, by its path from the root."""
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if relative.parts[0] in SKIPPED or path.suffix not in SOURCES or not path.is_file():
            continue
        yield relative


def resolved(root, source, target):
    """The file an include names, from the root or beside the including file; None when it is
    not ours (a system or library header)."""
    for candidate in (pathlib.PurePosixPath(target), source.parent / target):
        if (root / candidate).is_file():
            return pathlib.PurePosixPath(candidate)
    return None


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


def circles_of(edges):
    """The circles of the graph `edges` (node -> set of nodes), each once."""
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


def include_graphs(root):
    """The include graphs of the whole tree: file -> files, and folder -> folders (a file's
    folder is the one it sits in)."""
    files, folders = {}, {}
    for source in tree_sources(root):
        for _, target in quoted_includes(root, root / source):
            found = resolved(root, pathlib.PurePosixPath(source), target)
            if found is None:
                continue
            files.setdefault(str(source), set()).add(str(found))
            here, there = str(pathlib.PurePosixPath(source).parent), str(found.parent)
            if here != there:
                folders.setdefault(here, set()).add(there)
    return files, folders


def violations(root):
    for source, number, target in includes(root):
        for rule in (layer_violation, screen_violation):
            found = rule(source, target)
            if found:
                yield f"{source}:{number}: {found}"
    files, folders = include_graphs(root)
    for circle in circles_of(folders):
        yield "a circle of includes across folders: " + " -> ".join(circle)
    for circle in circles_of(files):
        yield "a circle of includes between files: " + " -> ".join(circle)


def main():
    sys.setrecursionlimit(10000)  # the walk goes as deep as the longest include chain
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
