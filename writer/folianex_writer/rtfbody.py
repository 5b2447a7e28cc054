"""The formatter's RTF body as runs of text with their bold, italic and underline.

The body holds the descriptor's codes "\\i ", "\\b ", "\\ul " (each switches its attribute on),
"\\plain " (all off), "\\par " (a line break inside the entry) and texts with "\\\\", "\\{", "\\}"
and "\\'hh" (a Windows-1252 byte) escaped. Another control word is skipped.
"""

import re
from dataclasses import dataclass
from typing import List

_CONTROL = re.compile(r"\\([a-z]+)(-?\d+)? ?")

# Windows-1252 as the program reads it: the five bytes it leaves undefined are the C1 controls of
# the same number.
_UNDEFINED = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def _character(byte: int) -> str:
    if byte in _UNDEFINED:
        return chr(byte)
    return bytes([byte]).decode("cp1252")


@dataclass(frozen=True)
class Run:
    text: str
    bold: bool = False
    italic: bool = False
    underline: bool = False


def runs(body: str) -> List[Run]:
    """The runs of the body, neighbours with the same attributes joined, a line break as "\\n"."""
    out: List[Run] = []
    bold = italic = underline = False
    text: List[str] = []

    def flush():
        if text:
            piece = "".join(text)
            if out and (out[-1].bold, out[-1].italic, out[-1].underline) == (bold, italic, underline):
                out[-1] = Run(out[-1].text + piece, bold, italic, underline)
            else:
                out.append(Run(piece, bold, italic, underline))
            text.clear()

    at = 0
    while at < len(body):
        c = body[at]
        if c != "\\":
            if c not in "{}":
                text.append(c)
            at += 1
            continue
        following = body[at + 1:at + 2]
        if following in ("\\", "{", "}"):
            text.append(following)
            at += 2
            continue
        if following == "'":
            digits = body[at + 2:at + 4]
            if re.fullmatch(r"[0-9a-fA-F]{2}", digits):
                text.append(_character(int(digits, 16)))
            at += 4
            continue
        control = _CONTROL.match(body, at)
        if not control:
            at += 2  # a lone backslash before a sign: nothing of the text
            continue
        word, parameter = control.group(1), control.group(2)
        on = parameter != "0"
        if word in ("b", "i", "ul", "plain", "ulnone"):
            flush()
            if word == "b":
                bold = on
            elif word == "i":
                italic = on
            elif word == "ul":
                underline = on
            elif word == "ulnone":
                underline = False
            else:
                bold = italic = underline = False
        elif word in ("par", "line"):
            text.append("\n")
        at = control.end()
    flush()
    return out


def plain(runs_: List[Run]) -> str:
    return "".join(run.text for run in runs_)
