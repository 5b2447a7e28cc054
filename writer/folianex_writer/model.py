"""What a document keeps of its citations: the references' fields, their keys, the locator."""

from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple

# The record's fields as folian-cli's JSON names them. The abstract stays in the reference file: it
# is large and no citation shows it.
FIELDS = ("Authors", "Title", "Source", "Year", "Journal", "Volume", "Issue", "Pages",
          "Editor", "Publisher", "City", "Abstract", "Keywords")
CARRIED_FIELDS = tuple(name for name in FIELDS if name != "Abstract")


def carried(fields: Dict[str, str]) -> Dict[str, str]:
    """The fields a document keeps: every non-empty one but the abstract, in record order."""
    return {name: fields[name] for name in CARRIED_FIELDS if fields.get(name)}


@dataclass(frozen=True)
class Reference:
    key: str
    fields: Dict[str, str] = field(default_factory=dict, compare=True, hash=False)

    def __post_init__(self):
        object.__setattr__(self, "fields", carried(self.fields))


@dataclass
class Citation:
    """One citation in the text: one or more references and an optional locator ("p. 5")."""

    id: str
    references: List[Reference]
    locator: str = ""

    def keys(self) -> Tuple[str, ...]:
        return tuple(reference.key for reference in self.references)


# The in-text forms a document may use. Author-year forms come from the style's in-text pattern;
# the numbered ones number references by their first appearance.
PARENTHESISED = "author-year"  # (Smith, 1987; Jones, 1990)
NARRATIVE = "narrative"  # Smith (1987); Jones (1990)
BRACKETS = "brackets"  # [1-3, 5]
SUPERSCRIPT = "superscript"  # 1-3,5 raised
IN_TEXT_FORMS = (PARENTHESISED, NARRATIVE, BRACKETS, SUPERSCRIPT)
NUMBERED_FORMS = (BRACKETS, SUPERSCRIPT)


@dataclass
class Preferences:
    """Document Preferences: where the references and styles are, the style, the in-text form."""

    bib: str = ""
    styles: str = ""
    style: Optional[str] = None  # None: the style file's default
    in_text: str = PARENTHESISED

    def numbered(self) -> bool:
        return self.in_text in NUMBERED_FORMS
