"""Refresh: what every citation, the bibliography and the document's properties become.

The UNO part reads the document into a DocumentState (the citations in reading order with their
texts, the custom properties, the bibliography's paragraphs), asks plan_refresh, and then writes
only what the plan marks as changed.
"""

import hashlib
import json
import os
from dataclasses import dataclass, field
from typing import Callable, Dict, Iterable, List, Optional, Sequence

from . import numbering, rtfbody, storage
from .model import BRACKETS, NARRATIVE, NUMBERED_FORMS, SUPERSCRIPT, Citation, Preferences, Reference, carried
from .service import FolianexService


@dataclass
class Occurrence:
    """One citation's place in the text, as read: its bookmarks, its text, whether it is raised."""

    mark: storage.Mark
    text: str
    superscript: bool = False


@dataclass
class DocumentState:
    occurrences: List[Occurrence]  # in reading order: body, tables, footnotes, endnotes, frames
    properties: Dict[str, str]  # every custom property of the document
    bibliography: Optional[List[str]] = None  # its entries' texts, when the document has one
    # The citation an insert has just made (plan_insert): the texts of the others, when None, are
    # taken to stand as the last Refresh wrote them, and so is the bibliography.
    inserted: Optional[str] = None


@dataclass
class CitationUpdate:
    occurrence: Occurrence
    citation: Citation
    text: Optional[str]  # None: nothing to format it from, so it stays as it is
    superscript: bool
    names: List[str]  # the bookmarks it is to carry

    @property
    def text_changed(self) -> bool:
        return self.text is not None and (self.text != self.occurrence.text
                                          or self.superscript != self.occurrence.superscript)

    @property
    def names_changed(self) -> bool:
        return self.names != self.occurrence.mark.names


@dataclass
class Plan:
    updates: List[CitationUpdate]
    set_properties: Dict[str, str]
    remove_properties: List[str]
    bibliography: Optional[List[List[rtfbody.Run]]]  # one entry a paragraph; None without one
    bibliography_changed: bool
    report: List[str] = field(default_factory=list)

    def changed(self) -> List[CitationUpdate]:
        return [update for update in self.updates if update.text_changed or update.names_changed]


# How a reference fared against the reference file.
FILED = "filed"  # its record was found by key: formatted from the file
GONE = "gone"  # no record has its key: formatted from the fields the document keeps
UNFILED = "unfiled"  # no reference file to look in: formatted from the fields the document keeps
MISSING = "missing"  # neither: nothing to format it from


@dataclass
class Answer:
    status: str
    fields: Dict[str, str]
    entry: Optional[List[rtfbody.Run]] = None
    in_text: Optional[str] = None
    list_line: str = ""
    # The key of the record found, when it is another: the record was corrected since it was cited.
    key: Optional[str] = None


def _signature(entries: List[List[rtfbody.Run]]) -> str:
    flat = [[(run.text, run.bold, run.italic, run.underline) for run in entry] for entry in entries]
    return hashlib.sha1(json.dumps(flat).encode("utf-8")).hexdigest()[:16]


def _first_appearance(citations: Iterable[Citation]) -> List[str]:
    return list(numbering.number_references(citation.keys() for citation in citations))


def _numbered(number: int, entry: List[rtfbody.Run]) -> List[rtfbody.Run]:
    """ "1. " and the entry, as Export Project numbers its lines. The document numbers its
    references itself, so that the bibliography's numbers are the citations' by construction."""
    runs = [rtfbody.Run("%d. " % number)] + entry
    if len(runs) > 1 and (runs[1].bold, runs[1].italic, runs[1].underline) == (False, False, False):
        runs[:2] = [rtfbody.Run(runs[0].text + runs[1].text)]
    return runs


def _request(preferences: Preferences, bib: Optional[str], in_text_form: Optional[str],
             references: Sequence[Reference]) -> dict:
    request = {"forms": ["rtf"] + ([in_text_form] if in_text_form else []),
               "references": [dict(reference.fields, key=reference.key) for reference in references]}
    if preferences.styles:
        request["styles"] = preferences.styles
    if preferences.style is not None:
        request["style"] = preferences.style
    if bib:
        request["bib"] = bib
    return request


