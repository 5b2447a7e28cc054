import os
import tempfile
import unittest

from folianex_writer import refresh, storage
from folianex_writer.model import BRACKETS, NARRATIVE, PARENTHESISED, SUPERSCRIPT, Preferences, Reference
from folianex_writer.rtfbody import Run
from folianex_writer.service import ServiceError

from .fakes import FakeDocument, FakeService

RECORDS = {
    "smith1990-6b53fa": {"Authors": "Smith JM", "Title": "Heart failure", "Year": "1990", "Abstract": "long"},
    "doe1998-8d428d": {"Authors": "Doe J", "Title": "Sleep and memory.", "Year": "1998"},
    "brown2001-111111": {"Authors": "Brown L", "Title": "Third", "Year": "2001"},
    "able2005-222222": {"Authors": "Able A", "Title": "Fourth", "Year": "2005"},
}


def ref(key):
    return Reference(key, RECORDS[key])


SMITH, DOE, BROWN, ABLE = (ref(key) for key in RECORDS)


class RefreshCase(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.bib = os.path.join(scratch.name, "refs.bib")
        open(self.bib, "wb").close()
        self.service = FakeService(dict(RECORDS))
        self.document = FakeDocument()

    def preferences(self, in_text=BRACKETS, style=None, bib=True):
        return Preferences(bib=self.bib if bib else "", styles="", style=style, in_text=in_text)

    def refresh(self, preferences):
        plan = refresh.plan_refresh(self.document.state(), preferences, self.service)
        self.document.apply(plan)
        return plan


class Numbered(RefreshCase):
    def test_numbers_follow_reading_order_and_the_bibliography_citation_order(self):
        d = self.document
        d.bibliography = []
        d.insert(0, [SMITH])
        d.insert(1, [DOE, SMITH])
        d.insert(2, [BROWN, ABLE, SMITH, DOE])
        d.insert(3, [SMITH], "p. 5")
        self.refresh(self.preferences())
        self.assertEqual(d.texts(), ["[1]", "[1, 2]", "[1-4]", "[1, p. 5]"])
        self.assertEqual(d.entries(), ["1. Smith JM Heart failure", "2. Doe J Sleep and memory.",
                                       "3. Brown L Third", "4. Able A Fourth"])
        self.assertEqual(d.bibliography[0], [Run("1. "), Run("Smith JM", italic=True), Run(" Heart failure")])

        # Nothing changed: nothing is written.
        plan = self.refresh(self.preferences())
        self.assertEqual((plan.changed(), plan.set_properties, plan.remove_properties, plan.bibliography_changed),
                         ([], {}, [], False))

        # A citation inserted earlier renumbers the ones after it, and only texts that change are rewritten.
        d.insert(0, [BROWN])
        self.refresh(self.preferences())
        self.assertEqual(d.texts(), ["[1]", "[2]", "[2, 3]", "[1-4]", "[2, p. 5]"])
        self.assertEqual(d.rewritten_texts, 4)
        self.assertEqual(d.entries()[0], "1. Brown L Third")

    def test_superscript_and_a_style_without_an_in_text_form(self):
        d = self.document
        d.insert(0, [SMITH, DOE])
        self.refresh(self.preferences(SUPERSCRIPT))
        self.assertEqual([(c.text, c.superscript) for c in d.citations], [("1,2", True)])
        plan = self.refresh(self.preferences(PARENTHESISED, style="Numbered"))
        self.assertEqual([(c.text, c.superscript) for c in d.citations], [("[1, 2]", False)])
        self.assertEqual(plan.report, ["The style Numbered has no in-text form (This Journal does not support "
                                       "this style): citations are numbered instead."])


class AuthorYear(RefreshCase):
    def test_texts_and_a_bibliography_in_the_formatters_order(self):
        d = self.document
        d.bibliography = []
        d.insert(0, [SMITH])
        d.insert(1, [DOE, ABLE], "p. 5")
        self.refresh(self.preferences(PARENTHESISED))
        self.assertEqual(d.texts(), ["(Smith, 1990)", "(Doe, 1998; Able, 2005, p. 5)"])
        self.assertEqual(d.entries(), ["Able A Fourth", "Doe J Sleep and memory.", "Smith JM Heart failure"])
        self.refresh(self.preferences(NARRATIVE))
        self.assertEqual(d.texts(), ["Smith (1990)", "Doe (1998); Able (2005, p. 5)"])
        self.assertEqual(self.service.requests[-1]["forms"], ["rtf", "intext-year"])
        # Switching to numbers numbers them, and the bibliography follows.
        self.refresh(self.preferences(BRACKETS))
        self.assertEqual(d.texts(), ["[1]", "[2, 3, p. 5]"])
        self.assertEqual(d.entries()[0], "1. Smith JM Heart failure")

    def test_a_rewritten_bibliography_that_reads_the_same_is_left_alone_unless_its_formatting_changed(self):
        d = self.document
        d.bibliography = []
        d.insert(0, [SMITH])
        self.refresh(self.preferences(PARENTHESISED))
        # The user typed into it: it is written again.
        d.bibliography = [[Run("edited")]]
        self.assertTrue(self.refresh(self.preferences(PARENTHESISED)).bibliography_changed)
        self.assertEqual(d.entries(), ["Smith JM Heart failure"])
        # Same words, other italics (another style): written again.
        plan = refresh.plan_refresh(d.state(), self.preferences(PARENTHESISED),
                                    FakeService(dict(RECORDS), italics=False))
        self.assertTrue(plan.bibliography_changed)
        self.assertEqual(plan.bibliography, [[Run("Smith JM Heart failure")]])


class Insert(RefreshCase):
    """Insert rewrites what the new citation changes, without reading the other citations' texts,
    and leaves the document as a whole Refresh would."""

    def test_only_the_new_citation_numbers_it_moves_and_a_bibliography_it_changes(self):
        cases = [
            # form, where the new citation goes, what it cites, texts rewritten, bibliography written
            (BRACKETS, 0, [ABLE], 4, True),  # first: every number moves
            (BRACKETS, 3, [ABLE], 1, True),  # last, a reference new to the document
            (BRACKETS, 3, [SMITH], 1, False),  # last, a reference cited before
            (PARENTHESISED, 0, [ABLE], 1, True),
            (PARENTHESISED, 1, [DOE], 1, False),
        ]
        for form, at, cited, rewritten, bibliography in cases:
            with self.subTest(form=form, at=at, cited=[r.key for r in cited]):
                d = self.document = FakeDocument()
                d.bibliography = []
                for n, references in enumerate([[SMITH], [DOE], [BROWN, SMITH]]):
                    d.insert(n, references)
                self.refresh(self.preferences(form))
                new = d.insert(at, cited)
                state = d.state()
                for occurrence in state.occurrences:
                    if occurrence.mark.citation_id != new:
                        occurrence.text = None
                state.bibliography = []
                plan = refresh.plan_insert(state, self.preferences(form), self.service, new)
                d.apply(plan)
                self.assertEqual((d.rewritten_texts, plan.bibliography_changed), (rewritten, bibliography))
                # Nothing is left for a Refresh to do.
                again = refresh.plan_refresh(d.state(), self.preferences(form), self.service)
                self.assertEqual((again.changed(), again.bibliography_changed, again.set_properties), ([], False, {}))


class WhatUsersDo(RefreshCase):
    def test_a_deleted_record_is_formatted_from_the_document_and_reported(self):
        d = self.document
        d.insert(0, [SMITH])
        d.insert(1, [DOE])
        d.insert(2, [SMITH, DOE])
        del self.service.records["smith1990-6b53fa"]
        plan = self.refresh(self.preferences(PARENTHESISED))
        self.assertEqual(d.texts(), ["(Smith, 1990)", "(Doe, 1998)", "(Smith, 1990; Doe, 1998)"])
        self.assertEqual(plan.report, ["Not in %s any more, formatted from the fields the document keeps "
                                       "(cited 2 times): Smith JM(1990) : Heart failure" % self.bib])

    def test_a_record_corrected_in_its_key_is_found_again_and_cited_under_its_new_key(self):
        d = self.document
        d.bibliography = []
        d.insert(0, [SMITH])
        d.insert(1, [DOE, SMITH], "p. 5")
        self.refresh(self.preferences(BRACKETS))
        corrected = "smith1991-6b53fa"
        self.service.records[corrected] = dict(RECORDS["smith1990-6b53fa"], Year="1991")
        del self.service.records["smith1990-6b53fa"]
        self.service.corrected = {"smith1990-6b53fa": corrected}
        plan = self.refresh(self.preferences(BRACKETS))
        self.assertEqual(plan.report, ["Found again in %s, corrected since it was cited: Smith JM(1991) : Heart "
                                       "failure" % self.bib])
        self.assertEqual(d.texts(), ["[1]", "[1, 2, p. 5]"])
        self.assertEqual([o.mark.keys for o in d.citations], [[corrected], ["doe1998-8d428d", corrected]])
        self.assertEqual(d.entries()[0], "1. Smith JM Heart failure")
        [read] = storage.read_citations([d.citations[0].mark], d.properties)
        self.assertEqual(read.citation.references[0].fields["Year"], "1991")
        self.assertFalse([name for name in d.properties if "SMITH1990" in name.upper()])
        # From now on it is found by its key, and there is nothing more to say.
        plan = self.refresh(self.preferences(BRACKETS))
        self.assertEqual((plan.report, plan.changed()), ([], []))

    def test_a_corrected_record_updates_what_the_document_keeps(self):
        d = self.document
        d.insert(0, [SMITH])
        self.refresh(self.preferences(PARENTHESISED))
        self.service.records["smith1990-6b53fa"] = dict(RECORDS["smith1990-6b53fa"], Journal="Corrected J")
        plan = self.refresh(self.preferences(PARENTHESISED))
        self.assertEqual(list(plan.set_properties), [storage.reference_base("smith1990-6b53fa") + "_0"])
        [read] = storage.read_citations([d.citations[0].mark], d.properties)
        self.assertEqual(read.citation.references[0].fields["Journal"], "Corrected J")
        self.assertNotIn("Abstract", read.citation.references[0].fields)

    def test_only_the_bookmarks_left_as_in_an_rtf_file_or_a_paste_from_another_document(self):
        d = self.document
        d.insert(0, [SMITH, DOE], "p. 5")
        d.insert(1, [BROWN])
        self.refresh(self.preferences(PARENTHESISED))
        d.properties.clear()
        del self.service.records["brown2001-111111"]
        plan = self.refresh(self.preferences(PARENTHESISED))
        # What the reference file still has comes back from it; the locator was in the properties only.
        self.assertEqual(d.texts(), ["(Smith, 1990; Doe, 1998)", "(Brown, 2001)"])
        self.assertEqual(plan.report, ["Nothing to format brown2001-111111 from (cited once): no reference file "
                                       "has it and the document keeps none of its fields; its citations were "
                                       "left as they are."])
        [smith, _] = storage.read_citations([c.mark for c in d.citations], d.properties)
        self.assertEqual(smith.citation.references[0].fields["Title"], "Heart failure")
        # Without a reference file nothing is asked for what the document has no fields of.
        d.properties.clear()
        self.refresh(self.preferences(BRACKETS, bib=False))
        self.assertEqual(self.service.requests[-1]["references"], [])
        self.assertEqual(d.texts(), ["[1, 2]", "[3]"])

    def test_a_pasted_copy_becomes_a_citation_of_its_own(self):
        d = self.document
        d.insert(0, [SMITH], "p. 5")
        self.refresh(self.preferences(BRACKETS))
        d.paste_copy(0, 1)
        d.paste_copy(0, 2, " Copy 2")
        ids = iter(["COPY01", "COPY02"])
        plan = refresh.plan_refresh(d.state(), self.preferences(BRACKETS), self.service,
                                    new_id=lambda taken: next(ids))
        d.apply(plan)
        self.assertEqual([c.mark.citation_id for c in d.citations], [d.citations[0].mark.citation_id,
                                                                      "COPY01", "COPY02"])
        self.assertEqual(d.renamed, 2)
        self.assertEqual(d.texts(), ["[1, p. 5]"] * 3)
        read = storage.read_citations([c.mark for c in d.citations], d.properties)
        self.assertEqual([r.citation.locator for r in read], ["p. 5"] * 3)
        # The original can go; the copies keep what they cite.
        del d.citations[0]
        self.refresh(self.preferences(BRACKETS))
        self.assertEqual(d.texts(), ["[1, p. 5]"] * 2)

    def test_what_is_no_longer_cited_leaves_the_document(self):
        d = self.document
        d.insert(0, [SMITH])
        d.insert(1, [DOE])
        d.properties["Client"] = "the user's own"
        self.refresh(self.preferences())
        del d.citations[1]
        plan = self.refresh(self.preferences())
        self.assertTrue(plan.remove_properties)
        self.assertFalse([name for name in d.properties if "DOE" in name.upper()])
        self.assertEqual(d.properties["Client"], "the user's own")

    def test_no_formatter_changes_nothing(self):
        d = self.document
        d.insert(0, [SMITH])
        before = d.state()
        self.service.fail = "folian-cli was not found"
        with self.assertRaises(ServiceError):
            refresh.plan_refresh(d.state(), self.preferences(), self.service)
        self.assertEqual(d.state(), before)

    def test_a_missing_reference_file_is_said_and_the_document_formats_from_its_fields(self):
        d = self.document
        d.insert(0, [SMITH])
        preferences = Preferences(bib=self.bib + ".gone", in_text=BRACKETS)
        plan = self.refresh(preferences)
        self.assertNotIn("bib", self.service.requests[-1])
        self.assertEqual(plan.report, ["The reference file %s.gone was not found: citations are formatted "
                                       "from the fields the document keeps." % self.bib])
        self.assertEqual(d.texts(), ["[1]"])


if __name__ == "__main__":
    unittest.main()
