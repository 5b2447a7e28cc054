/*
 * Keeps the main window's style box in step with the session's styles. The box is filled at
 * start-up, and each item carries as its data the number that becomes session.CurrentStyle when
 * the item is chosen. Choosing the new-style item runs the edit command at once. After an OK in
 * the editor, the saved name is taken from session.StyleBuffer and put into the box.
 */
#include "mainwin/StyleCommands.h"

#include <string>

#include "mainwin/MainWindow.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "session/Session.h"
#include "store/ReferenceRecord.h"
#include "styles/StyleEditorDialog.h"
#include "styles/StyleList.h"
#include "styles/StyleMessages.h"

using namespace platform;

namespace {

constexpr int StyleBoxId = 166;

} // namespace

// Both handlers capture this, so the object must stay at its address for as long as the window can
// call them.
StyleCommands::StyleCommands(MainWindow& window, Session& session) : window(window), session(session) {
    window.OnControl(StyleBoxId, [this](int notification) {
        if (notification == CBN_SELCHANGE) {
            ChooseStyle();
        }
    });
    window.OnStartUp([this] { LoadStyles(); });
}

ComboBox& StyleCommands::StyleBox() {
    return window.ItemAs<ComboBox>(StyleBoxId);
}

void StyleCommands::LoadStyles() {
    // While this value stands, EditStyle shows a message instead of opening the editor.
    session.CurrentStyle = NoStyleChosen;
    // A missing file is reported and created, and loading then goes on, so the box is filled in
    // either case.
    if (!session.OpenStyleFile()) {
        MessageBox(&window, std::string(StyleFileNotFoundMessage.text),
                   std::string(StyleFileNotFoundMessage.caption), MB_OK);
        session.CreateStyleFile();
    }
    const StyleList list = session.LoadStyles();
    // The list comes in the box's own order, "NEW STYLE" first outside the sorting.
    ComboBox& box = StyleBox();
    box.ResetContent();
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        // The item data belongs to the place InsertString returns; ChooseStyle later reads it back
        // as the style's number.
        const int index = box.InsertString(static_cast<int>(i), list.entries[i].name);
        box.SetItemData(index, list.entries[i].itemValue);
    }
    if (list.selection >= 0) {
        box.SetCurrentSelection(list.selection);
    }
}

void StyleCommands::ChooseStyle() {
    const ComboBox& box = StyleBox();
    const int selection = box.CurrentSelection();
    if (selection < 0) {
        return;
    }
    session.CurrentStyle = static_cast<std::int32_t>(box.ItemData(selection));
    // CurrentStyle has to be set before the command runs, because EditStyle passes it to the
    // editor.
    if (session.CurrentStyle == NewStyleItem) {
        window.RunCommand(commands::EditStyle);
    }
}

void StyleCommands::EditStyle() {
    if (session.CurrentStyle == NoStyleChosen) {
        MessageBox(&window, std::string(MustChooseStyleMessage.text),
                   std::string(MustChooseStyleMessage.caption), MB_OK);
        return;
    }
    StyleEditorDialog dialog(&window, session.Styles(), session.StyleBuffer, session.CurrentStyle);
    if (dialog.Execute() == IDOK) {
        ShowSavedStyle(dialog.SavedRecord(), dialog.IsNewStyle());
    }
}

void StyleCommands::ShowSavedStyle(std::int32_t record, bool isNew) {
    ComboBox& box = StyleBox();
    const std::string name(FieldText(session.StyleBuffer.StyleName));
    int index = -1;
    if (isNew) {
        // Sorted in among the styles; "NEW STYLE" stays first even when the name sorts before it.
        int low = 1, high = box.Count();
        // Binary search for the first name that sorts after the new one. With "NEW STYLE",
        // "Alpha", "Beta", "Gamma" and a new "Beta", low and high go from 1 and 4 to 3 and 4, then
        // to 3 and 3: the new item goes in at 3, behind its equal.
        while (low < high) {
            const int middle = (low + high) / 2;
            if (CompareStyleNames(box.ItemText(middle), name) <= 0) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        index = box.InsertString(low, name);
        session.CurrentStyle = record;
    } else {
        // A renamed style keeps its place until the list is sorted at the next start.
        index = box.CurrentSelection();
        // The selected item is the likely one, but its data decides; if it holds another record,
        // the whole box is searched.
        if (index < 0 || box.ItemData(index) != static_cast<std::uint32_t>(record)) {
            index = -1;
            for (int i = 0; i < box.Count(); ++i) {
                if (box.ItemData(i) == static_cast<std::uint32_t>(record)) {
                    index = i;
                    break;
                }
            }
        }
        if (index < 0) {
            return;
        }
        // An item's text is changed by deleting it and inserting it again at the same index. That
        // drops its data and the selection, so both are set again below.
        box.DeleteString(index);
        index = box.InsertString(index, name);
    }
    box.SetItemData(index, static_cast<std::uint32_t>(record));
    box.SetCurrentSelection(index);
}
