"""Where formatting and searching are done: the one interface the document logic asks.

The running program answers when there is one (its server's requests, DdeService), folian-cli
otherwise (CliService); choose_service picks. Only the running program can say which reference its
window shows and store a new one.
"""

import json
import os
import shutil
import subprocess
from typing import List, Optional, Protocol, Sequence, Tuple

from . import ddeclient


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

    def search(self, bib: str, query: str, limit: int) -> Tuple[int, List[Tuple[int, str]]]:
        """How many records of `bib` match `query`, and the first `limit` of them as find_lines
        gives them."""

    def shown(self) -> dict:
        """The reference the running program's window shows: {"file", "number", "changed", "key",
        "fields"} (README, "Serving other programs"). ServiceError when it does not run."""

    def store(self, text: str) -> dict:
        """Hands the running program one interchange text as its server takes a poke: it is stored
        as a new reference; answers that record as shown() does."""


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

    def search(self, bib: str, query: str, limit: int) -> Tuple[int, List[Tuple[int, str]]]:
        hits = self.find_lines(bib, query)
        return len(hits), hits[:limit]

    def shown(self) -> dict:
        raise ServiceError(NOT_RUNNING)

    def store(self, text: str) -> dict:
        raise ServiceError(NOT_RUNNING)


NOT_RUNNING = ("This command asks Folianex's window, which is not running: start Folianex and try again; "
               "the document was not changed.")

# Why a poke was refused, by its acknowledgement's status (README's table).
POKE_REFUSALS = {
    0x0001: "the text sets no field",
    0x0002: "the reference file open in Folianex is full",
    0x0003: "Folianex could not write the reference",
    0x0004: "the reference file open in Folianex is read-only",
    0x0005: "no reference file is open in Folianex and tempfile.bib is a file it holds open",
    0x0006: "Folianex shows an item with changes not saved yet; save it there, or move off it",
    0x4000: "Folianex is ending with an error",
}


class DdeService:
    """The running program's server, over one conversation kept while the service lives."""

    def __init__(self, connect=ddeclient.Connection, timeout: float = 60.0):
        self._connect = connect
        self.timeout = timeout
        self.connection = None

    def open(self) -> "DdeService":
        """Starts the conversation; ddeclient.NoServer when no program serves."""
        if self.connection is None:
            self.connection = self._connect(timeout=self.timeout)
        return self

    def close(self):
        if self.connection is not None:
            self.connection.close()
            self.connection = None

    def _with_connection(self, ask, again=True):
        # A conversation left idle is let go by the server: one more try on a new one, for questions
        # only; a poke tried again could store its reference twice.
        for attempt in ((1, 2) if again else (2,)):
            try:
                self.open()
                return ask(self.connection)
            except ddeclient.Refused as refused:
                raise ServiceError("Folianex: %s" % (refused.reason or "refused (status %04X)" % refused.status)) \
                    from None
            except (ddeclient.ServerError, OSError) as error:
                self.close()
                if attempt == 2:
                    raise ServiceError("Folianex did not answer (%s); the document was not changed." % error) \
                        from None
            except ddeclient.NoServer as error:
                raise ServiceError("%s; the document was not changed." % error) from None

    def _ask(self, item: str, terms=None):
        return self._with_connection(lambda connection: connection.request_json(item, terms))

    def format(self, request: dict) -> dict:
        return self._ask("Format", request)

    def search(self, bib: str, query: str, limit: int) -> Tuple[int, List[Tuple[int, str]]]:
        answer = self._ask("Find", {"query": query, "limit": limit, "bib": bib})
        return answer["count"], [(hit["number"], hit["listLine"]) for hit in answer["hits"]]

    def find_lines(self, bib: str, query: str) -> List[Tuple[int, str]]:
        return self.search(bib, query, 1 << 30)[1]

    def show(self, bib: str, record: str) -> dict:
        answer = self._ask("Record", {"record": record, "bib": bib})
        return dict(answer["fields"], key=answer["key"], number=answer["number"])

    def shown(self) -> dict:
        return self._ask("Record")

    def store(self, text: str) -> dict:
        def poke(connection):
            status, said, answer = connection.poke(text.encode("cp1252", "replace"), then_request="Record")
            if not status & ddeclient.ACKNOWLEDGED:
                reason = said.get(ddeclient.REASON, b"").decode("utf-8", "replace")
                why = POKE_REFUSALS.get(status, "refused with status %04X" % status)
                shown = text if len(text) <= 60 else text[:57] + "..."
                raise ServiceError("Folianex did not store \"%s\": %s%s." % (shown, why,
                                                                            " (%s)" % reason if reason else ""))
            return json.loads(answer.decode("utf-8"))
        return self._with_connection(poke, again=False)


def choose_service(cwd: Optional[str] = None, connect=ddeclient.Connection):
    """The running program when one serves this user, else folian-cli (run in `cwd`)."""
    try:
        return DdeService(connect).open()
    except ddeclient.NoServer:
        return CliService(cwd=cwd)
