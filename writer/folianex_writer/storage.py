"""How citations are kept in a document so that they survive what users do to it.

A citation's text is spanned by bookmarks, one for each of its references, all over the same text:

    FNX <id> <index> _ <stem> _ <hash>        e.g. FNX4K2Q9Z0_smith1990_6b53fa

`id` is six letters or digits naming the citation, `index` one character (0-9, A-Z) for the
reference's place in it, and `stem_hash` the reference's key ("smith1990-6b53fa") with "_" for its
"-". Bookmarks are what survives every format a user saves in (.odt, .docx, .doc, .rtf), but Word
formats keep 40 characters of a name and allow only letters, digits and "_": these names have at
most 32, which leaves room for what Writer appends to a copy pasted in the same document
(" Copy 1", " Copy 12"). Anything after the hash is such a suffix: the bookmark belongs to a copy of
citation `id`, and Refresh gives the copy an id of its own. Since the keys are in the names, a
citation still finds its references in the reference file where nothing else of it is left (an
.rtf file, or a paste into another document).

The rest goes into document custom properties, which .odt, .docx and .doc keep, each value at most
255 characters. A value too long for one property is split into chunks named NAME_0, NAME_1, ...;
chunk 0 begins with the number of chunks and ";", so that a lost or extra chunk is noticed. All
values are ASCII JSON (non-ASCII as \\u escapes), which every format stores unchanged.

    FNXC<id>_<n>            the citation: {"r": [keys in order], "l": "locator"}
    FNXR<stem>_<hash>_<n>   a cited reference's fields, once per document: {"Authors": ..., ...}
    FNXD_<n>                the Document Preferences
    FNXB_<n>                what the bibliography was last written as (its signature)

Names compare without regard to case, as Word's do. Every property whose name begins with FNX is
the extension's: a Refresh rewrites them to what the document cites, and removes the others.
"""

import json
import re
import secrets
from dataclasses import dataclass, field
from typing import Callable, Dict, Iterable, List, Optional

from .model import IN_TEXT_FORMS, PARENTHESISED, Citation, Preferences, Reference, carried

PREFIX = "FNX"
ID_LENGTH = 6
ID_ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
# One bookmark per reference, its place written as one character.
MAX_REFERENCES = len(ID_ALPHABET)
MAX_VALUE = 255
MAX_NAME = 32

CITATION_PROPERTY = "FNXC"
REFERENCE_PROPERTY = "FNXR"
PREFERENCES_PROPERTY = "FNXD"
BIBLIOGRAPHY_PROPERTY = "FNXB"

_KEY = re.compile(r"^([a-z0-9]{1,14})-([0-9a-f]{6})$")
_BOOKMARK = re.compile(r"^FNX([0-9A-Z]{6})([0-9A-Z])_([a-z0-9]{1,14})_([0-9a-f]{6})(.*)$",
                       re.IGNORECASE | re.DOTALL)


class StorageError(ValueError):
    """A citation the document cannot hold as asked."""


def is_key(text: str) -> bool:
    return bool(_KEY.match(text))


def new_id(taken: Iterable[str] = (), choice: Callable[[str], str] = secrets.choice) -> str:
    """A citation id that none of `taken` is (compared without regard to case)."""
    used = {name.upper() for name in taken}
    while True:
        candidate = "".join(choice(ID_ALPHABET) for _ in range(ID_LENGTH))
        if candidate not in used:
            return candidate


def _key_in_name(key: str) -> str:
    match = _KEY.match(key)
    if not match:
        raise StorageError("not a reference key: %r" % key)
    return match.group(1) + "_" + match.group(2)


def bookmark_names(citation_id: str, keys: Iterable[str]) -> List[str]:
    keys = list(keys)
    if not keys:
        raise StorageError("a citation cites at least one reference")
    if len(keys) > MAX_REFERENCES:
        raise StorageError("a citation cites at most %d references" % MAX_REFERENCES)
    return ["%s%s%s_%s" % (PREFIX, citation_id.upper(), ID_ALPHABET[index], _key_in_name(key))
            for index, key in enumerate(keys)]


