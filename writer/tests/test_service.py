"""folian-cli behind the service interface: its failures said plainly, and a whole Refresh through
the real program when the build names it (FOLIANEX_CLI, FOLIAN_SEED)."""

import os
import stat
import subprocess
import tempfile
import unittest
from unittest import mock

from folianex_writer import refresh
from folianex_writer.edit import listed_hits, references_from_records
from folianex_writer.model import BRACKETS, PARENTHESISED, Preferences
from folianex_writer.service import CliService, ServiceError, find_program

from .fakes import FakeDocument


class Scratch(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.dir = scratch.name

    def script(self, name, body):
        path = os.path.join(self.dir, name)
        with open(path, "w") as out:
            out.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, stat.S_IRWXU)
        return path


class Failures(Scratch):
    def test_a_missing_program_is_named_and_the_document_left_alone(self):
        gone = os.path.join(self.dir, "folian-cli")
        self.assertIsNone(find_program({"FOLIANEX_CLI": gone}))
        self.assertIsNone(find_program({"PATH": self.dir}))
        for service in (CliService(program=gone), CliService(program=None)):
            with self.subTest(program=service.program):
                old = os.environ.get("FOLIANEX_CLI")
                os.environ["FOLIANEX_CLI"] = gone
                try:
                    with self.assertRaises(ServiceError) as raised:
                        service.format({"references": []})
                finally:
                    if old is None:
                        del os.environ["FOLIANEX_CLI"]
                    else:
                        os.environ["FOLIANEX_CLI"] = old
                self.assertIn("folian-cli was not found", str(raised.exception))
                self.assertIn("the document was not changed", str(raised.exception))

    def test_the_programs_own_message_and_answers_that_are_not_json(self):
        cases = [
            ("echo 'a note' >&2; echo 'folian-cli: refs.bib: Permission denied' >&2; exit 1",
             "folian-cli: refs.bib: Permission denied"),
            ("exit 3", "ended with status 3"),
            ("echo 'half an answer {'", "is not JSON"),
        ]
        for body, message in cases:
            with self.subTest(body), self.assertRaises(ServiceError) as raised:
                CliService(program=self.script("cli", body)).format({})
            self.assertIn(message, str(raised.exception))

    def test_a_program_that_hangs_is_given_up(self):
        with self.assertRaises(ServiceError) as raised:
            CliService(program=self.script("cli", "exec sleep 30"), timeout=0.5).format({})
        self.assertIn("did not answer within 0.5 s", str(raised.exception))


@unittest.skipUnless(os.environ.get("FOLIANEX_CLI") and os.environ.get("FOLIAN_SEED"),
                     "FOLIANEX_CLI and FOLIAN_SEED name the programs under test")
class ThroughTheProgram(Scratch):
    def setUp(self):
        super().setUp()
        # The programs get a home of their own.
        private = {name: os.path.join(self.dir, name.lower()) for name in
                   ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR")}
        for path in private.values():
            os.makedirs(path, mode=0o700)
        patcher = mock.patch.dict(os.environ, private)
        patcher.start()
        self.addCleanup(patcher.stop)
        subprocess.run([os.environ["FOLIAN_SEED"], self.dir], check=True, capture_output=True)
        self.bib = os.path.join(self.dir, "refs.bib")
        lit = ("AU-Smith JM, Jones AB\nTI-Heart failure\nYR-1990\nJO-J Physiol\n.\n"
               "AU-Doe J\nTI-Sleep and memory\nYR-1998\nJO-J Sleep Res\n.\n")
        subprocess.run([os.environ["FOLIANEX_CLI"], "import", "generic", "-", self.bib], input=lit, text=True,
                       check=True, capture_output=True)
        self.service = CliService(cwd=self.dir)

    def test_find_gives_what_insert_cites(self):
        [hit] = self.service.find(self.bib, "sleep")
        self.assertEqual((hit["key"], hit["number"]), ("doe1998-8d428d", 2))
        self.assertEqual(self.service.find(self.bib, "-nothing"), [])
        self.assertEqual(self.service.find_lines(self.bib, "heart | sleep"),
                         [(1, "Smith JM(1990) : Heart failure"), (2, "Doe J(1998) : Sleep and memory")])
        self.assertEqual(self.service.show(self.bib, "doe1998-8d428d")["Title"], "Sleep and memory")

    def test_the_insert_dialog_lists_500_hits_of_a_full_file_and_counts_the_rest(self):
        full = os.path.join(self.dir, "full.bib")
        lit = "".join("AU-Writer W%d\nTI-%s study %d\nYR-1990\n.\n" % (n, "Heart" if n % 2 else "Lung", n)
                      for n in range(1, 32768))
        subprocess.run([os.environ["FOLIANEX_CLI"], "import", "generic", "-", full], input=lit, text=True,
                       check=True, capture_output=True)
        self.addCleanup(os.remove, full)
        numbers, lines = listed_hits(self.service, full, "heart")
        self.assertEqual(len(numbers), 500)
        self.assertEqual((numbers[0], lines[0]), (1, "Writer W1(1990) : Heart study 1"))
        self.assertEqual(lines[-1], "... and 15884 more: narrow the search")
        numbers, lines = listed_hits(self.service, full, "study 32767")
        self.assertEqual((numbers, lines), ([32767], ["Writer W32767(1990) : Heart study 32767"]))

    def test_a_document_numbered_then_author_year_then_its_record_deleted(self):
        document = FakeDocument()
        document.bibliography = []
        hits = self.service.find(self.bib, "heart | sleep")
        document.insert(0, [refresh_reference(hits[1])])
        document.insert(1, [refresh_reference(hits[0]), refresh_reference(hits[1])], "p. 5")
        styles = os.path.join(self.dir, "revirir.st1")
        numbered = Preferences(bib=self.bib, styles=styles, style="Numbered journal", in_text=BRACKETS)
        document.apply(refresh.plan_refresh(document.state(), numbered, self.service))
        self.assertEqual(document.texts(), ["[1]", "[1, 2, p. 5]"])
        self.assertEqual(document.entries(), ["1. Doe J. Sleep and memory. J Sleep Res 1998;:.",
                                              "2. Smith JM, Jones AB. Heart failure. J Physiol 1990;:."])
        author_year = Preferences(bib=self.bib, styles=styles, style="Author-year", in_text=PARENTHESISED)
        document.apply(refresh.plan_refresh(document.state(), author_year, self.service))
        self.assertEqual(document.texts(), ["(Doe, 1998)", "(Smith and Jones, 1990; Doe, 1998, p. 5)"])
        self.assertEqual([entry[:9] for entry in document.entries()], ["Doe, J. (", "Smith, J."])
        os.remove(self.bib)
        open(self.bib, "wb").close()
        plan = refresh.plan_refresh(document.state(), author_year, self.service)
        self.assertEqual(plan.changed(), [])
        self.assertEqual(len(plan.report), 2)


def refresh_reference(record):
    [reference] = references_from_records([record])
    return reference


if __name__ == "__main__":
    unittest.main()
