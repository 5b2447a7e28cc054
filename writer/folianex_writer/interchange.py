"""The interchange texts in a selection, for Format Selection as Citation: "$a.Smith J/t.Title/y.1990/".

A text begins at a "$" that starts a line (after blanks) or follows the "/" that ends a field of the
text before it on the same line, and runs to the next one or the end of its line. Whether it sets a
field is the running program's to say, as for any poke.
"""

import re
from typing import List, Tuple

_LINE = re.compile(r"[^\r\n\u2028\u2029]+")
_START = re.compile(r"(?:^[ \t]*|(?<=/)[ \t]*)(?=\$)")


def spans(text: str) -> List[Tuple[int, int]]:
    """(start, end) of each interchange text in `text`, trailing blanks left out, in order."""
    found = []
    for line in _LINE.finditer(text):
        starts = [line.start() + m.end() for m in _START.finditer(line.group())]
        for n, start in enumerate(starts):
            end = starts[n + 1] if n + 1 < len(starts) else line.end()
            while end > start and text[end - 1] in " \t":
                end -= 1
            found.append((start, end))
    return found
