"""The Insert Citation and Document Preferences dialogs and the message box, built in code."""

import unohelper
import uno
from com.sun.star.awt import XTextListener

from folianex_writer import edit
from folianex_writer.model import IN_TEXT_FORMS
from folianex_writer.service import ServiceError

OK, CANCEL = 1, 2
POS = 3  # com.sun.star.awt.PosSize.POS: X and Y


def _model(dialog, kind, name, x, y, width, height, **properties):
    control = dialog.createInstance("com.sun.star.awt.UnoControl%sModel" % kind)
    control.PositionX, control.PositionY, control.Width, control.Height = x, y, width, height
    for key, value in properties.items():
        setattr(control, key, value)
    dialog.insertByName(name, control)
    return control


def _dialog(ctx, title, width, height):
    smgr = ctx.ServiceManager
    model = smgr.createInstanceWithContext("com.sun.star.awt.UnoControlDialogModel", ctx)
    model.Title, model.Width, model.Height = title, width, height
    return model


def _run(ctx, model, prepare=None, parent=None):
    """Runs the dialog, over the middle of `parent` (the document's window) when given."""
    smgr = ctx.ServiceManager
    dialog = smgr.createInstanceWithContext("com.sun.star.awt.UnoControlDialog", ctx)
    dialog.setModel(model)
    toolkit = smgr.createInstanceWithContext("com.sun.star.awt.Toolkit", ctx)
    dialog.createPeer(toolkit, parent)
    if parent is not None:
        outer, inner = parent.getPosSize(), dialog.getPosSize()
        dialog.setPosSize(outer.X + max(0, (outer.Width - inner.Width) // 2),
                          outer.Y + max(0, (outer.Height - inner.Height) // 3), 0, 0, POS)
    if prepare:
        prepare(dialog)
    result = dialog.execute()
    return dialog, result


def message(ctx, frame, title, text, error=False):
    toolkit = ctx.ServiceManager.createInstanceWithContext("com.sun.star.awt.Toolkit", ctx)
    parent = frame.getContainerWindow() if frame is not None else None
    kind = uno.Enum("com.sun.star.awt.MessageBoxType", "ERRORBOX" if error else "INFOBOX")
    box = toolkit.createMessageBox(parent, kind, 1, title, text)
    box.execute()


class _Search(unohelper.Base, XTextListener):
    """Lists the query's hits as the user types."""

    def __init__(self, dialog, service, bib):
        self.dialog, self.service, self.bib = dialog, service, bib
        self.numbers = []

    def textChanged(self, event):
        query = self.dialog.getControl("query").getText().strip()
        box = self.dialog.getControl("hits")
        box.removeItems(0, box.getItemCount())
        self.numbers = []
        if not query:
            return
        try:
            self.numbers, lines = edit.listed_hits(self.service, self.bib, query)
        except ServiceError as error:
            box.addItem(str(error), 0)
            return
        box.addItems(tuple(lines), 0)

    def disposing(self, event):
        pass


def insert_citation(ctx, service, bib, locator="", parent=None):
    """The records picked and the locator, or None when the user cancels."""
    model = _dialog(ctx, "Insert Citation", 300, 200)
    _model(model, "FixedText", "queryLabel", 6, 6, 288, 10, Label="Find (& and, | or, ! not):")
    _model(model, "Edit", "query", 6, 18, 288, 14)
    _model(model, "ListBox", "hits", 6, 36, 288, 120, MultiSelection=True)
    _model(model, "FixedText", "locatorLabel", 6, 162, 60, 10, Label="Page locator:")
    _model(model, "Edit", "locator", 70, 160, 80, 14, Text=locator)
    _model(model, "Button", "insert", 190, 180, 50, 14, Label="Insert", PushButtonType=OK, DefaultButton=True)
    _model(model, "Button", "cancel", 244, 180, 50, 14, Label="Cancel", PushButtonType=CANCEL)
    search = []

    def prepare(dialog):
        listener = _Search(dialog, service, bib)
        search.append(listener)
        dialog.getControl("query").addTextListener(listener)

    dialog, result = _run(ctx, model, prepare, parent)
    if result != OK:
        return None
    picked = dialog.getControl("hits").getSelectedItemsPos()
    numbers = [search[0].numbers[i] for i in picked if i < len(search[0].numbers)]
    if not numbers:
        return None
    records = [service.show(bib, str(number)) for number in numbers]
    return records, dialog.getControl("locator").getText().strip()


def preferences(ctx, current, parent=None):
    """The preferences the user chose, as keyword arguments of Commands.set_preferences, or None."""
    model = _dialog(ctx, "Document Preferences", 260, 124)
    rows = [("Reference file (.bib):", "bib", current.bib), ("Style file:", "styles", current.styles),
            ("Style (empty: the default):", "style", current.style or "")]
    for n, (label, name, value) in enumerate(rows):
        _model(model, "FixedText", name + "Label", 6, 8 + 20 * n, 90, 10, Label=label)
        _model(model, "Edit", name, 100, 6 + 20 * n, 154, 14, Text=value)
    _model(model, "FixedText", "formLabel", 6, 68, 90, 10, Label="In-text form:")
    _model(model, "ListBox", "form", 100, 66, 154, 14, Dropdown=True, StringItemList=IN_TEXT_FORMS,
           SelectedItems=(IN_TEXT_FORMS.index(current.in_text),))
    _model(model, "Button", "ok", 150, 104, 50, 14, Label="OK", PushButtonType=OK, DefaultButton=True)
    _model(model, "Button", "cancel", 204, 104, 50, 14, Label="Cancel", PushButtonType=CANCEL)
    dialog, result = _run(ctx, model, parent=parent)
    if result != OK:
        return None
    return {"bib": dialog.getControl("bib").getText().strip(), "styles": dialog.getControl("styles").getText().strip(),
            "style": dialog.getControl("style").getText().strip(),
            "in_text": IN_TEXT_FORMS[max(0, dialog.getControl("form").getSelectedItemPos())]}
