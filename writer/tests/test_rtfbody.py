import unittest

from folianex_writer.rtfbody import Run, plain, runs


class RtfBody(unittest.TestCase):
    def test_runs_of_the_formatters_codes(self):
        cases = [
            ("Doe J. Sleep.", [Run("Doe J. Sleep.")]),
            ("Doe J. \\i Sleep\\plain  7, 1-10.", [Run("Doe J. "), Run("Sleep", italic=True), Run(" 7, 1-10.")]),
            ("\\b \\i Both\\plain x", [Run("Both", bold=True, italic=True), Run("x")]),
            ("\\ul U\\ul0 \\b B\\b0 end", [Run("U", underline=True), Run("B", bold=True), Run("end")]),
            ("\\i a\\i b", [Run("ab", italic=True)]),
            ("M\\'fcller \\'93q\\'94 \\'81", [Run("Müller “q” \x81")]),
            ("a\\\\b\\{c\\}", [Run("a\\b{c}")]),
            ("Line one\\par Line two", [Run("Line one\nLine two")]),
            ("x\\unknown42 y{z}", [Run("xyz")]),
            ("cut \\'f", [Run("cut ")]),
            ("", []),
        ]
        for body, want in cases:
            with self.subTest(body):
                got = runs(body)
                self.assertEqual(got, want)
                self.assertEqual(plain(got), "".join(run.text for run in want))


if __name__ == "__main__":
    unittest.main()
