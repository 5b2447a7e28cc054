"""The Writer extension's commands timed in a headless soffice, where they run (the office's own
Python runs the extension; each command is one dispatch, so the bridge is crossed once a command).

    /usr/bin/python3 writer_bench.py OXT FOLIAN_CLI FOLIAN_SEED WORK_DIR RUNS

Prints one line per row, "name seconds seconds ...", one time per run:
  refresh     Refresh of a document of 1,000 citations of 300 references, every text to be written
  unchanged   Refresh of the same document again, nothing to change
  insert      Insert Citation of one more reference in the middle of that document
  list        the Insert dialog's list: a search of 32,767 references, its first 500 hits listed
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

oxt, cli, seed, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "writer"))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))

import uno  # noqa: E402  (the office's bridge, under /usr/bin/python3)
from com.sun.star.beans.PropertyAttribute import REMOVABLE  # noqa: E402
from com.sun.star.text.ControlCharacter import PARAGRAPH_BREAK  # noqa: E402

from folianex_writer import edit, storage  # noqa: E402
from office_bridge import connect, prop  # noqa: E402
from folianex_writer.model import Preferences  # noqa: E402
from folianex_writer.service import CliService  # noqa: E402

CITATIONS, REFERENCES = 1000, 300


sandbox = tempfile.mkdtemp(prefix="folianex-writer-bench-")
office = None
try:
    for sub in ("home", "config", "data", "runtime", "work", "bundled/folianex-writer"):
        os.makedirs(os.path.join(sandbox, sub), mode=0o700)
    env = dict(os.environ, HOME=os.path.join(sandbox, "home"), XDG_CONFIG_HOME=os.path.join(sandbox, "config"),
               XDG_DATA_HOME=os.path.join(sandbox, "data"), XDG_RUNTIME_DIR=os.path.join(sandbox, "runtime"),
               FOLIANEX_CLI=cli)
    os.environ.update(env)
    folder = os.path.join(sandbox, "work")
    subprocess.run([seed, folder], check=True, capture_output=True)
    bib = os.path.join(folder, "refs.bib")
    text = "".join("AU-Author%03d A, Second%03d B\nTI-Study number %d of the heart\nYR-%d\nJO-J Physiol\nVO-%d\n"
                   "PG-%d-9\n.\n" % (n, n, n, 1950 + n % 70, n % 90, n) for n in range(REFERENCES))
    subprocess.run([cli, "import", "generic", "-", bib], input=text.encode(), check=True, capture_output=True)
    records = json.loads(subprocess.run([cli, "list", "--json", bib], check=True, capture_output=True).stdout)
    references = edit.references_from_records(records)
    subprocess.run(["python3", "-m", "zipfile", "-e", oxt, os.path.join(sandbox, "bundled", "folianex-writer")],
                   check=True)

    # The office's Python finds its library by the python3 first on PATH: another Python there (a
    # virtual environment, pyenv) would keep the extension from loading.
    office_env = dict(env, PATH="/usr/bin:" + env.get("PATH", ""))
    pipe = "folianex-bench-%d" % os.getpid()
    office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                               "-env:UserInstallation=file://%s/profile" % sandbox,
                               "-env:BUNDLED_EXTENSIONS=file://%s/bundled" % sandbox,
                               "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
                              env=office_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ctx, desktop, helper = connect(pipe, 120)

    def dispatch(doc, command):
        result = helper.executeDispatch(doc.getCurrentController().getFrame(), "org.folianex.writer:" + command,
                                        "", 0, ())
        answer = getattr(result, "Result", result)
        if not isinstance(answer, str):
            sys.exit("%s: the extension did not answer (is it installed in the office?)" % command)
        if answer.startswith("Error: "):
            sys.exit("%s: %s" % (command, answer))

    def timed(doc, command):
        """The command and the layout of what it changed, as the user waits for both: Writer lays
        out lazily, so that the next command would otherwise pay for this one's."""
        start = time.perf_counter()
        dispatch(doc, command)
        view = doc.getCurrentController().getViewCursor()
        view.jumpToLastPage()
        view.getPage()
        return time.perf_counter() - start

    # The document: 200 paragraphs of five citations each, every citation of one or two references
    # (each reference cited about three times and a half), then the bibliography; texts "[?]" as a
    # citation's are until its first Refresh.
    doc = desktop.loadComponentFromURL("private:factory/swriter", "_blank", 0, (prop("Hidden", True),))
    body = doc.getText()
    container = doc.getDocumentProperties().getUserDefinedProperties()
    taken = []
    properties = storage.preferences_properties(Preferences(bib=bib, styles=os.path.join(folder, "revirir.st1"),
                                                            style="Author-year", in_text="author-year"))
    for n in range(CITATIONS):
        cited = [references[(n * 7) % REFERENCES]] + ([references[(n * 13 + 5) % REFERENCES]] if n % 3 == 0 else [])
        write = edit.write_citation(cited, "", taken)
        taken.append(write.citation.id)
        properties.update(write.properties)
        body.insertString(body.getEnd(), "Sentence %d cites " % n, False)
        cursor = body.createTextCursorByRange(body.getEnd())
        body.insertString(cursor, write.text, False)
        cursor.goLeft(len(write.text), True)
        for name in write.names:
            mark = doc.createInstance("com.sun.star.text.Bookmark")
            mark.setName(name)
            body.insertTextContent(cursor, mark, True)
        body.insertString(body.getEnd(), ". ", False)
        if n % 5 == 4:
            body.insertControlCharacter(body.getEnd(), PARAGRAPH_BREAK, False)
    for name, value in properties.items():
        container.addProperty(name, REMOVABLE, value)
    # An empty bibliography at the end, as Insert Bibliography leaves one before its first Refresh.
    body.insertControlCharacter(body.getEnd(), PARAGRAPH_BREAK, False)
    mark = doc.createInstance("com.sun.star.text.Bookmark")
    mark.setName("FNXBIB")
    body.insertTextContent(body.getEnd(), mark, False)
    saved = uno.systemPathToFileUrl(os.path.join(folder, "thousand.odt"))
    doc.storeToURL(saved, (prop("FilterName", "writer8"),))
    doc.close(True)

    times = {"refresh": [], "unchanged": [], "insert": []}
    for _ in range(runs):
        doc = desktop.loadComponentFromURL(saved, "_blank", 0, (prop("Hidden", True),))
        times["refresh"].append(timed(doc, "Refresh?quiet=1"))
        # A command that did nothing would be timed as fast as can be: the texts are checked.
        first = storage.group_marks(doc.getBookmarks().getElementNames())[0]
        written = doc.getBookmarks().getByName(first.names[0]).getAnchor().getString()
        if written == edit.PLACEHOLDER:
            sys.exit("Refresh did not format the citations")
        times["unchanged"].append(timed(doc, "Refresh?quiet=1"))
        view = doc.getCurrentController().getViewCursor()
        middle = [name for name in doc.getBookmarks().getElementNames() if name.startswith("FNX" + taken[CITATIONS // 2])]
        view.gotoRange(doc.getBookmarks().getByName(middle[0]).getAnchor().getEnd(), False)
        view.goRight(1, False)
        count = len(doc.getBookmarks().getElementNames())
        times["insert"].append(timed(doc, "Insert?quiet=1&keys=%s" % references[1].key))
        if len(doc.getBookmarks().getElementNames()) != count + 1:
            sys.exit("Insert did not insert a citation")
        doc.close(True)

    # The Insert dialog's list over 32,767 references: the search and the listing of its hits, as the
    # dialog does them (through folian-cli here: Folianex is not running).
    big = os.path.join(work, "refs-32767.bib")
    times["list"] = []
    if os.path.exists(big):
        service = CliService(program=cli)
        smgr = ctx.ServiceManager
        model = smgr.createInstanceWithContext("com.sun.star.awt.UnoControlDialogModel", ctx)
        box = model.createInstance("com.sun.star.awt.UnoControlListBoxModel")
        model.insertByName("hits", box)
        dialog = smgr.createInstanceWithContext("com.sun.star.awt.UnoControlDialog", ctx)
        dialog.setModel(model)
        dialog.createPeer(smgr.createInstanceWithContext("com.sun.star.awt.Toolkit", ctx), None)
        control = dialog.getControl("hits")
        for _ in range(runs):
            start = time.perf_counter()
            numbers, lines = edit.listed_hits(service, big, "heart")
            control.removeItems(0, control.getItemCount())
            control.addItems(tuple(lines), 0)
            times["list"].append(time.perf_counter() - start)
            assert control.getItemCount() == edit.LISTED_HITS + 1
    for name in ("refresh", "unchanged", "insert", "list"):
        print(name, " ".join("%.4f" % t for t in times[name]))
finally:
    if office is not None:
        office.terminate()
        office.wait()
    shutil.rmtree(sandbox, ignore_errors=True)
