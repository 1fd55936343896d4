#!/usr/bin/python3
"""Fails when a source file is over 800 lines or a function in one is over 100 lines.

Every language of the tree counts: C++ in the layers and tools/, and the Java, Python, JavaScript
and shell sources anywhere (build output left out). Python functions are measured by their syntax
tree (decorators to last line); Java, JavaScript and shell by their file length only.

A function is measured from the first line of its head (the return type or template line) to its
closing brace. Functions are found by matching braces: a brace at file, namespace or class level
whose head ends like a parameter list (with const, override, noexcept, a trailing return type or
a constructor's initialisers after it) opens a function; everything inside it, lambdas included,
counts towards that function. Comments, strings and preprocessor lines are left out first.

Run by ctest as "house.sizes"; by hand: /usr/bin/python3 scripts/check_sizes.py [repository root].
"""

import ast
import pathlib
import re
import sys

FOLDERS = ["engine", "host", "player", "app", "data", "net", "scenes", "bridge", "tools"]
SOURCES = {".h", ".hpp", ".cpp", ".cc"}
MAX_FILE_LINES = 800
MAX_FUNCTION_LINES = 100

# Known offenders, reported and not failed, while they wait to be split. Files by path, functions
# by name. Keep these empty.
ALLOWED_FILES = set()
ALLOWED_FUNCTIONS = set()

CONTROL = {"if", "for", "while", "switch", "catch", "do", "else", "try", "return"}
FUNCTION_TAIL = re.compile(
    r"\)\s*(?:const|override|final|noexcept(?:\([^)]*\))?|mutable|&&|&|\s|->\s*[\w:<>,\s*&]+)*$")
INIT_LIST = re.compile(r"\)\s*(?:noexcept\s*)?:(?!:)")


def blank_out(text):
    """The text with comments, string and character literals and preprocessor lines replaced by
    spaces (line breaks kept, so line numbers stay)."""
    out = []
    i = 0
    n = len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        line_start = c == "\n"
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and (i == 0 or not text[i - 1].isalnum()):
            open_paren = text.find("(", i + 2)
            delimiter = ")" + text[i + 2:open_paren] + '"'
            end = text.find(delimiter, open_paren)
            end = n if end < 0 else end + len(delimiter)
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(" " * (min(j + 1, n) - i))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def function_name(head):
    depth = 0
    for index, c in enumerate(head):
        if c in "<":
            depth += 1
        elif c in ">":
            depth -= 1
        elif c == "(" and depth <= 0:
            words = re.findall(r"[\w:~]+(?:operator\s*\S+)?\s*$", head[:index])
            return words[0].strip() if words else head[:index].strip()
    return head.strip()


def looks_like_function(head):
    flat = " ".join(head.split())
    if not flat or "(" not in flat:
        return False
    first = re.match(r"\w+", flat)
    if first and first.group(0) in CONTROL:
        return False
    if "=" in re.sub(r"operator\s*\S+|\([^()]*\)|<[^<>]*>", "", flat):
        return False
    return bool(FUNCTION_TAIL.search(flat) or INIT_LIST.search(flat))


def functions(text):
    """(name, first line, last line) of every function defined at file, namespace or class level."""
    clean = blank_out(text)
    found = []
    stack = []  # per open brace: (kind, name, first line)
    head_start = 0
    i = 0
    line_of = [0] * (len(clean) + 1)
    line = 1
    for index, c in enumerate(clean):
        line_of[index] = line
        if c == "\n":
            line += 1
    line_of[len(clean)] = line
    in_function = 0
    while i < len(clean):
        c = clean[i]
        if c == "{":
            head = clean[head_start:i]
            stripped = head.strip()
            if (not in_function and INIT_LIST.search(" ".join(stripped.split())) and
                    re.search(r"[\w>]\s*$", stripped) and not FUNCTION_TAIL.search(stripped)):
                # A member initialiser with braces inside a constructor's head: skip it.
                depth = 0
                while i < len(clean):
                    depth += {"{": 1, "}": -1}.get(clean[i], 0)
                    i += 1
                    if depth == 0:
                        break
                continue
            if not in_function and looks_like_function(head):
                first = head_start + (len(head) - len(head.lstrip()))
                stack.append(("function", function_name(stripped), line_of[first]))
                in_function += 1
            else:
                stack.append(("block", "", 0))
            head_start = i + 1
        elif c == "}":
            if stack:
                kind, name, first = stack.pop()
                if kind == "function":
                    in_function -= 1
                    found.append((name, first, line_of[i]))
            head_start = i + 1
        elif c == ";":
            head_start = i + 1
        elif c == ":" and not in_function and re.search(r"\b(public|private|protected)\s*$",
                                                        clean[head_start:i]):
            head_start = i + 1
        i += 1
    return found


def line_count(text):
    return text.count("\n") + (0 if text.endswith("\n") or not text else 1)


def problems(root):
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            text = path.read_text(encoding="utf-8", errors="replace")
            lines = line_count(text)
            allowed_file = relative in ALLOWED_FILES
            if lines > MAX_FILE_LINES:
                yield allowed_file, f"{relative}: {lines} lines (at most {MAX_FILE_LINES})"
            for name, first, last in functions(text):
                length = last - first + 1
                if length > MAX_FUNCTION_LINES:
                    allowed = allowed_file or name in ALLOWED_FUNCTIONS
                    yield allowed, (f"{relative}:{first}: {name} has {length} lines "
                                    f"(at most {MAX_FUNCTION_LINES})")


# The sources of the other languages, found anywhere in the tree but in these folders.
OTHER_SOURCES = {".java", ".py", ".js", ".mjs", ".sh"}
SKIPPED = {"build", ".git", "node_modules"}


def python_functions(text):
    """(name, first line, last line) of every function of a Python source, nested ones too."""
    for node in ast.walk(ast.parse(text)):
        if isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef)):
            first = min([node.lineno] + [d.lineno for d in node.decorator_list])
            yield node.name, first, node.end_lineno


def other_problems(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if relative.parts[0] in SKIPPED or path.suffix not in OTHER_SOURCES or not path.is_file():
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        lines = line_count(text)
        if lines > MAX_FILE_LINES:
            yield False, f"{relative.as_posix()}: {lines} lines (at most {MAX_FILE_LINES})"
        if path.suffix != ".py":
            continue
        for name, first, last in python_functions(text):
            if last - first + 1 > MAX_FUNCTION_LINES:
                yield False, (f"{relative.as_posix()}:{first}: {name} has {last - first + 1} "
                              f"lines (at most {MAX_FUNCTION_LINES})")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[1])
    failed = 0
    found = list(problems(root.resolve())) + list(other_problems(root.resolve()))
    for allowed, text in found:
        print(("allowed for now: " if allowed else "") + text)
        failed += 0 if allowed else 1
    if failed:
        print(f"{failed} file(s) or function(s) over the size limits")
        return 1
    print(f"every source file is at most {MAX_FILE_LINES} lines, every function at most "
          f"{MAX_FUNCTION_LINES}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
