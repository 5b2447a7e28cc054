#include "mainwin/ItemOnScreen.h"

#include <string>
#include <utility>

#include "platform/Window.h"
#include "store/SourceLine.h"
#include "store/Windows1252.h"

using namespace platform;

namespace {

// A control is read back with room for its whole field: a shorter read would cut a text that
// came from the file on every save, although only another field was edited.
template <std::size_t N> std::string FieldFromControl(const Window& window, int id, const char (&)[N]) {
    return window.ItemText(id, static_cast<int>(N));
}

// Any of the fields the source line is made of holds something.
bool HasSource(const ReferenceRecord& record) {
    for (std::string_view field :
         {FieldText(record.Source), FieldText(record.Year), FieldText(record.Volume), FieldText(record.Issue),
          FieldText(record.Pages), FieldText(record.Editor)}) {
        if (!field.empty()) {
            return true;
        }
    }
    return false;
}

// The characters of the control's text that the field, read as FieldFromControl reads it, does not
// keep as they were typed.
template <std::size_t N> std::size_t ReplacedInField(const Window& window, int id, const char (&)[N]) {
    return Windows1252Replacements(window.ItemTextUtf8(id), N - 1);
}

} // namespace

void ItemOnScreen::ShowTexts() {
    const ReferenceRecord& current = store.CurrentRecord;
    window.SetItemText(111, FieldText(current.Authors));
    window.SetItemText(112, FieldText(current.Title));
    window.SetItemText(113, SourceLine(current));
    window.SetItemText(114, FieldText(current.Abstract));
    Remember();
}

// The texts are kept as the controls give them back, so that a text the control holds in its own
// form (its line breaks) does not count as a change.
void ItemOnScreen::Remember(bool startsBlank) {
    record = store.CurrentRecord;
    authors = FieldFromControl(window, 111, record.Authors);
    title = FieldFromControl(window, 112, record.Title);
    abstract = FieldFromControl(window, 114, record.Abstract);
    sourceChanged = false;
    blank = startsBlank;
}

void ItemOnScreen::ShowSourceLine(std::string_view text) {
    window.SetItemText(113, text);
    // Only the Citation Source dialog calls this, after changing the fields of CurrentRecord. Other
    // replacements of CurrentRecord (a poked reference) are not the user's edits, so the record is
    // compared here and not when the user moves away.
    sourceChanged = sourceChanged || !SameTexts(store.CurrentRecord, record);
}

bool ItemOnScreen::TextsChanged() const {
    const ReferenceRecord& current = store.CurrentRecord;
    return FieldFromControl(window, 111, current.Authors) != authors ||
           FieldFromControl(window, 112, current.Title) != title ||
           FieldFromControl(window, 114, current.Abstract) != abstract;
}

void ItemOnScreen::ShowCounters() {
    if (store.FileOpen) {
        window.SetItemText(660, std::to_string(store.CurrentIndex + 1));
        window.SetItemText(661, std::to_string(store.file.Count()));
    } else {
        window.SetItemText(660, "0");
        window.SetItemText(661, "0");
    }
}

void ItemOnScreen::ShowPendingCounters() {
    window.SetItemText(660, "NEW");
    window.SetItemText(661, store.FileOpen ? std::to_string(store.file.Count()) : std::string("NONE"));
}

void ItemOnScreen::ShowEmpty() {
    for (int id : {112, 113, 114, 111}) {
        window.SetItemText(id, "");
    }
    // The new item keeps the source of the record shown before (a user enters several articles of
    // one issue), and a save writes it: so it is shown.
    if (HasSource(store.CurrentRecord)) {
        window.SetItemText(113, SourceLine(store.CurrentRecord));
    }
    ShowPendingCounters();
}

ReferenceRecord ItemOnScreen::WithTexts() const {
    ReferenceRecord typed = store.CurrentRecord;
    StoreField(typed.Authors, FieldFromControl(window, 111, typed.Authors));
    StoreField(typed.Title, FieldFromControl(window, 112, typed.Title));
    StoreField(typed.Abstract, FieldFromControl(window, 114, typed.Abstract));
    return typed;
}

std::size_t ItemOnScreen::ReplacedInTexts() const {
    const ReferenceRecord& current = store.CurrentRecord;
    return ReplacedInField(window, 111, current.Authors) + ReplacedInField(window, 112, current.Title) +
           ReplacedInField(window, 114, current.Abstract);
}

// A text that the field could not keep as typed (a character Windows-1252 cannot hold, a text longer
// than the field) would stay on screen as typed until the user moved away: the control takes the
// stored text instead. A control that shows its text as stored is left alone, with the cursor where
// the user left it.
void ItemOnScreen::ShowStoredTexts() {
    const ReferenceRecord& current = store.CurrentRecord;
    const std::pair<int, std::string_view> stored[] = {{111, FieldText(current.Authors)},
                                                       {112, FieldText(current.Title)},
                                                       {114, FieldText(current.Abstract)}};
    for (const auto& [id, text] : stored) {
        if (window.ItemTextUtf8(id) != Windows1252ToUtf8(text)) {
            window.SetItemText(id, text);
        }
    }
}
