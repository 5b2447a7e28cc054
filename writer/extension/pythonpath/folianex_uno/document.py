"""A Writer document as the document logic sees it: its citations in reading order, its custom
properties and its bibliography; and the writes of a plan, made through UNO."""

import uno
from com.sun.star.beans import PropertyAttribute
from com.sun.star.text.ControlCharacter import PARAGRAPH_BREAK

from folianex_writer import refresh, storage

BIBLIOGRAPHY_BOOKMARK = "FNXBIB"
BIBLIOGRAPHY_STYLE = "Folianex Bibliography"
SUPERSCRIPT_ESCAPEMENT = 33
SUPERSCRIPT_HEIGHT = 58
BOLD = 150.0
NORMAL_WEIGHT = 100.0
ITALIC = uno.Enum("com.sun.star.awt.FontSlant", "ITALIC")
UPRIGHT = uno.Enum("com.sun.star.awt.FontSlant", "NONE")
UNDERLINE_SINGLE = 1
UNDERLINE_NONE = 0


def _supports(element, service):
    return hasattr(element, "supportsService") and element.supportsService(service)


class WriterDocument:
    def __init__(self, model):
        self.model = model

    # Reading.

    def bookmark_names_in_reading_order(self):
        """The names of the bookmarks that start in the text, in reading order: the body with its
        tables, each footnote or endnote at its anchor, each frame at its anchor, then the frames
        anchored to pages.

        Writer lists its bookmarks in the order of their places in the document, where the body and
        its tables come in reading order; footnotes, endnotes and frames have their text elsewhere.
        A document without any of those is read from that list in one call; one with them is walked
        paragraph by paragraph, each footnote and frame where it is anchored."""
        model = self.model
        if not (model.getFootnotes().getCount() or model.getEndnotes().getCount()
                or model.getTextFrames().getCount()):
            return list(model.getBookmarks().getElementNames())
        names, seen_frames = [], set()

        def walk_frame(frame):
            name = frame.getName()
            if name in seen_frames:
                return
            seen_frames.add(name)
            walk(frame.getText())

        def walk(text):
            paragraphs = text.createEnumeration()
            while paragraphs.hasMoreElements():
                element = paragraphs.nextElement()
                if _supports(element, "com.sun.star.text.TextTable"):
                    for cell in element.getCellNames():
                        walk(element.getCellByName(cell))
                    continue
                if not _supports(element, "com.sun.star.text.Paragraph"):
                    continue
                portions = element.createEnumeration()
                while portions.hasMoreElements():
                    portion = portions.nextElement()
                    kind = portion.TextPortionType
                    if kind == "Bookmark" and (portion.IsStart or portion.IsCollapsed):
                        names.append(portion.Bookmark.getName())
                    elif kind == "Footnote":
                        walk(portion.Footnote)
                    elif kind == "Frame":
                        contents = portion.createContentEnumeration("com.sun.star.text.TextContent")
                        while contents.hasMoreElements():
                            content = contents.nextElement()
                            if _supports(content, "com.sun.star.text.TextFrame"):
                                walk_frame(content)
                contents = element.createContentEnumeration("com.sun.star.text.TextContent")
                while contents.hasMoreElements():
                    content = contents.nextElement()
                    if _supports(content, "com.sun.star.text.TextFrame"):
                        walk_frame(content)

        walk(self.model.getText())
        frames = self.model.getTextFrames()
        for name in frames.getElementNames():
            walk_frame(frames.getByName(name))
        return names

    def bookmark(self, name):
        bookmarks = self.model.getBookmarks()
        return bookmarks.getByName(name) if bookmarks.hasByName(name) else None

    def properties(self):
        container = self.model.getDocumentProperties().getUserDefinedProperties()
        # All of them in one call: a document of a thousand citations has over a thousand.
        return {prop.Name: prop.Value for prop in container.getPropertyValues()
                if storage.is_own_property(prop.Name) and isinstance(prop.Value, str)}

    def bibliography_range(self):
        mark = self.bookmark(BIBLIOGRAPHY_BOOKMARK)
        return mark.getAnchor() if mark is not None else None

    def bibliography_texts(self):
        anchor = self.bibliography_range()
        if anchor is None:
            return None
        cursor = anchor.getText().createTextCursorByRange(anchor)
        texts = []
        paragraphs = cursor.createEnumeration()
        while paragraphs.hasMoreElements():
            texts.append(paragraphs.nextElement().getString())
        return texts

    def state(self, texts_of=None):
        """The document as Refresh reads it. With `texts_of` (a citation id) only that citation's
        text is read, and the bibliography's texts not at all, as refresh.plan_insert takes them."""
        names = self.bookmark_names_in_reading_order()
        occurrences = []
        for mark in storage.group_marks(names):
            if texts_of is not None and mark.citation_id != texts_of:
                occurrences.append(refresh.Occurrence(mark, None))
                continue
            anchor = self.bookmark(mark.names[0]).getAnchor()
            occurrences.append(refresh.Occurrence(mark, anchor.getString(),
                                                  (anchor.CharEscapement or 0) > 0))
        if texts_of is not None:
            bibliography = [] if self.bookmark(BIBLIOGRAPHY_BOOKMARK) is not None else None
        else:
            bibliography = self.bibliography_texts()
        return refresh.DocumentState(occurrences, self.properties(), bibliography)

    def holds_citations(self):
        """Whether the document holds a citation or a bibliography, which a Refresh would rewrite."""
        names = self.model.getBookmarks().getElementNames()
        return bool(storage.group_marks(names)) or BIBLIOGRAPHY_BOOKMARK in names

    def citation_at(self, range_):
        """The mark of the citation whose text holds the range (the view cursor), or None."""
        for mark in storage.group_marks(self.model.getBookmarks().getElementNames()):
            anchor = self.bookmark(mark.names[0]).getAnchor()
            text = anchor.getText()
            try:
                if (text.compareRegionStarts(anchor, range_) >= 0
                        and text.compareRegionEnds(anchor, range_) <= 0):
                    return mark
            except Exception:  # the range is in another text
                continue
        return None

    # Writing.

    def _set_bookmarks(self, cursor, names):
        for name in names:
            bookmark = self.model.createInstance("com.sun.star.text.Bookmark")
            bookmark.setName(name)
            cursor.getText().insertTextContent(cursor, bookmark, True)

    def _remove_bookmarks(self, names):
        for name in names:
            bookmark = self.bookmark(name)
            if bookmark is not None:
                bookmark.getAnchor().getText().removeTextContent(bookmark)

    def write_citation_text(self, names, new_names, text, superscript, was_superscript=True):
        """Replaces the text the bookmarks `names` span and spans it with `new_names`."""
        anchor = self.bookmark(names[0]).getAnchor()
        if names == new_names:
            # The bookmarks stay over the text that replaces their own.
            anchor.setString(text)
            cursor = anchor
        else:
            cursor = anchor.getText().createTextCursorByRange(anchor)
            self._remove_bookmarks(names)
            cursor.setString(text)
        # Each character attribute set costs: only a raised citation, or one that was, is set.
        if superscript or was_superscript:
            cursor.CharEscapement = SUPERSCRIPT_ESCAPEMENT if superscript else 0
            cursor.CharEscapementHeight = SUPERSCRIPT_HEIGHT if superscript else 100
        if names != new_names:
            self._set_bookmarks(cursor, new_names)

    def rename(self, names, new_names):
        if len(names) == len(new_names):
            for old, new in zip(names, new_names):
                self.bookmark(old).setName(new)
            return
        anchor = self.bookmark(names[0]).getAnchor()
        cursor = anchor.getText().createTextCursorByRange(anchor)
        self._remove_bookmarks(names)
        self._set_bookmarks(cursor, new_names)

    def insert_citation(self, range_, names, text):
        """A new citation's text at the range (replacing what it selects) and its bookmarks."""
        body = range_.getText()
        cursor = body.createTextCursorByRange(range_)
        cursor.setString(text)
        self._set_bookmarks(cursor, names)
        return cursor

    def remove_citation(self, names):
        anchor = self.bookmark(names[0]).getAnchor()
        cursor = anchor.getText().createTextCursorByRange(anchor)
        self._remove_bookmarks(names)
        cursor.setString("")

    def set_properties(self, to_set, to_remove):
        container = self.model.getDocumentProperties().getUserDefinedProperties()
        info = container.getPropertySetInfo()
        for name in to_remove:
            if info.hasPropertyByName(name):
                container.removeProperty(name)
        for name, value in to_set.items():
            if info.hasPropertyByName(name):
                container.setPropertyValue(name, value)
            else:
                container.addProperty(name, PropertyAttribute.REMOVABLE, value)

    def _bibliography_style(self):
        styles = self.model.getStyleFamilies().getByName("ParagraphStyles")
        if not styles.hasByName(BIBLIOGRAPHY_STYLE):
            style = self.model.createInstance("com.sun.star.style.ParagraphStyle")
            styles.insertByName(BIBLIOGRAPHY_STYLE, style)
            for parent in ("Text Body", "Body Text", "Standard"):
                if styles.hasByName(parent):
                    style.ParentStyle = parent
                    break
        return BIBLIOGRAPHY_STYLE

    def write_bibliography(self, entries, range_=None):
        """The entries, one paragraph each in the bibliography's paragraph style, in place of the
        bibliography, or at the range for a new one."""
        style = self._bibliography_style()
        anchor = self.bibliography_range()
        if anchor is not None:
            text = anchor.getText()
            cursor = text.createTextCursorByRange(anchor)
            self._remove_bookmarks([BIBLIOGRAPHY_BOOKMARK])
            cursor.setString("")
        else:
            # Paragraphs of its own: an empty paragraph takes it, else one made at the range, and the
            # text after the range stays in a paragraph after it.
            text = range_.getText()
            cursor = text.createTextCursorByRange(range_.getEnd())
            if not cursor.isStartOfParagraph():
                text.insertControlCharacter(cursor, PARAGRAPH_BREAK, False)
            if not cursor.isEndOfParagraph():
                text.insertControlCharacter(cursor, PARAGRAPH_BREAK, False)
                cursor.gotoPreviousParagraph(False)
        # Each entry's text at once, upright and plain, then its bold, italic and underlined runs:
        # character attributes cost, and most of an entry has none.
        marked = []  # (entry, offset in it, length, run)
        for number, entry in enumerate(entries):
            if number:
                text.insertControlCharacter(cursor, PARAGRAPH_BREAK, False)
            whole = "".join(run.text for run in entry)
            if whole:
                text.insertString(cursor, whole, False)
                cursor.goLeft(len(whole), True)
                cursor.setPropertyValues(("CharPosture", "CharUnderline", "CharWeight"),
                                         (UPRIGHT, UNDERLINE_NONE, NORMAL_WEIGHT))
                cursor.collapseToEnd()
            at = 0
            for run in entry:
                if run.text and (run.bold or run.italic or run.underline):
                    marked.append((number, at, len(run.text), run))
                at += len(run.text)
        # A cursor at the start would have moved with the text inserted there: the range is found
        # back from the end, one paragraph an entry.
        whole = text.createTextCursorByRange(cursor.getEnd())
        for _ in range(len(entries) - 1):
            whole.gotoPreviousParagraph(True)
        whole.gotoStartOfParagraph(True)
        whole.ParaStyleName = style
        if marked:
            paragraph = text.createTextCursorByRange(whole.getStart())
            current = 0
            for number, at, length, run in marked:
                while current < number:
                    paragraph.gotoNextParagraph(False)
                    current += 1
                part = text.createTextCursorByRange(paragraph.getStart())
                part.goRight(at, False)
                part.goRight(length, True)
                if run.bold:
                    part.CharWeight = BOLD
                if run.italic:
                    part.CharPosture = ITALIC
                if run.underline:
                    part.CharUnderline = UNDERLINE_SINGLE
        self._set_bookmarks(whole, [BIBLIOGRAPHY_BOOKMARK])

    def apply(self, plan):
        """The plan's writes, as one step to undo, without tracked changes."""
        undo = self.model.getUndoManager()
        recording = self.model.RecordChanges
        undo.enterUndoContext("Folianex Refresh")
        # The views wait until every write is made: each would otherwise follow every one of them.
        self.model.lockControllers()
        try:
            self.model.RecordChanges = False
            for update in plan.changed():
                names = update.occurrence.mark.names
                if update.text_changed:
                    self.write_citation_text(names, update.names, update.text, update.superscript,
                                             update.occurrence.superscript)
                else:
                    self.rename(names, update.names)
            self.set_properties(plan.set_properties, plan.remove_properties)
            if plan.bibliography is not None and plan.bibliography_changed:
                self.write_bibliography(plan.bibliography)
        finally:
            self.model.RecordChanges = recording
            self.model.unlockControllers()
            undo.leaveUndoContext()
