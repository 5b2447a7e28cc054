import json
import unittest

from folianex_writer import storage
from folianex_writer.model import BRACKETS, Citation, Preferences, Reference

SMITH = "smith1990-6b53fa"
DOE = "doe1998-8d428d"
LONG = "strassenbe2022-8703ad"  # the longest a key can be: 21 characters


class BookmarkNames(unittest.TestCase):
    def test_names_fit_word_formats_and_come_back(self):
        for citation_id, keys in [("4K2Q9Z", [SMITH]), ("000000", [LONG] * 36), ("ZZZZZZ", [DOE, SMITH, LONG])]:
            names = storage.bookmark_names(citation_id, keys)
            self.assertEqual(len(set(names)), len(keys))
            for index, name in enumerate(names):
                # Word keeps 40 characters, of letters, digits and "_"; a pasted copy adds " Copy 12".
                self.assertLessEqual(len(name + " Copy 12"), 40)
                self.assertRegex(name, r"^[A-Za-z][A-Za-z0-9_]*$")
                self.assertEqual(storage.parse_bookmark(name),
                                 storage.BookmarkName(citation_id, index, keys[index], ""))

    def test_what_a_name_says(self):
        cases = [
            ("FNX4K2Q9Z0_smith1990_6b53fa", ("4K2Q9Z", 0, SMITH, "")),
            ("FNX4K2Q9Z0_smith1990_6b53fa Copy 1", ("4K2Q9Z", 0, SMITH, " Copy 1")),
            ("FNX4K2Q9Z0_smith1990_6b53fa_Copy_1", ("4K2Q9Z", 0, SMITH, "_Copy_1")),
            ("fnx4k2q9zb_SMITH1990_6B53FA", ("4K2Q9Z", 11, SMITH, "")),
            ("FNX4K2Q9Z0_smith1990_6b53fa Copy 123456", ("4K2Q9Z", 0, SMITH, " Copy 123456")),
            ("FNX4K2Q9Z0_strassenbe2022_8703ad Cop", ("4K2Q9Z", 0, LONG, " Cop")),  # cut at 40
            ("FNX4K2Q9Z0_smith1990", None),
            ("FNX4K2Q9_smith1990_6b53fa", None),
            ("Bookmark1", None),
            ("_Toc123456", None),
            ("FNXD_0", None),
        ]
        for name, want in cases:
            with self.subTest(name):
                parsed = storage.parse_bookmark(name)
                self.assertEqual(parsed and (parsed.citation_id, parsed.index, parsed.key, parsed.suffix), want)

    def test_marks_group_a_citation_and_each_copy(self):
        names = (storage.bookmark_names("BBBBBB", [DOE]) + ["Intro"]
                 + list(reversed(storage.bookmark_names("AAAAAA", [SMITH, DOE, LONG])))
                 + [name + " Copy 1" for name in storage.bookmark_names("AAAAAA", [SMITH, DOE, LONG])]
                 + [storage.bookmark_names("BBBBBB", [DOE])[0] + " Copy 2"])
        marks = storage.group_marks(names)
        self.assertEqual([(m.citation_id, m.suffix, m.keys, m.is_copy) for m in marks], [
            ("BBBBBB", "", [DOE], False),
            ("AAAAAA", "", [SMITH, DOE, LONG], False),
            ("AAAAAA", " Copy 1", [SMITH, DOE, LONG], True),
            ("BBBBBB", " Copy 2", [DOE], True),
        ])
        self.assertEqual(marks[1].names, storage.bookmark_names("AAAAAA", [SMITH, DOE, LONG]))

    def test_refused(self):
        for keys in ([], [SMITH] * 37, ["smith1990"]):
            with self.subTest(keys=keys[:2]), self.assertRaises(storage.StorageError):
                storage.bookmark_names("AAAAAA", keys)

    def test_new_ids_avoid_taken_ones(self):
        picks = iter("AAAAAA" + "AAAAAB")
        self.assertEqual(storage.new_id(["aaaaaa"], choice=lambda _: next(picks)), "AAAAAB")


