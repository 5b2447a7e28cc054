import unittest

from folianex_writer import numbering
from folianex_writer.model import BRACKETS, NARRATIVE, PARENTHESISED, SUPERSCRIPT


class Numbers(unittest.TestCase):
    def test_first_appearance_in_reading_order_and_a_second_citation_keeps_its_number(self):
        citations = [["c"], ["a", "c"], ["b"], ["a"], ["d", "b", "e"]]
        self.assertEqual(numbering.number_references(citations), {"c": 1, "a": 2, "b": 3, "d": 4, "e": 5})

    def test_ranges(self):
        cases = [
            ([1, 2, 3, 5], "1-3, 5"),
            ([5, 3, 1, 2], "1-3, 5"),
            ([1, 2], "1, 2"),
            ([2, 2, 2], "2"),
            ([7], "7"),
            ([1, 2, 3, 4, 6, 7, 9, 10, 11], "1-4, 6, 7, 9-11"),
            ([1, 3, 5], "1, 3, 5"),
            ([], ""),
        ]
        for numbers, want in cases:
            self.assertEqual(numbering.compressed(numbers), want, numbers)

    def test_numbered_texts(self):
        cases = [
            ([1, 2, 3, 5], "", BRACKETS, "[1-3, 5]"),
            ([3], "p. 5", BRACKETS, "[3, p. 5]"),
            ([1, 2, 3, 5], "", SUPERSCRIPT, "1-3,5"),
            ([3], "p. 5", SUPERSCRIPT, "3, p. 5"),
        ]
        for numbers, locator, form, want in cases:
            self.assertEqual(numbering.numbered_text(numbers, locator, form), want)
        with self.assertRaises(ValueError):
            numbering.numbered_text([1], "", PARENTHESISED)


class AuthorYear(unittest.TestCase):
    def test_texts_from_the_styles_in_text_forms(self):
        cases = [
            (["(Smith, 1987) "], "", PARENTHESISED, "(Smith, 1987)"),
            (["(Smith, 1987) ", "(Smith and Jones, 1990) "], "", PARENTHESISED, "(Smith, 1987; Smith and Jones, 1990)"),
            (["(Smith, 1987) ", "(Doe et al., 1990) "], "p. 5", PARENTHESISED, "(Smith, 1987; Doe et al., 1990, p. 5)"),
            # A pattern's own blanks and commas are its text.
            (["(Smith , 1987) "], "", PARENTHESISED, "(Smith , 1987)"),
            (["Smith (1987)"], "", NARRATIVE, "Smith (1987)"),
            (["Smith (1987)", "Doe et al. (1990)"], "p. 5", NARRATIVE, "Smith (1987); Doe et al. (1990, p. 5)"),
            (["Smith  ()"], "ch. 2", NARRATIVE, "Smith  (, ch. 2)"),
        ]
        for parts, locator, form, want in cases:
            self.assertEqual(numbering.author_year_text(parts, locator, form), want)
        for parts, form in (([], PARENTHESISED), (["[1]"], BRACKETS)):
            with self.assertRaises(ValueError):
                numbering.author_year_text(parts, "", form)


if __name__ == "__main__":
    unittest.main()
