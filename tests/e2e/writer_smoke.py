"""Drives the Folianex extension in a headless soffice over a UNO pipe, through the command URLs a
script uses. Usage (with /usr/bin/python3, whose uno module talks to the office):
writer_smoke.py PIPE WORK_DIR. The office runs with FOLIANEX_CLI naming the folian-cli under
test; WORK_DIR holds refs.bib and revirir.st1."""

import os
import sys
import urllib.parse

import uno
from com.sun.star.text.ControlCharacter import PARAGRAPH_BREAK
from office_bridge import connect, prop

pipe, work = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


ctx, desktop, helper = connect(pipe, 90)
smgr = ctx.ServiceManager


def load(url):
    return desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True),))


def run(doc, command, **arguments):
    query = urllib.parse.urlencode(dict(arguments, quiet="1"))
    url = "org.folianex.writer:%s?%s" % (command, query)
    result = helper.executeDispatch(doc.getCurrentController().getFrame(), url, "", 0, ())
    text = getattr(result, "Result", result)
    if isinstance(text, str) and text.startswith("Error: "):
        failures.append("%s: %s" % (command, text))
        print("FAIL:", command, text)
    return text


def citations(doc):
    """The texts of the citations in reading order (their first bookmark each)."""
    names = doc.getBookmarks().getElementNames()
    seen, texts = set(), []
    enum = doc.getText().createEnumeration()

    def walk(text):
        paragraphs = text.createEnumeration()
        while paragraphs.hasMoreElements():
            para = paragraphs.nextElement()
            if not para.supportsService("com.sun.star.text.Paragraph"):
                continue
            portions = para.createEnumeration()
            while portions.hasMoreElements():
                portion = portions.nextElement()
                if portion.TextPortionType == "Bookmark" and portion.IsStart:
                    name = portion.Bookmark.getName()
                    ident = name[:9]
                    if name.startswith("FNX") and name != "FNXBIB" and ident not in seen:
                        seen.add(ident)
                        texts.append(portion.Bookmark.getAnchor().getString())
                elif portion.TextPortionType == "Footnote":
                    walk(portion.Footnote)

    walk(doc.getText())
    return texts


def bibliography(doc):
    anchor = doc.getBookmarks().getByName("FNXBIB").getAnchor()
    cursor = anchor.getText().createTextCursorByRange(anchor)
    paragraphs, out = cursor.createEnumeration(), []
    while paragraphs.hasMoreElements():
        para = paragraphs.nextElement()
        out.append((para.getString(), para.ParaStyleName))
    return out


bib, styles = os.path.join(work, "refs.bib"), os.path.join(work, "revirir.st1")
doc = load("private:factory/swriter")
text = doc.getText()
text.insertString(text.getEnd(), "First paragraph ", False)
text.insertControlCharacter(text.getEnd(), PARAGRAPH_BREAK, False)
text.insertString(text.getEnd(), "Second paragraph ", False)
view = doc.getCurrentController().getViewCursor()

run(doc, "Preferences", bib=bib, styles=styles, style="Numbered journal", intext="brackets")
view.gotoEnd(False)
run(doc, "Insert", keys="doe1998-8d428d")
view.gotoEnd(False)
run(doc, "Insert", query="heart | sleep", pick="1,2", locator="p. 5")
check(citations(doc) == ["[1]", "[1, 2, p. 5]"], "numbered citations: %s" % citations(doc))

# A citation inserted earlier renumbers the others; one in a footnote counts where the footnote is.
paragraph = text.createTextCursor()
paragraph.gotoStart(False)
paragraph.gotoEndOfParagraph(False)
view.gotoRange(paragraph, False)
run(doc, "Insert", keys="smith1990-6b53fa")
footnote = doc.createInstance("com.sun.star.text.Footnote")
text.insertTextContent(text.getEnd(), footnote, False)
view.gotoRange(footnote.getEnd(), False)
run(doc, "Insert", keys="brown2005-146a86")
# In an empty paragraph, the bibliography takes it rather than leaving it empty before itself.
text.insertControlCharacter(text.getEnd(), PARAGRAPH_BREAK, False)
view.gotoEnd(False)
run(doc, "InsertBibliography")
check(citations(doc) == ["[1]", "[2]", "[1, 2, p. 5]", "[3]"], "renumbered: %s" % citations(doc))
paragraphs = doc.getText().createEnumeration()
texts = []
while paragraphs.hasMoreElements():
    texts.append(paragraphs.nextElement().getString())
check(texts[1].startswith("Second paragraph") and texts[2].startswith("1. Smith"), "paragraphs: %s" % texts)
entries = bibliography(doc)
check([e[0][:12] for e in entries] == ["1. Smith JM,", "2. Doe J. Sl", "3. Brown L. "], "bibliography: %s" % entries)
check(all(style == "Folianex Bibliography" for _, style in entries), "bibliography style: %s" % entries)

