"""The Folianex extension in a headless soffice while Folianex runs: Cite the Reference Shown and its
key, Format Selection as Citation, and Insert through the running program. Usage (with
/usr/bin/python3): writer_running.py PIPE WORK_DIR. WORK_DIR holds refs.bib, which Folianex has open
showing its first record, and revirir.st1."""

import os
import sys
import urllib.parse

import uno
from com.sun.star.awt import KeyEvent
from com.sun.star.awt.Key import F
from com.sun.star.awt.KeyModifier import MOD1, MOD2, SHIFT
from office_bridge import connect, prop

pipe, work = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


ctx, desktop, helper = connect(pipe, 90)
smgr = ctx.ServiceManager


def run(doc, command, **arguments):
    url = "org.folianex.writer:%s?%s" % (command, urllib.parse.urlencode(dict(arguments, quiet="1")))
    result = helper.executeDispatch(doc.getCurrentController().getFrame(), url, "", 0, ())
    text = getattr(result, "Result", result)
    if isinstance(text, str) and text.startswith("Error: "):
        check(False, "%s: %s" % (command, text))
    return text


def citations(doc):
    texts, seen = [], set()
    paragraphs = doc.getText().createEnumeration()
    while paragraphs.hasMoreElements():
        portions = paragraphs.nextElement().createEnumeration()
        while portions.hasMoreElements():
            portion = portions.nextElement()
            if portion.TextPortionType == "Bookmark" and portion.IsStart:
                name = portion.Bookmark.getName()
                if name.startswith("FNX") and name != "FNXBIB" and name[:9] not in seen:
                    seen.add(name[:9])
                    texts.append(portion.Bookmark.getAnchor().getString())
    return texts


def records(path):
    return os.path.getsize(path) // 4442


bib, styles = os.path.join(work, "refs.bib"), os.path.join(work, "revirir.st1")
doc = desktop.loadComponentFromURL("private:factory/swriter", "_blank", 0, (prop("Hidden", True),))
text = doc.getText()
view = doc.getCurrentController().getViewCursor()

# The key: Ctrl+Alt+Shift+F in Writer.
manager = smgr.createInstanceWithContext("com.sun.star.ui.ModuleUIConfigurationManagerSupplier", ctx) \
    .getUIConfigurationManager("com.sun.star.text.TextDocument").getShortCutManager()
key = KeyEvent()
key.KeyCode, key.Modifiers = F, SHIFT | MOD1 | MOD2
check(manager.getCommandByKeyEvent(key) == "org.folianex.writer:CiteShown", "the key runs %r" %
      manager.getCommandByKeyEvent(key))

# A document with no reference file takes the one Folianex shows its reference from.
run(doc, "Preferences", styles=styles, style="Author-year", intext="author-year")
text.insertString(text.getEnd(), "Shown ", False)
view.gotoEnd(False)
run(doc, "CiteShown")
check(citations(doc) == ["(Smith and Jones, 1990)"], "cite shown: %s" % citations(doc))
check("\"bib\":\"%s\"" % bib in "".join(v for k, v in sorted(
    (p.Name, doc.getDocumentProperties().getUserDefinedProperties().getPropertyValue(p.Name))
    for p in doc.getDocumentProperties().getUserDefinedProperties().getPropertySetInfo().getProperties()
    if p.Name.startswith("FNXD"))), "the document did not take Folianex's reference file")

# The selected interchange texts become references in Folianex and live citations here.
before = records(bib)
text.insertString(text.getEnd(), " Then $a.Poked P/t.From Writer/y.2024/ $a.Second S/t.Two/y.2023/", False)
cursor = text.createTextCursorByRange(text.getEnd())
cursor.goLeft(len("$a.Poked P/t.From Writer/y.2024/ $a.Second S/t.Two/y.2023/"), True)
doc.getCurrentController().select(cursor)
run(doc, "FormatSelection")
check(records(bib) == before + 2, "Folianex stored %d references, not 2" % (records(bib) - before))
check(citations(doc) == ["(Smith and Jones, 1990)", "(Poked, 2024)", "(Second, 2023)"],
      "formatted selection: %s" % citations(doc))
check(text.getString().endswith("Then (Poked, 2024) (Second, 2023)"), "the text: %r" % text.getString())

# Insert finds and formats through the running program.
view.gotoEnd(False)
run(doc, "Insert", query="sleep", pick="1")
check(citations(doc)[-1] == "(Doe, 1998)", "insert: %s" % citations(doc))

# A selection with no interchange text says so, and changes nothing.
doc.getCurrentController().select(text.getStart())
message = helper.executeDispatch(doc.getCurrentController().getFrame(),
                                 "org.folianex.writer:FormatSelection?quiet=1", "", 0, ()).Result
check(message.startswith("Error: The selection holds no interchange text"), "empty selection: %r" % message)

doc.close(True)
print("writer with Folianex running: %s" % ("all checks passed" if not failures else "%d failed" % len(failures)))
sys.exit(1 if failures else 0)