def _answers(service: FolianexService, request: dict, references: Sequence[Reference],
             in_text_name: Optional[str], looked_up: bool):
    answer = service.format(request)
    items = answer.get("references", [])
    if len(items) != len(references):
        raise ValueError("the formatter answered %d references for %d" % (len(items), len(references)))
    answers = {}
    for reference, item in zip(references, items):
        if "rtf" not in item:
            answers[reference.key] = Answer(MISSING, reference.fields)
            continue
        if item.get("found") is True:
            status, fields = FILED, carried(item.get("fields", {}))
        else:
            status, fields = (GONE if looked_up else UNFILED), reference.fields
        found_as = item.get("key") if status == FILED and item.get("key") != reference.key else None
        answers[reference.key] = Answer(status, fields, rtfbody.runs(item["rtf"]),
                                        item.get(in_text_name) if in_text_name else None,
                                        item.get("listLine", ""), found_as if storage.is_key(found_as or "") else None)
    order = [references[i].key for i in answer.get("sorted", range(len(references)))]
    return answer, answers, order


def plan_refresh(state: DocumentState, preferences: Preferences, service: FolianexService,
                 new_id: Callable[[Iterable[str]], str] = storage.new_id) -> Plan:
    """The plan of a Refresh. Raises ServiceError when Folianex cannot format (nothing is changed then)."""
    report: List[str] = []
    stored = storage.read_citations((occurrence.mark for occurrence in state.occurrences), state.properties)

    # A copy pasted in the document is a citation of its own from now on.
    taken = {citation.mark.citation_id for citation in stored}
    taken |= {name[len(storage.CITATION_PROPERTY):].split("_")[0].upper()
              for name in state.properties if name.upper().startswith(storage.CITATION_PROPERTY)}
    for citation in stored:
        if citation.mark.is_copy:
            citation.citation = Citation(new_id(taken), list(citation.citation.references),
                                         citation.citation.locator)
            taken.add(citation.citation.id)
    citations = [citation.citation for citation in stored]

    # One request for every reference the document cites, in order of first appearance.
    fields_of: Dict[str, Dict[str, str]] = {}
    for citation in citations:
        for reference in citation.references:
            if reference.fields or reference.key not in fields_of:
                fields_of[reference.key] = reference.fields
    keys = _first_appearance(citations)
    bib = preferences.bib or None
    if bib and not os.path.isfile(bib):
        report.append("The reference file %s was not found: citations are formatted from the fields the "
                      "document keeps." % bib)
        bib = None
    references = [Reference(key, fields_of[key]) for key in keys]
    askable = [reference for reference in references if bib or reference.fields]
    in_text_form = None if preferences.numbered() else preferences.in_text
    in_text_name = {NARRATIVE: "intext-year"}.get(in_text_form, "intext") if in_text_form else None
    answer, answers, order = _answers(service, _request(preferences, bib, in_text_name, askable), askable,
                                      in_text_name, bib is not None)
    form = preferences.in_text
    if in_text_form and answer.get("inTextMessage"):
        report.append("The style %s has no in-text form (%s): citations are numbered instead." %
                      (answer.get("style", ""), answer["inTextMessage"]))
        form = BRACKETS
    numbered = form in NUMBERED_FORMS
    for reference in references:
        answers.setdefault(reference.key, Answer(MISSING, reference.fields))

    # A record corrected since it was cited (its author, year or title, and so its key) was found
    # by the fields the document keeps: the citations cite it under its key from now on.
    renamed = {key: answer_.key for key, answer_ in answers.items() if answer_.key}
    if renamed:
        for key, new in renamed.items():
            report.append("Found again in %s, corrected since it was cited: %s" % (bib, answers[key].list_line))
            answers.setdefault(new, answers[key])
        for citation in citations:
            cited: List[Reference] = []
            for reference in citation.references:
                key = renamed.get(reference.key, reference.key)
                if key not in (kept.key for kept in cited):
                    cited.append(Reference(key, answers[key].fields))
            citation.references = cited
        keys = list(dict.fromkeys(renamed.get(key, key) for key in keys))
        order = list(dict.fromkeys(renamed.get(key, key) for key in order))

    # The texts.
    numbers = numbering.number_references(citation.keys() for citation in citations)
    if state.inserted is not None:
        # What the numbers were before the insert: a citation whose numbers it moves is rewritten.
        numbered_before = numbering.number_references(citation.keys() for citation in citations
                                                      if citation.id != state.inserted)
    updates = []
    for occurrence, citation in zip(state.occurrences, stored):
        cited = citation.citation
        names = storage.bookmark_names(cited.id, cited.keys())
        if occurrence.text is None and state.inserted is not None and not (
                form in NUMBERED_FORMS and any(numbers[key] != numbered_before.get(key) for key in cited.keys())):
            text = None  # stands as written
        elif form in NUMBERED_FORMS:
            text = numbering.numbered_text((numbers[key] for key in cited.keys()), cited.locator, form)
        elif all(answers[key].in_text for key in cited.keys()):
            text = numbering.author_year_text([answers[key].in_text for key in cited.keys()], cited.locator,
                                              form)
        else:
            text = None
        updates.append(CitationUpdate(occurrence, cited, text, form == SUPERSCRIPT, names))

    # The bibliography: numbered in citation order, else in FolianView's order; what cannot be
    # formatted stands as its key, so that the user sees it.
    entries = None
    bibliography_changed = False
    if state.bibliography is not None:
        ordered = keys if numbered else [key for key in order if key in answers] + \
            [key for key in keys if key not in order]
        entries = []
        for key in ordered:
            entry = answers[key].entry or [rtfbody.Run(key)]
            entries.append(_numbered(numbers[key], entry) if numbered else entry)
        signature = _signature(entries)
        stored_signature = storage.Properties(state.properties).unchunked(storage.BIBLIOGRAPHY_PROPERTY)
        bibliography_changed = stored_signature != signature or (
            state.inserted is None and state.bibliography != [rtfbody.plain(entry) for entry in entries])

    # What the report names.
    cited_times: Dict[str, int] = {}
    for citation in citations:
        for key in set(citation.keys()):
            cited_times[key] = cited_times.get(key, 0) + 1
    for key in keys:
        times = cited_times[key]
        where = "cited once" if times == 1 else "cited %d times" % times
        if answers[key].status == GONE:
            report.append("Not in %s any more, formatted from the fields the document keeps (%s): %s"
                          % (bib, where, answers[key].list_line))
        elif answers[key].status == MISSING:
            report.append("Nothing to format %s from (%s): no reference file has it and the document keeps "
                          "none of its fields; its citations were left as they are." % (key, where))

    # The properties: what the document cites and nothing else.
    wanted = storage.preferences_properties(preferences)
    for citation in citations:
        wanted.update(storage.citation_properties(citation))
    for key in keys:
        if answers[key].status != MISSING:
            wanted.update(storage.reference_properties(Reference(key, answers[key].fields)))
    if entries is not None:
        wanted.update(storage.chunked(storage.BIBLIOGRAPHY_PROPERTY, _signature(entries)))
    to_set, to_remove = storage.property_changes(state.properties, wanted)
    return Plan(updates, to_set, to_remove, entries, bibliography_changed, report)



def plan_insert(state: DocumentState, preferences: Preferences, service: FolianexService, inserted: str,
                new_id: Callable[[Iterable[str]], str] = storage.new_id) -> Plan:
    """The plan after Insert Citation made citation `inserted`: only what the insert changes.

    The other citations' texts need not be read (`state` may hold None for them, and [] for the
    bibliography's texts): they are taken to stand as the last Refresh wrote them. What is written
    is the new citation, the citations whose numbers it moves, and the bibliography when its
    entries differ from those last written. Raises ServiceError as plan_refresh does."""
    return plan_refresh(DocumentState(state.occurrences, state.properties, state.bibliography, inserted),
                        preferences, service, new_id)
