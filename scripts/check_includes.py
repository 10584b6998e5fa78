#!/usr/bin/env python3
"""Checks the include structure of src/ (see docs/architecture.md).

- Every #include "..." names a header under src/.
- The headers include each other without a cycle.
- No two file pairs (x.h with x.cpp) need each other, directly or round a longer loop, except the
  pairs in ALLOWED_LOOPS, where the behaviour itself goes both ways.
- Each folder includes only from the folders on its floor or below (FLOORS), and those are the
  libraries it links to in CMakeLists.txt. The headers of EVERY_FLOOR may be included from any
  folder: each is a header alone (no .cpp beside it, so nothing to link) that includes no other
  header of src/.

Usage: check_includes.py [PROJECT_DIR]   (exit status 1 on any failure)
"""

import re
import sys
from pathlib import Path

# Folder -> the folders its files may include from (besides its own). The viewer's floors run
# platform/list -> input -> screen -> ui/text -> print -> app; doc and compiler are the tool
# side's (the viewer reads documents through doc), with files (the tool's files in and out),
# markdown (the Markdown front end) and export (the exports) above compiler; tools holds main()
# of both programs.
FLOORS = {
    "platform": set(),
    "list": set(),
    "doc": set(),
    "input": {"platform"},
    "screen": {"input", "platform"},
    "ui": {"list", "screen", "input", "platform"},
    "text": {"list", "screen", "input", "platform"},
    "print": {"text", "ui", "list", "screen", "input", "platform"},
    "app": {"print", "text", "ui", "list", "screen", "input", "platform", "doc"},
    "compiler": {"doc", "platform"},
    "files": {"compiler", "doc"},
    "markdown": {"compiler", "doc", "platform"},
    "export": {"compiler", "doc", "platform"},
    "tools": {"app", "compiler", "files", "markdown", "export", "doc"},
}

# Headers below every floor, each with what it holds.
EVERY_FLOOR = {
    "doc/display_marks.h": "the display marks' grammar, read by the screen writers, the text view, "
                           "the compiler and the exports alike",
}

# File pairs that may need each other, each with the reason the map gives.
ALLOWED_LOOPS = {
    frozenset({"screen/windows", "screen/animation"}):
        "opening and closing a window runs its animation; the animation draws with the "
        "window stack's frames and saved cells",
    frozenset({"text/text_view", "text/text_display"}):
        "loadText draws the view it has just built; the display reads the view's lines",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LIBRARY = re.compile(r"^\s*selfdoc_library\(([^)]*)\)", re.MULTILINE)


def includes_of(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))


def loops(graph):
    """For every strongly connected group of two or more nodes in graph (node -> set of nodes):
    one cycle through it (its first node repeated at the end) and the group."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []

    def connect(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                connect(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.add(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(group)

    for node in sorted(graph):
        if node not in index:
            connect(node)
    return [(cycle_in(graph, group), group) for group in sorted(groups, key=min)]


def cycle_in(graph, group):
    """A shortest way from the group's first node round to itself, inside the group."""
    start = min(group)
    paths = {start: [start]}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(graph.get(node, ())):
            if nxt == start:
                return paths[node] + [start]
            if nxt in group and nxt not in paths:
                paths[nxt] = paths[node] + [nxt]
                queue.append(nxt)
    return sorted(group)


def described(cycle, group):
    text = " -> ".join(cycle)
    if len(group) > len(cycle) - 1:
        text += " (and round " + ", ".join(sorted(group)) + ")"
    return text


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    src = root / "src"
    failures = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    headers = {p.relative_to(src).as_posix() for p in files if p.suffix == ".h"}
    # Headers that CMake generates from a template beside them (x.h.in -> x.h in the build tree).
    headers |= {p.relative_to(src).as_posix()[: -len(".in")] for p in src.rglob("*.h.in")}

    for header in sorted(EVERY_FLOOR):
        if header not in headers:
            failures.append(f"{header} is in EVERY_FLOOR but is no header in src/")
        elif (src / header).with_suffix(".cpp").exists():
            failures.append(f"{header} is in EVERY_FLOOR but has a .cpp to link")
        elif any(included in headers for included in includes_of(src / header)):
            failures.append(f"{header} is in EVERY_FLOOR but includes a header of src/")

    header_graph = {h: set() for h in headers}
    pair_graph = {}
    for path in files:
        name = path.relative_to(src).as_posix()
        folder = name.split("/")[0]
        pair = name.rsplit(".", 1)[0]
        pair_graph.setdefault(pair, set())
        if folder not in FLOORS:
            failures.append(f"src/{folder}/ has no floor in {Path(__file__).name}")
            FLOORS[folder] = set()
        for included in includes_of(path):
            if included not in headers:
                failures.append(f"src/{name} includes \"{included}\", which is no header in src/")
                continue
            target_folder = included.split("/")[0]
            below_every_floor = included in EVERY_FLOOR
            if target_folder != folder and target_folder not in FLOORS[folder] \
                    and not below_every_floor:
                failures.append(f"src/{name} includes \"{included}\": {folder}/ may not "
                                f"include from {target_folder}/")
            if path.suffix == ".h":
                header_graph[name].add(included)
            target_pair = included.rsplit(".", 1)[0]
            if target_pair != pair:
                pair_graph[pair].add(target_pair)

    for cycle, group in loops(header_graph):
        failures.append("headers include each other in a cycle: " + described(cycle, group))

    # Loops between file pairs, once the allowed two-way needs are taken out.
    kept = {a: {b for b in bs if frozenset({a, b}) not in ALLOWED_LOOPS}
            for a, bs in pair_graph.items()}
    for cycle, group in loops(kept):
        failures.append("file pairs need each other in a loop: " + described(cycle, group))
    for loop in sorted(ALLOWED_LOOPS, key=sorted):
        a, b = sorted(loop)
        if b not in pair_graph.get(a, ()) or a not in pair_graph.get(b, ()):
            failures.append(f"{a} and {b} no longer need each other: drop them from "
                            "ALLOWED_LOOPS and from docs/architecture.md")

    # The floors are the link dependencies: a folder may include what its library links to.
    cmake = (root / "CMakeLists.txt").read_text(encoding="utf-8")
    for words in (m.split() for m in LIBRARY.findall(cmake)):
        folder, links = words[0], set(words[1:])
        if FLOORS.get(folder, set()) != links:
            failures.append(f"selfdoc_library({folder}) links to {sorted(links)}, but its floor "
                            f"allows {sorted(FLOORS.get(folder, set()))}")

    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"{len(headers)} headers, {len(pair_graph)} file pairs: no cycles, floors kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
