"""The Folianex menu's commands on a Writer document. Each returns what it has to tell the user
(empty when nothing), and raises CommandError for a command that could not be done; a command that
fails leaves the document as it was."""

import os

from folianex_writer import edit, interchange, refresh, storage
from folianex_writer.model import IN_TEXT_FORMS, Preferences
from folianex_writer.service import ServiceError, choose_service

from .document import WriterDocument


class CommandError(Exception):
    pass


def folianex_home():
    """Folianex's working directory, where folian-cli finds the style file by default."""
    home = os.environ.get("FOLIANEX_HOME")
    if home and os.path.isabs(home):
        return home
    return os.path.join(os.path.expanduser("~"), "Folianex")


def default_service():
    """The running Folianex when there is one, else folian-cli in Folianex's working directory."""
    home = folianex_home()
    return choose_service(cwd=home if os.path.isdir(home) else None)


class Commands:
    def __init__(self, model, service=None):
        self.document = WriterDocument(model)
        self.model = model
        self.service = service or default_service()

    def close(self):
        """Ends the conversation with the running Folianex, if there was one."""
        close = getattr(self.service, "close", None)
        if close:
            close()

    def preferences(self):
        return storage.read_preferences(self.document.properties()) or Preferences()

    def set_preferences(self, bib=None, styles=None, style=None, in_text=None):
        current = self.preferences()
        if in_text is not None and in_text not in IN_TEXT_FORMS:
            raise CommandError("The in-text form is one of %s; not \"%s\"." % (", ".join(IN_TEXT_FORMS), in_text))
        updated = Preferences(bib=current.bib if bib is None else bib,
                              styles=current.styles if styles is None else styles,
                              style=current.style if style is None else (style or None),
                              in_text=current.in_text if in_text is None else in_text)
        to_set, to_remove = storage.property_changes(
            {name: value for name, value in self.document.properties().items()
             if name.upper().startswith(storage.PREFERENCES_PROPERTY)},
            storage.preferences_properties(updated))
        self.document.set_properties(to_set, to_remove)
        return updated

    def change_preferences(self, **chosen):
        """Document Preferences: a change rewrites the citations and the bibliography at once, in the
        style, form and reference file chosen, and the Refresh's report is returned."""
        before = self.preferences()
        if self.set_preferences(**chosen) == before or not self.document.holds_citations():
            return ""
        return self.refresh()

    def _bib(self):
        bib = self.preferences().bib
        if not bib:
            raise CommandError("This document has no reference file yet: choose one in Folianex > Document "
                               "Preferences.")
        return bib

    def refresh(self, inserted=None):
        """Refresh; after an insert (`inserted` the new citation's id) only what the insert changes."""
        state = self.document.state(texts_of=inserted)
        preferences = storage.read_preferences(state.properties) or Preferences()
        try:
            if inserted is None:
                plan = refresh.plan_refresh(state, preferences, self.service)
            else:
                plan = refresh.plan_insert(state, preferences, self.service, inserted)
        except ServiceError as error:
            raise CommandError(str(error)) from None
        self.document.apply(plan)
        return "\n".join(plan.report)

    def records(self, keys=(), query=None, picks=()):
        """The records a dispatch names: by key, or by their places (from 1) among a query's hits."""
        bib = self._bib()
        try:
            if query is not None:
                hits = self.service.find_lines(bib, query)
                chosen = []
                for pick in picks:
                    if not 1 <= pick <= len(hits):
                        raise CommandError("The query \"%s\" has %d hits; there is no hit %d." % (query, len(hits), pick))
                    chosen.append(str(hits[pick - 1][0]))
                return [self.service.show(bib, number) for number in chosen]
            return [self.service.show(bib, key) for key in keys]
        except ServiceError as error:
            raise CommandError(str(error)) from None

    def _write(self, records, locator, range_):
        """A citation of the records in place of the range, not yet formatted: its cursor and names."""
        taken = [mark.citation_id for mark in storage.group_marks(self.model.getBookmarks().getElementNames())]
        try:
            write = edit.write_citation(edit.references_from_records(records), locator, taken)
        except storage.StorageError as error:
            raise CommandError(str(error)) from None
        cursor = self.document.insert_citation(range_, write.names, write.text)
        self.document.set_properties(write.properties, [])
        return cursor, write.names, write.citation.id

    def insert(self, records, locator="", range_=None):
        """A citation of the records at the range (the view cursor by default), then Refresh."""
        range_ = range_ or self.model.getCurrentController().getViewCursor()
        undo = self.model.getUndoManager()
        undo.enterUndoContext("Folianex Insert Citation")
        try:
            cursor, names, citation_id = self._write(records, locator, range_)
            try:
                report = self.refresh(inserted=citation_id)
            except CommandError:
                self.document.remove_citation(names)
                raise
        finally:
            undo.leaveUndoContext()
        view = self.model.getCurrentController().getViewCursor()
        view.gotoRange(cursor.getEnd(), False)
        return report

    def _adopt_file(self, shown):
        """A document without a reference file takes the one Folianex has open."""
        if not self.preferences().bib and shown.get("file"):
            self.set_preferences(bib=shown["file"])

    def cite_shown(self, locator=""):
        """A citation of the reference Folianex's window shows, at the view cursor."""
        try:
            shown = self.service.shown()
        except ServiceError as error:
            raise CommandError(str(error)) from None
        if shown.get("number") is None:
            raise CommandError("Folianex shows a new item that is in no reference file: save it there first, "
                               "or show the reference to cite.")
        self._adopt_file(shown)
        report = self.insert([dict(shown["fields"], key=shown["key"])], locator)
        if shown.get("changed"):
            note = "Folianex shows changes to this reference that are not saved: the citation has it as saved."
            report = note + ("\n" + report if report else "")
        return report

    def format_selection(self):
        """Each interchange text of the selection stored by Folianex as a new reference and replaced
        by a live citation of it."""
        selection = self.model.getCurrentController().getSelection()
        range_ = selection.getByIndex(0) if selection is not None and hasattr(selection, "getByIndex") \
            and selection.getCount() > 0 else None
        if range_ is None or not hasattr(range_, "getString"):
            raise CommandError("Select the interchange texts to format, such as $a.Smith J/t.Title/y.1990/.")
        text = range_.getString()
        spans = interchange.spans(text)
        if not spans:
            raise CommandError("The selection holds no interchange text: each begins with $ and gives fields "
                               "such as $a.Smith J/t.Title/y.1990/.")
        stored, failed = [], []
        for start, end in spans:
            try:
                stored.append(((start, end), self.service.store(text[start:end])))
            except ServiceError as error:
                if not stored and not failed:
                    raise CommandError(str(error)) from None
                failed.append(str(error))
        if stored:
            self._adopt_file(stored[0][1])
        undo = self.model.getUndoManager()
        undo.enterUndoContext("Folianex Format Selection")
        try:
            # From the last, so that the places of the others stay where they were found.
            for (start, end), record in reversed(stored):
                cursor = range_.getText().createTextCursorByRange(range_.getStart())
                cursor.goRight(start, False)
                cursor.goRight(end - start, True)
                self._write([dict(record["fields"], key=record["key"])], "", cursor)
            report = self.refresh()
        finally:
            undo.leaveUndoContext()
        return "\n".join(failed + ([report] if report else []))

    def _citation_at_cursor(self):
        mark = self.document.citation_at(self.model.getCurrentController().getViewCursor())
        if mark is None:
            raise CommandError("The cursor is not in a citation.")
        return mark

    def edit(self, records=None, locator=None):
        """The citation at the cursor with other references or another locator, then Refresh."""
        mark = self._citation_at_cursor()
        [stored] = storage.read_citations([mark], self.document.properties())
        references = stored.citation.references if records is None else edit.references_from_records(records)
        write = edit.write_citation(references, stored.citation.locator if locator is None else locator,
                                    citation_id=mark.citation_id)
        self.document.set_properties(write.properties, [])
        self.document.rename(mark.names, write.names)
        return self.refresh()

    def remove(self):
        mark = self._citation_at_cursor()
        self.document.remove_citation(mark.names)
        return self.refresh()

    def insert_bibliography(self):
        if self.document.bibliography_range() is not None:
            return self.refresh()
        self.document.write_bibliography([], self.model.getCurrentController().getViewCursor())
        return self.refresh()
