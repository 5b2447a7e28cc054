"""Insert, Edit and Remove Citation: what they write before the Refresh that follows them."""

from dataclasses import dataclass
from typing import Dict, Iterable, List, Optional, Tuple

from . import storage
from .model import Citation, Reference


@dataclass
class CitationWrite:
    citation: Citation
    names: List[str]  # its bookmarks, all over the citation's text
    properties: Dict[str, str]  # its own and its references' properties
    text: str  # what stands in the text until the Refresh that follows formats it


PLACEHOLDER = "[?]"


def references_from_records(records: Iterable[dict]) -> List[Reference]:
    """The references of records as folian-cli's JSON gives them (find --json, show --json)."""
    references = []
    for record in records:
        key = record.get("key")
        if not isinstance(key, str) or not storage.is_key(key):
            raise storage.StorageError("a record without a key: %r" % (record,))
        references.append(Reference(key, {name: value for name, value in record.items()
                                          if isinstance(value, str) and name != "key"}))
    return references


def write_citation(references: List[Reference], locator: str = "", taken_ids: Iterable[str] = (),
                   citation_id: Optional[str] = None) -> CitationWrite:
    """A new citation (an id none of taken_ids is), or citation_id with new references or locator."""
    if not references:
        raise storage.StorageError("a citation cites at least one reference")
    # One reference once: a citation of the same reference twice would number it twice over.
    unique: List[Reference] = []
    for reference in references:
        if reference.key not in (kept.key for kept in unique):
            unique.append(reference)
    citation = Citation(citation_id or storage.new_id(taken_ids), unique, locator.strip())
    properties = storage.citation_properties(citation)
    for reference in unique:
        properties.update(storage.reference_properties(reference))
    return CitationWrite(citation, storage.bookmark_names(citation.id, citation.keys()), properties,
                         PLACEHOLDER)


# The most hits the Insert dialog lists: more than anyone reads, few enough to list at once.
LISTED_HITS = 500


def listed_hits(service, bib: str, query: str, limit: int = LISTED_HITS) -> Tuple[List[int], List[str]]:
    """The Insert dialog's list for a query: the hits' record numbers and their FolianView lines,
    and a last line, which no number goes with, saying how many more there are when there are."""
    count, hits = service.search(bib, query, limit)
    lines = [line for _, line in hits]
    if count > len(hits):
        lines.append("... and %d more: narrow the search" % (count - len(hits)))
    return [number for number, _ in hits], lines
