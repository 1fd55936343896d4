#!/usr/bin/python3
"""Fails when a source file includes a header of a higher layer.

The layers, bottom up, are the folders below (docs/architecture.md explains each); a folder may
include its own headers and those of every folder below it, never one above. Run by ctest as
"layers.includes"; by hand: /usr/bin/python3 scripts/check_layers.py [repository root].
"""

import pathlib
import re
import sys

LAYERS = ["engine", "host", "player", "app", "data", "net", "scenes", "bridge"]
RANK = {name: rank for rank, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".c", ".cc"}


def violations(root):
    for folder in LAYERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1).split("/", 1)[0]
                if target in RANK and RANK[target] > RANK[folder]:
                    yield f"{path.relative_to(root)}:{number}: {folder}/ includes {match.group(1)}"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[1])
    found = list(violations(root.resolve()))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layers " + " < ".join(LAYERS))
        return 1
    print("includes follow the layers " + " < ".join(LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