@dataclass(frozen=True)
class BookmarkName:
    citation_id: str
    index: int
    key: str
    suffix: str  # "" for the citation's own bookmark; what Writer or a Word format appended to a copy


def parse_bookmark(name: str) -> Optional[BookmarkName]:
    """What a bookmark name says, or None for a bookmark that is not a citation's."""
    match = _BOOKMARK.match(name)
    if not match:
        return None
    citation_id, index, stem, digest, suffix = match.groups()
    return BookmarkName(citation_id.upper(), ID_ALPHABET.index(index.upper()),
                        stem.lower() + "-" + digest.lower(), suffix)


@dataclass
class Mark:
    """The bookmarks of one citation in the text: the citation itself, or one copy of it."""

    citation_id: str
    suffix: str
    names: List[str] = field(default_factory=list)  # as found, in the order of their index
    keys: List[str] = field(default_factory=list)  # from the names, in the order of their index

    @property
    def is_copy(self) -> bool:
        return self.suffix != ""


def group_marks(names: Iterable[str]) -> List[Mark]:
    """The citations that bookmark names stand for, in the order of each one's first name.

    The bookmarks of a citation and of each of its copies (one suffix each) form one Mark; names
    that are not a citation's are left out.
    """
    marks: Dict[tuple, Mark] = {}
    indexed: Dict[tuple, Dict[int, tuple]] = {}
    for name in names:
        parsed = parse_bookmark(name)
        if parsed is None:
            continue
        group = (parsed.citation_id, parsed.suffix)
        if group not in marks:
            marks[group] = Mark(parsed.citation_id, parsed.suffix)
            indexed[group] = {}
        indexed[group].setdefault(parsed.index, (name, parsed.key))
    for group, mark in marks.items():
        for index in sorted(indexed[group]):
            name, key = indexed[group][index]
            mark.names.append(name)
            mark.keys.append(key)
    return list(marks.values())


def is_own_property(name: str) -> bool:
    return name.upper().startswith(PREFIX)


def _capacity(count: int) -> int:
    return MAX_VALUE * count - len("%d;" % count)


def chunked(base: str, text: str) -> Dict[str, str]:
    """`text` as properties base_0, base_1, ..., none longer than 255 characters."""
    count = 1
    while _capacity(count) < len(text):
        count += 1
    header = "%d;" % count
    values = []
    rest = header + text
    while rest or not values:
        values.append(rest[:MAX_VALUE])
        rest = rest[MAX_VALUE:]
    assert len(values) == count
    return {"%s_%d" % (base, n): value for n, value in enumerate(values)}


class Properties:
    """The document's own properties by name, looked up without regard to case."""

    def __init__(self, properties: Dict[str, str]):
        self.values = {name.upper(): value for name, value in properties.items()
                       if is_own_property(name) and isinstance(value, str)}

    def unchunked(self, base: str) -> Optional[str]:
        """The text chunked() stored under base, or None when it is missing or incomplete."""
        first = self.values.get(("%s_0" % base).upper())
        if first is None or ";" not in first:
            return None
        count_text, text = first.split(";", 1)
        if not count_text.isdigit() or not 1 <= int(count_text) <= 10000:
            return None
        count = int(count_text)
        parts = [text]
        for n in range(1, count):
            part = self.values.get(("%s_%d" % (base, n)).upper())
            if part is None:
                return None
            parts.append(part)
        # A chunk beyond the count is left from a longer value: it is stale, not part of this one.
        return "".join(parts)

    def json(self, base: str):
        text = self.unchunked(base)
        if text is None:
            return None
        try:
            return json.loads(text)
        except ValueError:
            return None


def _json(value) -> str:
    return json.dumps(value, ensure_ascii=True, separators=(",", ":"))


def citation_base(citation_id: str) -> str:
    return CITATION_PROPERTY + citation_id.upper()


