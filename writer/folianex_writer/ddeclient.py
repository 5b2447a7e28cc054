"""A client of the running program's server, in plain Python: the wire of README's "Serving other
programs" over the per-user Unix socket. Lines of space-separated tokens ending in LF, at most 4096
bytes; names and data percent-encoded, "-" for none; a line that would be longer travels in pieces
("... part n more", ..., "... part n end") whose parts join to the data's encoding.
"""

import os
import re
import socket
import stat
import urllib.parse
from typing import Dict, List, Optional, Tuple

MAX_LINE = 4096
MAX_DATA = 64 * 1024 * 1024  # the longest encoded answer pieces join to
CLIENT = 1  # this client's window on the wire
APPLICATION, TOPIC = "Folian", "Folianex"
JSON_FORMAT = "JSON"
REASON = "Reason"
TEXT_FORMAT = "CF_TEXT"
RTF_FORMAT = "Rich Text Format"
ACKNOWLEDGED = 0x8000

_ESCAPED = re.compile(rb"[^\x21-\x24\x26-\x7e]")


class NoServer(Exception):
    """No instance of Folianex serves this user: nothing to ask."""


class ServerError(Exception):
    """The server did not answer as the wire says, or took too long."""


class Refused(Exception):
    """The server refused a request: its status and the reason it gave."""

    def __init__(self, status: int, reason: str):
        super().__init__(reason or "refused with status %04X" % status)
        self.status = status
        self.reason = reason


def encode(data: bytes) -> str:
    if not data:
        return "-"
    if data == b"-":
        return "%2D"
    return _ESCAPED.sub(lambda m: b"%%%02X" % m.group()[0], data).decode("ascii")


def decode(text: str) -> bytes:
    if text == "-":
        return b""
    return urllib.parse.unquote_to_bytes(text)


def framed_lines(head: str, data: bytes) -> List[str]:
    """The line "head data", or its pieces when it would be longer than a line holds."""
    encoded = encode(data)
    if len(head) + 1 + len(encoded) <= MAX_LINE:
        return ["%s %s" % (head, encoded)]
    room = MAX_LINE - len(head) - 1 - 1 - 20 - 5
    lines = []
    for number, at in enumerate(range(0, len(encoded), room)):
        last = at + room >= len(encoded)
        lines.append("%s %s %d %s" % (head, encoded[at:at + room], number, "end" if last else "more"))
    return lines


def socket_path(environ=None) -> Optional[str]:
    """$XDG_RUNTIME_DIR/folianex/dde.socket (default /tmp/folianex-UID/...), or None when that folder
    is not this user's alone: a socket there could be anybody's."""
    environ = os.environ if environ is None else environ
    base = environ.get("XDG_RUNTIME_DIR", "")
    if not os.path.isabs(base):
        base = "/tmp/folianex-%d" % os.getuid()
    folder = os.path.join(base, "folianex")
    try:
        info = os.lstat(folder)
    except OSError:
        return None
    if not stat.S_ISDIR(info.st_mode) or info.st_uid != os.getuid() or info.st_mode & 0o077:
        return None
    return os.path.join(folder, "dde.socket")


