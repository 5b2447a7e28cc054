"""A stand-in for folian-cli format and a document that applies plans as the UNO part does."""

import copy
from typing import Dict, List, Optional

from folianex_writer import edit, refresh, rtfbody, storage
from folianex_writer.service import ServiceError


def surname(fields):
    return fields.get("Authors", "").split(",")[0].rsplit(" ", 1)[0]


class FakeService:
    """Answers as folian-cli format does, with simple forms: the RTF body "\\i AUTHORS\\plain  TITLE",
    the in-text form "(SURNAME, YEAR) ", the order that of the surnames. `records` is the
    reference file by key; style "Numbered" has no in-text form."""

    def __init__(self, records: Optional[Dict[str, dict]] = None, fail: Optional[str] = None, italics=True,
                 corrected: Optional[Dict[str, str]] = None):
        self.records = records if records is not None else {}
        # Keys of records corrected since: the key cited, the record's key now.
        self.corrected = corrected or {}
        self.italics = italics
        self.fail = fail
        self.requests: List[dict] = []

    def format(self, request):
        self.requests.append(copy.deepcopy(request))
        if self.fail:
            raise ServiceError(self.fail)
        numbered_style = request.get("style") == "Numbered"
        out, lines = [], []
        for n, reference in enumerate(request["references"]):
            fields = {k: v for k, v in reference.items() if k != "key"}
            item = {}
            key = reference["key"]
            if "bib" in request:
                if key not in self.records and fields and key in self.corrected:
                    item["formerKey"], key = key, self.corrected[key]
                record = self.records.get(key)
                item["found"] = record is not None
                if record is not None:
                    item["number"] = 1
                    item["fields"] = dict(record)
                    fields = record
                elif not fields:
                    out.append({"key": reference["key"], "found": False})
                    continue
            item["key"] = key
            item["listLine"] = "%s(%s) : %s" % (fields.get("Authors", ""), fields.get("Year", ""),
                                                 fields.get("Title", ""))
            lines.append((surname(fields).lower(), n))
            item["rtf"] = ("\\i %s\\plain  %s" if self.italics else "%s %s") % (fields.get("Authors", ""),
                                                                              fields.get("Title", ""))
            if "intext" in request["forms"]:
                item["intext"] = None if numbered_style else "(%s, %s) " % (surname(fields), fields.get("Year", ""))
            if "intext-year" in request["forms"]:
                item["intext-year"] = None if numbered_style else "%s (%s)" % (surname(fields), fields.get("Year", ""))
            out.append(item)
        answer = {"style": request.get("style", "DEFAULT"), "references": out,
                  "sorted": [n for _, n in sorted(lines)] + [n for n, item in enumerate(out) if "rtf" not in item]}
        if "intext" in request["forms"] or "intext-year" in request["forms"]:
            answer["inTextMessage"] = "This Journal does not support this style" if numbered_style else None
        return answer


class FakeDocument:
    """Citations in reading order, custom properties and a bibliography, changed only through
    insert/remove and the writes of a plan, and counting what each plan rewrote."""

    def __init__(self):
        self.citations: List[refresh.Occurrence] = []
        self.properties: Dict[str, str] = {}
        self.bibliography: Optional[List[List[rtfbody.Run]]] = None
        self.rewritten_texts = 0
        self.renamed = 0

    def insert(self, at: int, references, locator="") -> str:
        taken = [occurrence.mark.citation_id for occurrence in self.citations]
        write = edit.write_citation(references, locator, taken)
        self.properties.update(write.properties)
        [mark] = storage.group_marks(write.names)
        self.citations.insert(at, refresh.Occurrence(mark, write.text))
        return write.citation.id

    def paste_copy(self, source: int, at: int, suffix=" Copy 1"):
        mark = self.citations[source].mark
        names = [name + suffix for name in mark.names]
        [copied] = storage.group_marks(names)
        self.citations.insert(at, refresh.Occurrence(copied, self.citations[source].text,
                                                     self.citations[source].superscript))

    def state(self) -> refresh.DocumentState:
        bibliography = None if self.bibliography is None else [rtfbody.plain(e) for e in self.bibliography]
        return refresh.DocumentState(copy.deepcopy(self.citations), dict(self.properties), bibliography)

    def apply(self, plan: refresh.Plan):
        self.rewritten_texts = self.renamed = 0
        for index, update in enumerate(plan.updates):
            occurrence = self.citations[index]
            if update.text_changed:
                occurrence.text, occurrence.superscript = update.text, update.superscript
                self.rewritten_texts += 1
            if update.names_changed:
                [occurrence.mark] = storage.group_marks(update.names)
                self.renamed += 1
        for name in plan.remove_properties:
            del self.properties[name]
        self.properties.update(plan.set_properties)
        if plan.bibliography_changed:
            self.bibliography = plan.bibliography

    def texts(self) -> List[str]:
        return [occurrence.text for occurrence in self.citations]

    def entries(self) -> List[str]:
        return [rtfbody.plain(entry) for entry in self.bibliography]
