import unittest

from folianex_writer.interchange import spans


class Spans(unittest.TestCase):
    def test_texts_of_a_selection(self):
        cases = [
            ("$a.Smith J/t.Heart/y.1990/", ["$a.Smith J/t.Heart/y.1990/"]),
            # Paragraphs and line breaks part texts; blanks before and after are not theirs.
            ("  $a.A/t.B/  \n$a.C/\r\n\u2029$a.D/", ["$a.A/t.B/", "$a.C/", "$a.D/"]),
            # Two on one line, the second after the first one's last "/".
            ("$a.A/t.B/ $a.C/y.2001/", ["$a.A/t.B/", "$a.C/y.2001/"]),
            # A "$" inside a value is the value's.
            ("$a.A/t.Costs in $ and €/", ["$a.A/t.Costs in $ and €/"]),
            ("a note\nPrice 5 $/", []),
            ("", []),
        ]
        for text, texts in cases:
            with self.subTest(text=text):
                self.assertEqual([text[start:end] for start, end in spans(text)], texts)


if __name__ == "__main__":
    unittest.main()
