"""Numbers for numbered styles, and the in-text texts of citations."""

from typing import Dict, Iterable, List, Sequence

from .model import BRACKETS, NARRATIVE, PARENTHESISED, SUPERSCRIPT


def number_references(citations_keys: Iterable[Sequence[str]]) -> Dict[str, int]:
    """Each reference's number: 1, 2, ... in order of first appearance, over the citations in reading
    order and each citation's references in its own order. A reference cited again keeps its number."""
    numbers: Dict[str, int] = {}
    for keys in citations_keys:
        for key in keys:
            if key not in numbers:
                numbers[key] = len(numbers) + 1
    return numbers


def compressed(numbers: Iterable[int], separator: str = ", ") -> str:
    """Numbers sorted, each run of three or more consecutive ones as its ends: "1-3, 5", "1, 2"."""
    ordered = sorted(set(numbers))
    parts: List[str] = []
    start = 0
    while start < len(ordered):
        end = start
        while end + 1 < len(ordered) and ordered[end + 1] == ordered[end] + 1:
            end += 1
        if end - start >= 2:
            parts.append("%d-%d" % (ordered[start], ordered[end]))
        else:
            parts.extend(str(n) for n in ordered[start:end + 1])
        start = end + 1
    return separator.join(parts)


def numbered_text(numbers: Iterable[int], locator: str, form: str) -> str:
    """ "[1-3, 5]", "[3, p. 5]"; superscript "1-3,5", "3, p. 5" (raised by the caller)."""
    if form == SUPERSCRIPT:
        text = compressed(numbers, ",")
        return text + (", " + locator if locator else "")
    if form != BRACKETS:
        raise ValueError("not a numbered form: %r" % form)
    return "[" + compressed(numbers) + (", " + locator if locator else "") + "]"


def _inside_parentheses(parenthesised: str) -> str:
    """The text of "(Smith, 1987) " within its parentheses, as the in-text pattern makes it."""
    text = parenthesised.rstrip(" ")
    if text.startswith("(") and text.endswith(")"):
        return text[1:-1]
    return text


def author_year_text(in_text: Sequence[str], locator: str, form: str) -> str:
    """One citation of several references from their in-text forms.

    `in_text` holds each reference's form as the style's pattern gives it: "(Smith, 1987) " for the
    parenthesised form, "Smith (1987)" for the narrative one. Several references share one pair of
    parentheses, "(Smith, 1987; Jones, 1990)", or are listed, "Smith (1987); Jones (1990)"; a locator
    closes the last one: "(Smith, 1987, p. 5)", "Smith (1987, p. 5)". The blank that the clipboard's
    form ends in is the document's own text, not the citation's.
    """
    if not in_text:
        raise ValueError("a citation cites at least one reference")
    if form == PARENTHESISED:
        text = "; ".join(_inside_parentheses(part) for part in in_text)
        return "(" + text + (", " + locator if locator else "") + ")"
    if form != NARRATIVE:
        raise ValueError("not an author-year form: %r" % form)
    parts = [part.strip(" ") for part in in_text]
    if locator:
        last = parts[-1]
        parts[-1] = (last[:-1] + ", " + locator + ")") if last.endswith(")") else last + ", " + locator
    return "; ".join(parts)