class Chunks(unittest.TestCase):
    def test_values_of_any_length_come_back_in_255_character_pieces(self):
        for length in (0, 1, 252, 253, 254, 255, 256, 508, 509, 510, 1000, 2540, 2541, 30000):
            with self.subTest(length=length):
                text = "".join(chr(ord("a") + n % 26) for n in range(length))
                chunks = storage.chunked("FNXRx", text)
                self.assertTrue(all(len(value) <= 255 for value in chunks.values()))
                # As few chunks as the header allows.
                self.assertEqual(len(chunks), max(1, -(-(length + len("%d;" % len(chunks))) // 255)))
                self.assertEqual(storage.Properties(chunks).unchunked("FNXRx"), text)

    def test_a_lost_or_damaged_chunk_is_noticed_and_a_stale_one_ignored(self):
        chunks = storage.chunked("FNXC1", "x" * 600)
        self.assertEqual(len(chunks), 3)
        lost = dict(chunks)
        del lost["FNXC1_1"]
        self.assertIsNone(storage.Properties(lost).unchunked("FNXC1"))
        stale = dict(storage.chunked("FNXC1", "short"), FNXC1_1="left from a longer value")
        self.assertEqual(storage.Properties(stale).unchunked("FNXC1"), "short")
        for first in ("no header", "x;abc", "0;abc", ";abc"):
            self.assertIsNone(storage.Properties({"FNXC1_0": first}).unchunked("FNXC1"), first)
        # Word formats may come back with names in another case.
        folded = {name.lower(): value for name, value in chunks.items()}
        self.assertEqual(storage.Properties(folded).unchunked("FNXC1"), "x" * 600)


def stored(citations, references, preferences=None):
    properties = {}
    for citation in citations:
        properties.update(storage.citation_properties(citation))
    for reference in references:
        properties.update(storage.reference_properties(reference))
    if preferences:
        properties.update(storage.preferences_properties(preferences))
    return properties


class Payloads(unittest.TestCase):
    smith = Reference(SMITH, {"Authors": "Smith JM, Jones AB", "Title": "Heart “failure”", "Year": "1990",
                              "Abstract": "not kept", "Volume": ""})
    doe = Reference(DOE, {"Authors": "Doe J", "Title": "Sleep and memory.", "Year": "1998"})

    def test_a_citation_comes_back_whole_from_its_properties(self):
        citation = Citation("AAAAAA", [self.smith, self.doe], "p. 5–7")
        properties = stored([citation], [self.smith, self.doe])
        self.assertTrue(all(value.isascii() and len(value) <= 255 for value in properties.values()))
        marks = storage.group_marks(storage.bookmark_names("AAAAAA", [SMITH, DOE]))
        [read] = storage.read_citations(marks, properties)
        self.assertEqual(read.citation, citation)
        self.assertEqual(read.citation.references[0].fields,
                         {"Authors": "Smith JM, Jones AB", "Title": "Heart “failure”", "Year": "1990"})
        self.assertTrue(read.has_payload)
        self.assertEqual(read.unfielded, [])

    def test_what_is_left_without_properties_or_with_damaged_ones(self):
        marks = storage.group_marks(storage.bookmark_names("AAAAAA", [SMITH, DOE]))
        full = stored([Citation("AAAAAA", [self.smith], "p. 5")], [self.smith])
        cases = [
            # An .rtf file keeps the bookmarks alone: the keys, without fields or locator.
            ({}, [SMITH, DOE], "", False, [SMITH, DOE]),
            # A damaged citation payload: the names say what is cited.
            (dict(full, FNXCAAAAAA_0="1;{not json"), [SMITH, DOE], "", False, [DOE]),
            (dict(full, FNXCAAAAAA_0='1;{"r":["not a key"]}'), [SMITH, DOE], "", False, [DOE]),
            # The payload outranks the names.
            (full, [SMITH], "p. 5", True, []),
            (dict(full, **{storage.reference_base(SMITH) + "_0": '1;{"Authors":3}'}), [SMITH], "p. 5", True,
             [SMITH]),
        ]
        for properties, keys, locator, has_payload, unfielded in cases:
            with self.subTest(properties=properties):
                [read] = storage.read_citations(marks, properties)
                self.assertEqual((list(read.citation.keys()), read.citation.locator, read.has_payload,
                                  read.unfielded), (keys, locator, has_payload, unfielded))

    def test_a_copy_reads_as_the_citation_it_was_copied_from(self):
        names = storage.bookmark_names("AAAAAA", [SMITH])
        marks = storage.group_marks(names + [name + " Copy 1" for name in names])
        read = storage.read_citations(marks, stored([Citation("AAAAAA", [self.smith], "p. 5")], [self.smith]))
        self.assertEqual([r.citation for r in read], [Citation("AAAAAA", [self.smith], "p. 5")] * 2)
        self.assertEqual([r.mark.is_copy for r in read], [False, True])

    def test_preferences(self):
        preferences = Preferences("/home/u/réfs.bib", "/home/u/" + "d" * 300 + "/revirir.st1", "Numbered", BRACKETS)
        self.assertEqual(storage.read_preferences(storage.preferences_properties(preferences)), preferences)
        self.assertEqual(storage.read_preferences(storage.preferences_properties(Preferences())), Preferences())
        self.assertIsNone(storage.read_preferences({}))
        odd = storage.chunked("FNXD", json.dumps({"bib": 3, "in": "sideways"}))
        self.assertEqual(storage.read_preferences(odd), Preferences())


class Changes(unittest.TestCase):
    def test_only_what_differs_is_written_and_only_the_extensions_own_removed(self):
        current = {"FNXC1_0": "1;a", "fnxc2_0": "1;b", "FNXR_old_0": "1;c", "Client": "theirs", "fnx": "x"}
        wanted = {"FNXC1_0": "1;a", "FNXC2_0": "1;B", "FNXC3_0": "1;new"}
        to_set, to_remove = storage.property_changes(current, wanted)
        self.assertEqual(to_set, {"fnxc2_0": "1;B", "FNXC3_0": "1;new"})
        self.assertEqual(to_remove, ["FNXR_old_0", "fnx"])
        self.assertEqual(storage.property_changes(wanted, wanted), ({}, []))


if __name__ == "__main__":
    unittest.main()
