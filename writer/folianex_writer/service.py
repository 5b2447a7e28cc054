"""Where formatting and searching are done: the one interface the document logic asks.

Today folian-cli answers (format for many references at once, find for the Insert dialog); the
running program's server is to answer the same questions later, behind the same interface.
"""

import json
import os
import shutil
import subprocess
from typing import List, Optional, Protocol, Sequence, Tuple


class ServiceError(Exception):
    """Folianex could not answer; the message says why, for the user."""


class FolianexService(Protocol):
    def format(self, request: dict) -> dict:
        """The answer of `folian-cli format` to `request` (README, "Formatting many references")."""

    def find(self, bib: str, query: str) -> List[dict]:
        """The records of `bib` that match `query`, as `folian-cli find --json` gives them."""

    def find_lines(self, bib: str, query: str) -> List[Tuple[int, str]]:
        """The hits of `query` as the Insert dialog lists them: record number and FolianView line,
        in file order."""

    def show(self, bib: str, record: str) -> dict:
        """Record `record` (a number or a key) of `bib`, as `folian-cli show --json` gives it."""


MISSING_PROGRAM = ("folian-cli was not found (looked for %s). Install Folianex, or set FOLIANEX_CLI "
                   "to the program; the document was not changed.")


def find_program(environ=None) -> Optional[str]:
    """folian-cli: FOLIANEX_CLI when set, else the one on PATH."""
    environ = os.environ if environ is None else environ
    named = environ.get("FOLIANEX_CLI")
    if named:
        return named if os.path.isfile(named) and os.access(named, os.X_OK) else None
    return shutil.which("folian-cli", path=environ.get("PATH"))


class CliService:
    """folian-cli in a child process, one process per question."""

    def __init__(self, program: Optional[str] = None, cwd: Optional[str] = None, timeout: float = 60.0):
        self.program = program
        self.cwd = cwd
        self.timeout = timeout

    def _program(self) -> str:
        program = self.program or find_program()
        if not program:
            raise ServiceError(MISSING_PROGRAM % (os.environ.get("FOLIANEX_CLI") or "folian-cli on PATH"))
        return program

    def _run(self, arguments: Sequence[str], stdin: Optional[str] = None) -> str:
        program = self._program()
        try:
            done = subprocess.run([program, *arguments], input=stdin, capture_output=True, text=True,
                                  encoding="utf-8", cwd=self.cwd, timeout=self.timeout)
        except FileNotFoundError:
            raise ServiceError(MISSING_PROGRAM % program) from None
        except PermissionError as error:
            raise ServiceError("%s cannot be run: %s; the document was not changed." % (program, error)) from None
        except subprocess.TimeoutExpired:
            raise ServiceError("%s did not answer within %g s; the document was not changed."
                               % (program, self.timeout)) from None
        if done.returncode != 0:
            message = done.stderr.strip().splitlines()[-1] if done.stderr.strip() else \
                "%s ended with status %d" % (program, done.returncode)
            raise ServiceError(message)
        return done.stdout

    def format(self, request: dict) -> dict:
        answer = self._run(["format", "-"], json.dumps(request))
        try:
            return json.loads(answer)
        except ValueError:
            raise ServiceError("folian-cli format gave an answer that is not JSON") from None

    def _json(self, arguments: Sequence[str]):
        answer = self._run(arguments)
        try:
            return json.loads(answer)
        except ValueError:
            raise ServiceError("folian-cli %s gave an answer that is not JSON" % arguments[0]) from None

    def find(self, bib: str, query: str) -> List[dict]:
        return self._json(["find", "--json", "--", bib, query])

    def find_lines(self, bib: str, query: str) -> List[Tuple[int, str]]:
        # The plain lines: a query that matches most of a large file must not cost its abstracts.
        hits = []
        for line in self._run(["find", "--", bib, query]).splitlines():
            number, _, text = line.partition("\t")
            if number.isdigit():
                hits.append((int(number), text))
        return hits

    def show(self, bib: str, record: str) -> dict:
        return self._json(["show", "--json", "--", bib, record])