class Connection:
    """One conversation with the server window that answers the initiate."""

    def __init__(self, path: Optional[str] = None, timeout: float = 30.0, connect_timeout: float = 2.0):
        path = path or socket_path()
        if not path or not os.path.exists(path):
            raise NoServer("Folianex is not running")
        self.timeout = timeout
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(connect_timeout)
        folder = None
        try:
            if len(path.encode()) >= 108:
                # A socket address holds 107 bytes: reach a long path through its folder.
                folder = os.open(os.path.dirname(path), os.O_RDONLY | os.O_DIRECTORY)
                self.sock.connect("/proc/self/fd/%d/%s" % (folder, os.path.basename(path)))
            else:
                self.sock.connect(path)
        except OSError as error:
            self.sock.close()
            raise NoServer("Folianex is not running (%s)" % error) from None
        finally:
            if folder is not None:
                os.close(folder)
        self.sock.settimeout(timeout)
        self.buffer = b""
        self.server = 0
        try:
            self._send("INITIATE %d %s %s" % (CLIENT, APPLICATION, TOPIC))
            while True:
                words = self._line().split(" ")
                if words[:2] == ["ENDINITIATE", str(CLIENT)]:
                    break
                if len(words) == 5 and words[:2] == ["ACK", str(CLIENT)] and not self.server:
                    self.server = int(words[2])
        except (OSError, ValueError, ServerError) as error:
            self.close()
            raise NoServer("Folianex did not answer (%s)" % error) from None
        if not self.server:
            self.close()
            raise NoServer("no window of Folianex answered")

    def close(self):
        if self.sock is None:
            return
        try:
            if self.server:
                self._send("TERMINATE %d %d" % (self.server, CLIENT))
        except OSError:
            pass
        self.sock.close()
        self.sock = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _send(self, *lines: str):
        self.sock.sendall("".join(line + "\n" for line in lines).encode("ascii"))

    def _line(self) -> str:
        """The next line; a line longer than a line may be is dropped whole, as the server drops one."""
        while True:
            end = self.buffer.find(b"\n")
            if end >= 0:
                line, self.buffer = self.buffer[:end], self.buffer[end + 1:]
                if len(line) > MAX_LINE:
                    continue
                return line.rstrip(b"\r").decode("ascii", "replace")
            try:
                chunk = self.sock.recv(1 << 20)
            except socket.timeout:
                raise ServerError("Folianex did not answer within %g s" % self.timeout) from None
            if not chunk:
                raise ServerError("Folianex closed the connection")
            self.buffer += chunk

    def _messages(self):
        """(verb, words, data) of each message from the server, pieces joined."""
        joining = None  # (head, parts, next number)
        while True:
            line = self._line()
            words = line.split(" ")
            if len(words) == 8 and words[0] in ("DATA", "REQUEST") and words[7] in ("more", "end") \
                    and words[6].isdigit():
                head, number = " ".join(words[:5]), int(words[6])
                if number == 0:
                    joining = (head, [words[5]], 1)
                elif joining and joining[0] == head and joining[2] == number:
                    joining = (head, joining[1] + [words[5]], number + 1)
                else:
                    joining = None
                    continue
                if sum(len(part) for part in joining[1]) > MAX_DATA:
                    joining = None
                    continue
                if words[7] == "more":
                    continue
                words = words[:5] + ["".join(joining[1])]
                joining = None
            else:
                joining = None
            if words[0] == "DATA" and len(words) == 6:
                yield "DATA", words, decode(words[5])
            elif words[0] == "ACK" and len(words) == 5:
                yield "ACK", words, b""

    def _ours(self, words) -> bool:
        return words[1] == str(CLIENT) and words[2] == str(self.server)

    def request(self, item: str, terms: bytes = b"", format_: str = JSON_FORMAT) -> bytes:
        """The answer's data; raises Refused with the server's reason."""
        head = "REQUEST %d %d %s %s" % (self.server, CLIENT, encode(item.encode()), encode(format_.encode()))
        self._send(*framed_lines(head, terms))
        return self._answer(format_)

    def _answer(self, format_: str) -> bytes:
        reason = ""
        for verb, words, data in self._messages():
            if not self._ours(words):
                continue
            if verb == "DATA" and decode(words[4]).decode("ascii", "replace") == format_:
                return data
            if verb == "DATA":
                reason = data.decode("utf-8", "replace")
            elif verb == "ACK":
                raise Refused(int(words[3], 16), reason)
        raise ServerError("the connection ended")  # not reached: _line raises first

    def request_json(self, item: str, terms=None):
        import json

        raw = b"" if terms is None else (terms if isinstance(terms, bytes) else
                                         json.dumps(terms, ensure_ascii=False).encode("utf-8"))
        try:
            return json.loads(self.request(item, raw).decode("utf-8"))
        except ValueError:
            raise ServerError("Folianex answered %s with data that is not JSON" % item) from None

    def poke(self, text: bytes, then_request: Optional[str] = None) -> Tuple[int, Dict[str, bytes], Optional[bytes]]:
        """Pokes the interchange text (Windows-1252) as data: the acknowledgement's status, the data
        that came before it by format, and, when then_request names an item, the answer to that
        request sent right behind the poke (None when the poke was refused)."""
        lines = ["POKE %d %d Reference %s" % (self.server, CLIENT, encode(text))]
        if then_request:
            lines += framed_lines("REQUEST %d %d %s %s" % (self.server, CLIENT, encode(then_request.encode()),
                                                           JSON_FORMAT), b"")
        self._send(*lines)
        said: Dict[str, bytes] = {}
        status, answer = None, None
        # The poke's acknowledgement is posted, so the request's answer may come before it.
        for verb, words, data in self._messages():
            if not self._ours(words):
                continue
            if verb == "DATA" and then_request and decode(words[3]).decode("ascii", "replace").lower() == \
                    then_request.lower():
                answer = data
            elif verb == "DATA":
                said[decode(words[4]).decode("ascii", "replace")] = data
            else:
                status = int(words[3], 16)
                break
        if not then_request or not status & ACKNOWLEDGED:
            return status, said, None
        return status, said, answer if answer is not None else self._answer(JSON_FORMAT)
