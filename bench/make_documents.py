"""The documents of bench/run, the same bytes on every machine (fixed seed).

make_documents.py DIR ENTRIES BYTES writes, for a document of ENTRIES entries and about BYTES of
text:
  DIR/source.sdoc  the source for `selfdoc build` (UTF-8)
  DIR/text.txt     the same entries as plain UTF-8 text, each title on a line before its text,
                   for less, grep and iconv
  DIR/word         a word that only the last entry holds, at the end of a line
  DIR/search       what the viewer's F7 looks for: the word with an accent and the word that
                   begins the next line, so that the search folds accents and matches a line
                   end
The first topic is 300 lines long (the scrolling figures open it); the others share the rest.
"""

import random
import sys

WORD = "Quetzalcoatlus"
NEXT_WORD = "volador"
SEARCH = "quetzalc\u00f3atlus volador"
INTRO_MARK = "BENCH INTRO"
FIRST_TITLE = "Tema 00001"
LAST_TITLE = "Zz last entry"
LONG_ENTRY_LINES = 300
LINE_POOL = 4096
VOCABULARY = (
    "el la los las de del que y en por con una para como pero sobre entre desde "
    "canción corazón niño señor mañana árbol también están después música pingüino "
    "acción página línea búsqueda menú ventana texto documento sección información "
    "año fácil último rápido jardín camión lápiz público según aquí allí ¿qué? ¡sí! "
    "vergüenza cigüeña días está sé más tú él mí"
).split()


def random_line(rng):
    """About 70 characters of words picked at random."""
    words, length = [], 0
    while length < 64:
        w = rng.choice(VOCABULARY)
        words.append(w)
        length += len(w) + 1
    return " ".join(words)[:72].rstrip()


def entries(rng, count, target_bytes):
    # The long entry's lines are its own, so that a line of its first page is found only there;
    # the rest are drawn from a pool (a 100 MB text would take Python too long word by word).
    pool = [random_line(rng) for _ in range(LINE_POOL)]
    line_bytes = sum(len(line.encode()) + 1 for line in pool) / LINE_POOL
    rest = max(1, round((target_bytes - LONG_ENTRY_LINES * line_bytes) / max(1, count - 1)
                        / line_bytes))
    for i in range(count):
        if i == 0:
            lines = [random_line(rng) for _ in range(LONG_ENTRY_LINES)]
        else:
            lines = [pool[rng.randrange(LINE_POOL)] for _ in range(rest)]
        title = LAST_TITLE if i == count - 1 else f"Tema {i + 1:05d}"
        if i == count - 1:
            middle = len(lines) // 2
            lines[middle] += " " + WORD
            lines[middle + 1:middle + 1] = [NEXT_WORD]
        yield title, lines


def generate(directory, count, target_bytes):
    rng = random.Random(1789)
    with open(f"{directory}/source.sdoc", "w", encoding="utf-8") as source, \
            open(f"{directory}/text.txt", "w", encoding="utf-8") as text:
        source.write("@document selfdoc bench\n"
                     f"@intro Intro\n{INTRO_MARK}\nPress Enter.\n"
                     "@status\n selfdoc bench\n")
        for title, lines in entries(rng, count, target_bytes):
            body = "\n".join(lines) + "\n"
            source.write(f"@topic {title} {{print save}}\n" + body)
            text.write(title + "\n" + body)
    with open(f"{directory}/word", "w") as out:
        out.write(WORD + "\n")
    with open(f"{directory}/search", "w", encoding="utf-8") as out:
        out.write(SEARCH + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: make_documents.py DIR ENTRIES BYTES")
    generate(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