def reference_base(key: str) -> str:
    return REFERENCE_PROPERTY + _key_in_name(key)


def citation_properties(citation: Citation) -> Dict[str, str]:
    payload = {"r": list(citation.keys())}
    if citation.locator:
        payload["l"] = citation.locator
    return chunked(citation_base(citation.id), _json(payload))


def reference_properties(reference: Reference) -> Dict[str, str]:
    return chunked(reference_base(reference.key), _json(reference.fields))


def preferences_properties(preferences: Preferences) -> Dict[str, str]:
    payload = {"bib": preferences.bib, "styles": preferences.styles, "in": preferences.in_text}
    if preferences.style is not None:
        payload["style"] = preferences.style
    return chunked(PREFERENCES_PROPERTY, _json(payload))


def read_preferences(properties: Dict[str, str]) -> Optional[Preferences]:
    payload = Properties(properties).json(PREFERENCES_PROPERTY)
    if not isinstance(payload, dict):
        return None
    text = lambda name: payload.get(name) if isinstance(payload.get(name), str) else ""
    in_text = text("in") if text("in") in IN_TEXT_FORMS else PARENTHESISED
    style = payload.get("style") if isinstance(payload.get("style"), str) else None
    return Preferences(bib=text("bib"), styles=text("styles"), style=style, in_text=in_text)


@dataclass
class StoredCitation:
    """A citation as the document holds it, and what of it was missing."""

    mark: Mark
    citation: Citation
    has_payload: bool  # False: only the bookmark names were left (an .rtf file, a paste from elsewhere)
    unfielded: List[str]  # keys whose fields the document does not hold


def _keys(value) -> Optional[List[str]]:
    if not isinstance(value, list) or not value or len(value) > MAX_REFERENCES:
        return None
    if not all(isinstance(key, str) and is_key(key) for key in value):
        return None
    return list(value)


def read_citations(marks: Iterable[Mark], properties: Dict[str, str]) -> List[StoredCitation]:
    """The citations of the marks, with what the properties say of them.

    A copy's citation is that of the citation it was copied from (its id) until Refresh gives it
    one of its own. The citation's payload says which references it cites and its locator; without
    it, its bookmark names do, and it has no locator.
    """
    stored = Properties(properties)
    fields_of: Dict[str, Optional[Dict[str, str]]] = {}
    out = []
    for mark in marks:
        payload = stored.json(citation_base(mark.citation_id))
        keys = _keys(payload.get("r")) if isinstance(payload, dict) else None
        has_payload = keys is not None
        if keys is None:
            keys = list(mark.keys)
        locator = payload.get("l", "") if has_payload else ""
        if not isinstance(locator, str):
            locator = ""
        references, unfielded = [], []
        for key in keys:
            if key not in fields_of:
                fields = stored.json(reference_base(key))
                ok = isinstance(fields, dict) and all(isinstance(v, str) for v in fields.values())
                fields_of[key] = carried(fields) if ok else None
            if fields_of[key] is None:
                unfielded.append(key)
            references.append(Reference(key, fields_of[key] or {}))
        out.append(StoredCitation(mark, Citation(mark.citation_id, references, locator), has_payload,
                                  unfielded))
    return out


def property_changes(current: Dict[str, str], wanted: Dict[str, str]):
    """What to write so that the document's own properties are `wanted`: (to set, to remove).

    Only values that differ are set; a name is matched without regard to case and removed under
    the spelling the document has. Properties that are not the extension's are never touched.
    """
    have = {name.upper(): (name, value) for name, value in current.items() if is_own_property(name)}
    want = {name.upper(): (name, value) for name, value in wanted.items()}
    to_set = {}
    for folded, (name, value) in want.items():
        old = have.get(folded)
        if old is None or old[1] != value:
            to_set[old[0] if old else name] = value
    to_remove = sorted(name for folded, (name, _) in have.items() if folded not in want)
    return to_set, to_remove
