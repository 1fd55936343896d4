#!/usr/bin/python3
"""Fails when a layer's static library uses a symbol that only a higher layer defines.

The includes alone do not prove the layers: a lower folder may declare a function that a higher
one defines (the data halves of the purchase screens do), and a call to it would build and link
inside the shared library all the same. This check reads the libraries themselves: every symbol a
layer's library leaves undefined must be defined in that library, in a layer below it, or in none
of the layers (the C++ library, the system and third-party libraries).

Arguments: the layers bottom up as name=path-of-static-library. Run by ctest as "layers.links";
by hand: /usr/bin/python3 scripts/check_links.py engine=build/default/engine/libengine.a ...
"""

import subprocess
import sys

DEFINED = set("TtWwVvDdBbRrSsGgiu")


def symbols(library):
    """(defined, undefined) mangled names of one static library, as nm lists them."""
    listing = subprocess.run(["nm", "--format=posix", library], check=True, capture_output=True,
                             text=True).stdout
    defined, undefined = set(), set()
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) < 2 or line.endswith(":"):
            continue  # an archive member's header
        name, kind = fields[0], fields[1]
        if kind == "U":
            undefined.add(name)
        elif kind in DEFINED:
            defined.add(name)
    return defined, undefined - defined


def demangled(names):
    if not names:
        return []
    result = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True,
                            text=True).stdout
    return result.splitlines()


def violations(layers):
    tables = [(name, *symbols(path)) for name, path in layers]
    for rank, (name, _, undefined) in enumerate(tables):
        below = set().union(*(defined for _, defined, _ in tables[:rank]))
        for upper, defined, _ in tables[rank + 1:]:
            wrong = sorted(symbol for symbol in undefined - below if symbol in defined)
            for symbol in demangled(wrong):
                yield f"{name} uses {symbol}, defined in {upper}"


def main():
    layers = [argument.split("=", 1) for argument in sys.argv[1:]]
    if not layers or any(len(layer) != 2 for layer in layers):
        print(__doc__)
        return 2
    found = list(violations(layers))
    for line in found:
        print(line)
    names = " < ".join(name for name, _ in layers)
    if found:
        print(f"{len(found)} symbol(s) used against the layers {names}")
        return 1
    print(f"the libraries link down the layers {names}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
