"""The extension's client of the running program's server, against a stand-in server that speaks the
wire (README's protocol table) on a socket of its own; the real program answers it in the end-to-end
test dde_requests."""

import json
import os
import socket
import tempfile
import threading
import unittest

from folianex_writer import ddeclient
from folianex_writer.service import CliService, DdeService, ServiceError, choose_service


class StandInServer:
    """Listens on a private folder's socket; `answer(words, joined_terms)` gives the lines to send for
    each REQUEST or POKE (pieces joined as the real server joins them). Counts the pokes."""

    def __init__(self, answer):
        self.scratch = tempfile.TemporaryDirectory()
        folder = os.path.join(self.scratch.name, "folianex")
        os.mkdir(folder, 0o700)
        self.path = os.path.join(folder, "dde.socket")
        self.listener = socket.socket(socket.AF_UNIX)
        self.listener.bind(self.path)
        self.listener.listen(4)
        self.answer = answer
        self.pokes = 0
        self.connections = 0
        threading.Thread(target=self._serve, daemon=True).start()

    def close(self):
        self.listener.close()
        self.scratch.cleanup()

    def _serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.connections += 1
            threading.Thread(target=self._talk, args=(connection,), daemon=True).start()

    def _talk(self, connection):
        parts = []
        for raw in connection.makefile("rb"):
            words = raw.decode().rstrip("\n").split(" ")
            if words[0] == "INITIATE":
                out = ["ACK %s 7 %s %s" % (words[1], words[2], words[3]), "ENDINITIATE %s" % words[1]]
            elif words[0] == "REQUEST" and len(words) == 8:
                parts.append(words[5])
                if words[7] == "more":
                    continue
                out = self.answer(words[:5], ddeclient.decode("".join(parts)))
                parts = []
            elif words[0] in ("REQUEST", "POKE"):
                self.pokes += words[0] == "POKE"
                out = self.answer(words[:-1], ddeclient.decode(words[-1]))
            elif words[0] == "TERMINATE":
                out = ["TERMINATE %s 7" % words[2]]
            else:
                continue
            if out is None:  # the server goes away
                connection.close()
                return
            try:
                connection.sendall("".join(line + "\n" for line in out).encode())
            except OSError:  # the client has gone
                return


def data_lines(item, format_, data: bytes):
    return ddeclient.framed_lines("DATA 1 7 %s %s" % (item, ddeclient.encode(format_.encode())), data)


class Client(unittest.TestCase):
    def serve(self, answer):
        server = StandInServer(answer)
        self.addCleanup(server.close)
        return server

    def test_long_requests_and_answers_cross_in_pieces_and_refusals_say_why(self):
        big = {"hits": ["Writer W%d(1990) : A title with blanks and é" % n for n in range(2000)]}

        def answer(words, terms):
            if words[3] == "Format":  # the terms' length and their last reference back
                asked = json.loads(terms.decode())
                return data_lines("Format", "JSON", json.dumps({"n": len(asked["references"]),
                                                                "last": asked["references"][-1]}).encode())
            if words[3] == "Find":
                return data_lines("Find", "JSON", json.dumps(big).encode())
            return data_lines(words[3], "Reason", "no record 9 (the file holds 3 records)".encode()) + \
                ["ACK 1 7 0003 %s" % words[3]]

        server = self.serve(answer)
        with ddeclient.Connection(server.path) as connection:
            self.assertEqual(connection.server, 7)
            references = [{"Authors": "Writer W%d" % n, "Title": "Ça va"} for n in range(500)]
            self.assertEqual(connection.request_json("Format", {"references": references}),
                             {"n": 500, "last": references[-1]})
            self.assertEqual(connection.request_json("Find", {"query": "writer"}), big)
            with self.assertRaises(ddeclient.Refused) as refused:
                connection.request_json("Record", "9")
            self.assertEqual((refused.exception.status, refused.exception.reason),
                             (3, "no record 9 (the file holds 3 records)"))

    def test_a_poke_is_followed_by_the_record_it_stored_unless_it_was_refused(self):
        def answer(words, data):
            if words[0] == "POKE":
                if data.startswith(b"$a.Refused"):
                    return ["ACK 1 7 0006 Reference"]
                return data_lines("Reference", "CF_TEXT", b"Stored S. 1990.") + ["ACK 1 7 8000 Reference"]
            return data_lines("Record", "JSON", json.dumps({"number": 4, "key": "stored1990-aaaaaa",
                                                            "fields": {"Authors": "Stored S"}}).encode())

        server = self.serve(answer)
        service = DdeService(lambda timeout: ddeclient.Connection(server.path, timeout=timeout))
        self.assertEqual(service.store("$a.Stored S/y.1990/")["number"], 4)
        with self.assertRaises(ServiceError) as raised:
            service.store("$a.Refused R/")
        self.assertIn("save it there, or move off it", str(raised.exception))
        service.close()

    def test_a_question_is_asked_again_on_a_new_conversation_a_poke_never(self):
        asked = []

        def answer(words, data):
            asked.append(words[0])
            if len(asked) == 1:
                return None  # the server let the conversation go
            return data_lines("Styles", "JSON", b'{"styles": []}') if words[0] == "REQUEST" else None

        server = self.serve(answer)
        service = DdeService(lambda timeout: ddeclient.Connection(server.path, timeout=timeout))
        self.assertEqual(service._ask("Styles"), {"styles": []})
        self.assertEqual(server.connections, 2)
        with self.assertRaises(ServiceError):
            service.store("$a.Once/")
        self.assertEqual(server.pokes, 1)

    def test_without_a_private_folder_or_a_server_the_command_line_serves(self):
        with tempfile.TemporaryDirectory() as base:
            os.mkdir(os.path.join(base, "folianex"), 0o755)
            self.assertIsNone(ddeclient.socket_path({"XDG_RUNTIME_DIR": base}))
            os.chmod(os.path.join(base, "folianex"), 0o700)
            self.assertEqual(ddeclient.socket_path({"XDG_RUNTIME_DIR": base}),
                             os.path.join(base, "folianex", "dde.socket"))
            gone = os.path.join(base, "folianex", "dde.socket")

            def connect(timeout):
                return ddeclient.Connection(gone, timeout=timeout)

            self.assertIsInstance(choose_service(connect=connect), CliService)
            # A socket left by a program that ended: nothing listens.
            left = socket.socket(socket.AF_UNIX)
            left.bind(gone)
            left.close()
            self.assertIsInstance(choose_service(connect=connect), CliService)
        with self.assertRaises(ServiceError) as raised:
            CliService().shown()
        self.assertIn("Folianex's window, which is not running", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