# Author-year, with change tracking on: choosing the style rewrites the document at once, and no
# tracked change is left behind.
doc.RecordChanges = True
run(doc, "Preferences", style="Author-year", intext="author-year")
check(doc.RecordChanges, "change tracking was not restored")
check(doc.getRedlines().createEnumeration().hasMoreElements() is False, "Refresh left tracked changes")
want = ["(Smith and Jones, 1990)", "(Doe, 1998)", "(Smith and Jones, 1990; Doe, 1998, p. 5)", "(Brown, 2005)"]
check(citations(doc) == want, "author-year: %s" % citations(doc))
check([e[0][:6] for e in bibliography(doc)] == ["Brown,", "Doe, J", "Smith,"], "sorted: %s" % bibliography(doc))


def italic_runs(doc):
    """The italic texts of the bibliography, entry by entry."""
    anchor = doc.getBookmarks().getByName("FNXBIB").getAnchor()
    paragraphs, out = anchor.getText().createTextCursorByRange(anchor).createEnumeration(), []
    while paragraphs.hasMoreElements():
        portions = paragraphs.nextElement().createEnumeration()
        runs = []
        while portions.hasMoreElements():
            portion = portions.nextElement()
            if portion.TextPortionType == "Text" and portion.CharPosture.value == "ITALIC":
                runs.append(portion.getString())
        out.append(runs)
    return out


check(italic_runs(doc) == [["Thorax"], ["J Sleep Res"], ["J Physiol"]], "italics: %s" % italic_runs(doc))
doc.RecordChanges = False

# Saved as .docx (twice over), .doc and .odt and opened again, the citations are still the
# extension's: the locator, which only the properties hold, is still there.
for extension, filter_name in (("docx", "MS Word 2007 XML"), ("doc", "MS Word 97"), ("odt", "writer8")):
    source = doc
    for generation in (1, 2) if extension == "docx" else (1,):
        url = uno.systemPathToFileUrl(os.path.join(work, "saved%d.%s" % (generation, extension)))
        source.storeToURL(url, (prop("FilterName", filter_name),))
        if source is not doc:
            source.close(True)
        source = load(url)
        status = run(source, "Refresh")
        what = "%s reopened (%d)" % (extension, generation)
        check(citations(source) == want, "%s: %s" % (what, citations(source)))
        check(status == "", "%s, Refresh reports: %r" % (what, status))
    source.close(True)

# A citation copied and pasted in the same document becomes one of its own.
def first_bookmark(doc):
    portions = doc.getText().createEnumeration().nextElement().createEnumeration()
    while portions.hasMoreElements():
        portion = portions.nextElement()
        if portion.TextPortionType == "Bookmark":
            return portion.Bookmark


first = first_bookmark(doc)
# Copy and paste as Writer does them, through the controller's transferable (a headless office has
# no clipboard of the desktop).
controller = doc.getCurrentController()
controller.select(first.getAnchor())
copied = controller.getTransferable()
view.gotoStart(False)
controller.insertTransferable(copied)
copies = [n for n in doc.getBookmarks().getElementNames() if "Copy" in n]
check(copies, "a pasted citation carries no bookmark: %s" % (doc.getBookmarks().getElementNames(),))
run(doc, "Refresh")
check(not [n for n in doc.getBookmarks().getElementNames() if "Copy" in n], "the copy kept its name")
want.insert(0, first.getAnchor().getString())
check(citations(doc) == want, "after the paste: %s" % citations(doc))

# Pasted into another document, which has none of its properties: its bookmark's key finds the
# reference in that document's reference file, and it is formatted in that document's style.
other = load("private:factory/swriter")
run(other, "Preferences", bib=bib, styles=styles, style="Numbered journal", intext="brackets")
other.getCurrentController().insertTransferable(copied)
report = run(other, "Refresh")
check(citations(other) == ["[1]"] and report == "", "pasted elsewhere: %s, report %r" % (citations(other), report))
other.close(True)

# The reference file re-sorted (its records in another order, so every number moves): the keys
# find them all the same, and nothing is reported.
with open(bib, "rb") as records:
    data = records.read()
kept = data
with open(bib, "wb") as records:
    records.write(b"".join(reversed([data[at:at + 4442] for at in range(0, len(data), 4442)])))
report = run(doc, "Refresh")
check(citations(doc) == want and report == "", "re-sorted file: %s, report %r" % (citations(doc), report))
with open(bib, "wb") as records:
    records.write(kept)

# The record deleted from the file: still formatted from the document, and reported.
os.replace(bib, bib + ".kept")
open(bib, "wb").close()
report = run(doc, "Refresh")
check(citations(doc) == want, "formatted from the document: %s" % citations(doc))
check(isinstance(report, str) and report.count("Not in") == 3, "report: %r" % report)
os.replace(bib + ".kept", bib)

