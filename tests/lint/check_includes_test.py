#!/usr/bin/env python3
"""Runs scripts/check_includes.py over small source trees, one change from a clean tree a case."""

import subprocess
import sys
import tempfile
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check_includes.py"

# A clean tree: the two allowed two-way needs, floors kept, libraries as the floors say, a
# header below every floor included from above.
CLEAN = {
    "CMakeLists.txt": "selfdoc_library(screen input platform)\n"
                      "selfdoc_library(text list screen input platform)\n",
    "src/platform/machine.h": "",
    "src/screen/windows.h": '#include "platform/machine.h"\n',
    "src/screen/windows.cpp": '#include "screen/windows.h"\n#include "screen/animation.h"\n',
    "src/screen/animation.h": "",
    "src/screen/animation.cpp": '#include "screen/animation.h"\n#include "screen/windows.h"\n',
    "src/text/text_view.h": "",
    "src/text/text_view.cpp": '#include "text/text_view.h"\n#include "text/text_display.h"\n',
    "src/text/text_display.h": '#include "text/text_view.h"\n',
    "src/text/text_display.cpp": '#include "text/text_display.h"\n#include "doc/display_marks.h"\n',
    "src/doc/display_marks.h": "",
    "src/doc/format.h": "",
}

# (what the case changes, the words the report must hold; None: the tree passes)
CASES = [
    ({}, None),
    ({"src/text/text_view.h": '#include "text/text_display.h"\n'},
     "headers include each other in a cycle: text/text_display.h -> text/text_view.h"),
    ({"src/platform/a.h": "", "src/platform/a.cpp": '#include "platform/b.h"\n',
      "src/platform/b.h": "", "src/platform/b.cpp": '#include "platform/c.h"\n',
      "src/platform/c.h": "", "src/platform/c.cpp": '#include "platform/a.h"\n'},
     "file pairs need each other in a loop: platform/a -> platform/b -> platform/c -> platform/a"),
    ({"src/platform/machine.h": '#include "screen/windows.h"\n'},
     "platform/ may not include from screen/"),
    ({"src/text/text_display.cpp": '#include "text/gone.h"\n'},
     '"text/gone.h", which is no header in src/'),
    ({"src/shiny/new.h": ""}, "src/shiny/ has no floor"),
    ({"src/text/text_display.cpp": '#include "doc/format.h"\n'}, "text/ may not include from doc/"),
    ({"src/doc/display_marks.h": '#include "doc/format.h"\n'},
     "doc/display_marks.h is in EVERY_FLOOR but includes a header of src/"),
    ({"src/doc/display_marks.cpp": ""}, "doc/display_marks.h is in EVERY_FLOOR but has a .cpp"),
    ({"CMakeLists.txt": "selfdoc_library(screen platform)\n"},
     "selfdoc_library(screen) links to ['platform']"),
    ({"src/screen/animation.cpp": '#include "screen/animation.h"\n'},
     "screen/animation and screen/windows no longer need each other"),
]


def run(changes):
    with tempfile.TemporaryDirectory() as root:
        for name, text in {**CLEAN, **changes}.items():
            path = Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def main():
    failed = 0
    for changes, expected in CASES:
        status, report = run(changes)
        ok = status == 0 if expected is None else status == 1 and expected in report
        if not ok:
            failed += 1
            print(f"FAILED: {sorted(changes)} expected {expected!r}, got {status}:\n{report}")
    print(f"{len(CASES) - failed} of {len(CASES)} cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
