"""The fewest bytes that bring a terminal from one screen to another, for bench/run.

cell_diff.py [--size COLSxROWS] BEFORE AFTER: the screens of an 80 x 25 terminal (or one of
COLSxROWS) as `tmux capture-pane -p -e` wrote them (BEFORE may be `blank`: a cleared terminal
in its default colours). Counted: per changed row one cursor move (a vertical one when the
column is already right), the changed cells' glyphs, unchanged gaps sent again or skipped with a
cursor forward, whichever is shorter, the shortest SGR for every change of colours (the codes of
the fields that change), and one final cursor move. From a blank screen the first colours are
paid for too; between two frames they are taken as free (the terminal may be in them already).

cell_diff.py --scroll BEFORE AFTER: the same, or fewer where a scroll region (DECSTBM, SU/SD)
moves a band of whole rows into place first and the rest is diffed against the moved screen.
"""

import re
import sys

SGR = re.compile(r"\x1b\[([0-9;]*)m")
ROWS, COLUMNS = 25, 80


# Each attribute field with the codes that set it and the code that resets it.
FIELDS = {"bold": (("1", "2"), "22"), "italic": (("3",), "23"), "underline": (("4",), "24"),
          "blink": (("5",), "25"), "reverse": (("7",), "27")}
DEFAULT = (("fg", "39"), ("bg", "49")) + tuple((f, reset) for f, (_, reset) in FIELDS.items())


def apply_sgr(state, params):
    """The attribute state after one SGR: a tuple of (field, code that selects it)."""
    fields = dict(state)
    codes = params.split(";") if params else ["0"]
    i = 0
    while i < len(codes):
        code = codes[i] or "0"
        if code == "0":
            fields = dict(DEFAULT)
        elif code in ("38", "48"):
            extra = 2 if codes[i + 1] == "5" else 4
            fields["fg" if code == "38" else "bg"] = ";".join(codes[i:i + extra + 1])
            i += extra
        elif code in ("39",) or 30 <= int(code) <= 37 or 90 <= int(code) <= 97:
            fields["fg"] = code
        elif code in ("49",) or 40 <= int(code) <= 47 or 100 <= int(code) <= 107:
            fields["bg"] = code
        else:
            for name, (sets, reset) in FIELDS.items():
                if code in sets or code == reset:
                    fields[name] = code
        i += 1
    return tuple(sorted(fields.items()))


def cells(path):
    blank = apply_sgr((), "0")
    if path == "blank":
        return [[(" ", blank)] * COLUMNS for _ in range(ROWS)]
    grid, state = [], blank
    # tmux writes a line's SGR as changes from the end of the line before.
    for line in open(path, encoding="utf-8", errors="replace").read().split("\n")[:ROWS]:
        row, i = [], 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                state = apply_sgr(state, m.group(1))
                i = m.end()
                continue
            row.append((line[i], state))
            i += 1
        row += [(" ", state)] * (COLUMNS - len(row))
        grid.append(row[:COLUMNS])
    while len(grid) < ROWS:
        grid.append([(" ", blank)] * COLUMNS)
    return grid


def sgr_cost(old, new):
    """The shortest SGR from one state to the other: the codes of the fields that differ."""
    codes = [code for (_, was), (_, code) in zip(old, new) if was != code]
    return len("\x1b[" + ";".join(codes) + "m") if codes else 0


def gap_cost(before, after, row, col, gap_end, state):
    rewrite = sum(len(after[row][k][0].encode()) for k in range(col, gap_end))
    same_state = all(after[row][k][1] == state for k in range(col, gap_end))
    skip = len(f"\x1b[{gap_end - col}C")
    return rewrite if same_state and rewrite < skip else skip


def minimal_bytes(before, after, state):
    total, changed, column = 0, 0, None
    for r in range(ROWS):
        diff = [c for c in range(COLUMNS) if before[r][c] != after[r][c]]
        changed += len(diff)
        if not diff:
            continue
        col, end = diff[0], diff[-1]
        total += len(f"\x1b[{r + 1}d") if column == col else len(f"\x1b[{r + 1};{col + 1}H")
        while col <= end:
            if before[r][col] == after[r][col]:
                gap_end = col
                while before[r][gap_end] == after[r][gap_end]:
                    gap_end += 1
                total += gap_cost(before, after, r, col, gap_end, state)
                col = gap_end
                continue
            glyph, style = after[r][col]
            if style != state:
                if state is not None:
                    total += sgr_cost(state, style)
                state = style
            total += len(glyph.encode())
            col += 1
        column = end + 1
    return total + len("\x1b[1;1H"), changed


def shifted(before, top, bottom, by):
    """The screen once DECSTBM top;bottom and a scroll by `by` rows (up when positive) ran: the
    rows that come in are blanks in the terminal's own colours."""
    screen = [row[:] for row in before]
    blank = [(" ", apply_sgr((), "0"))] * COLUMNS
    for r in range(top, bottom + 1):
        source = r + by
        screen[r] = before[source][:] if top <= source <= bottom else blank[:]
    return screen


def minimal_with_scroll(before, after):
    """minimal_bytes, or a band of whole rows moved by a scroll region and the rest diffed,
    whichever is fewer: every distance with every run of rows it would bring into place."""
    best = minimal_bytes(before, after, None)
    for by in range(1 - ROWS, ROWS):
        if by == 0:
            continue
        runs, start = [], None
        for r in range(ROWS + 1):
            fits = r < ROWS and 0 <= r + by < ROWS and after[r] == before[r + by]
            if fits and start is None:
                start = r
            if not fits and start is not None:
                runs.append((start, r - 1))
                start = None
        for first, last in runs:
            top, bottom = (first, last + by) if by > 0 else (first + by, last)
            distance = abs(by)
            scroll = len(f"\x1b[{top + 1};{bottom + 1}r") + len("\x1b[r") + \
                len("\x1b[" + (str(distance) if distance > 1 else "") + "S")
            size, count = minimal_bytes(shifted(before, top, bottom, by), after, None)
            best = min(best, (size + scroll, count))
    return best


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if "--size" in arguments:
        at = arguments.index("--size")
        COLUMNS, ROWS = (int(n) for n in arguments[at + 1].split("x"))
        del arguments[at:at + 2]
    scrolls = "--scroll" in arguments
    old, new = [a for a in arguments if a != "--scroll"]
    if scrolls:
        size, count = minimal_with_scroll(cells(old), cells(new))
    else:
        start = apply_sgr((), "0") if old == "blank" else None
        size, count = minimal_bytes(cells(old), cells(new), start)
    print(size, count)