# The record corrected in its title, which gives it another key: found again by the fields the
# document keeps, and cited under its new key from then on.
with open(bib, "rb") as records:
    data = bytearray(records.read())
title = 351
smith = next(at for at in range(0, len(data), 4442) if data[at + title:at + title + 13] == b"Heart failure")
data[smith + title:smith + title + 14] = b"Heart failures"
with open(bib, "wb") as records:
    records.write(data)
report = run(doc, "Refresh")
check(citations(doc) == want and report.startswith("Found again in %s" % bib), "corrected: %r" % report)
names = doc.getBookmarks().getElementNames()
check(not [n for n in names if "smith1990_6b53fa" in n] and [n for n in names if n.startswith("FNX") and "smith1990" in n],
      "the citations kept the old key: %s" % (names,))
check(run(doc, "Refresh") == "", "the corrected record is reported again")
with open(bib, "wb") as records:
    records.write(kept)
run(doc, "Refresh")

# Edit and Remove work on the citation at the cursor.
def cursor_into_first_citation():
    view.gotoRange(first_bookmark(doc).getAnchor().getStart(), False)
    view.goRight(1, False)


cursor_into_first_citation()
run(doc, "Edit", locator="p. 9")
check(citations(doc)[0] == want[0][:-1] + ", p. 9)", "edited: %s" % citations(doc))
cursor_into_first_citation()
run(doc, "Remove")
check(citations(doc) == want[1:], "removed: %s" % citations(doc))
view.gotoStart(False)
message = helper.executeDispatch(doc.getCurrentController().getFrame(), "org.folianex.writer:Remove?quiet=1",
                                 "", 0, ()).Result
check(message == "Error: The cursor is not in a citation.", "Remove outside a citation: %r" % message)
message = helper.executeDispatch(doc.getCurrentController().getFrame(), "org.folianex.writer:CiteShown?quiet=1",
                                 "", 0, ()).Result
check(message.startswith("Error: This command asks Folianex's window, which is not running"),
      "CiteShown without Folianex: %r" % message)

# folian-cli missing: a clear message, the document unchanged.
run(doc, "Preferences", intext="brackets")
cli = os.environ.get("FOLIANEX_CLI_UNDER_TEST")
if cli:
    os.replace(cli, cli + ".away")
    try:
        before = citations(doc)
        url = "org.folianex.writer:Refresh?quiet=1"
        result = helper.executeDispatch(doc.getCurrentController().getFrame(), url, "", 0, ())
        message = getattr(result, "Result", result)
        check(isinstance(message, str) and "folian-cli was not found" in message, "missing program: %r" % message)
        check(citations(doc) == before, "a failed Refresh changed the document")
    finally:
        os.replace(cli + ".away", cli)

doc.close(True)

# Reading order with a table and a footnote: the body, a table's cells where the table stands, each
# footnote where it is anchored; with the footnote and without it.
for with_footnote in (True, False):
    order = load("private:factory/swriter")
    body = order.getText()
    cursor = order.getCurrentController().getViewCursor()
    run(order, "Preferences", bib=bib, styles=styles, style="Numbered journal", intext="brackets")
    body.insertString(body.getEnd(), "Start ", False)
    cursor.gotoEnd(False)
    run(order, "Insert", keys="doe1998-8d428d")
    if with_footnote:
        note = order.createInstance("com.sun.star.text.Footnote")
        body.insertTextContent(body.getEnd(), note, False)
        cursor.gotoRange(note.getEnd(), False)
        run(order, "Insert", keys="brown2005-146a86")
    body.insertControlCharacter(body.getEnd(), PARAGRAPH_BREAK, False)
    table = order.createInstance("com.sun.star.text.TextTable")
    table.initialize(1, 2)
    body.insertTextContent(body.getEnd(), table, False)
    cursor.gotoRange(table.getCellByName("B1").getStart(), False)
    run(order, "Insert", keys="smith1990-6b53fa")
    body.insertString(body.getEnd(), "End ", False)
    cursor.gotoEnd(False)
    run(order, "Insert", keys="smith1990-6b53fa,doe1998-8d428d")
    paragraphs = body.createEnumeration()
    first = paragraphs.nextElement().getString()
    seen = [first[:first.index("]") + 1], table.getCellByName("B1").getString(), body.getString().split("\n")[-1]]
    if with_footnote:
        want_order = ["Start [1]", "[3]", "End [1, 3]"]
        check(note.getString() == "[2]", "the footnote's citation: %r" % note.getString())
    else:
        want_order = ["Start [1]", "[2]", "End [1, 2]"]
    check(seen == want_order, "reading order (footnote %s): %s" % (with_footnote, seen))
    order.close(True)

print("writer extension: %s" % ("all checks passed" if not failures else "%d failed" % len(failures)))
sys.exit(1 if failures else 0)
