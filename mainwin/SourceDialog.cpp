/*
 * Fills a dialog from the session's current record and, on OK, writes the edited texts back
 * through the session. SetupWindow puts the fields into the controls; Accept reads them again,
 * stores them in a copy of the record and hands that copy to ChangeItem. The host then shows the
 * new source line and, where characters had to be replaced, a count of them. A pending new item
 * can be saved from here before the dialog closes.
 */
#include "mainwin/SourceDialog.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/Control.h"
#include "platform/Desktop.h"
#include "session/Session.h"
#include "session/SessionHost.h"
#include "store/SourceLine.h"
#include "store/Windows1252.h"

using namespace platform;

namespace {

// Control ids of the SOURCE template that the constructor names. Setup and Accept both address the
// controls by these numbers, so they have to agree with the template.
enum : int {
    JournalOrBookEdit = 107,
    YearEdit = 106,
    BookCheck = 117,
    VolumeEdit = 108,
    IssueEdit = 109,
    PagesEdit = 110,
    EditorEdit = 112,
    PublisherEdit = 113,
    CityEdit = 116,
    KeywordsEdit = 118,
};

constexpr std::string_view KeywordsMark = "MH:";

// Reads at most `characters` of a control, but never fewer than the field can hold: a text shown
// from the record and left alone must come back whole, not lose its tail on every OK.
template <std::size_t N> int ReadLimit(int characters, const char (&)[N]) {
    // N counts the array's terminating zero, hence the - 1. With 9 characters asked for, a
    // char[10] gives 9, while a char[20] gives 19.
    return std::max(characters, static_cast<int>(N) - 1);
}
template <std::size_t N>
std::string ReadFor(const Window& dialog, int id, int characters, const char (&field)[N]) {
    return dialog.ItemText(id, ReadLimit(characters, field) + 1);
}

} // namespace

SourceDialog::SourceDialog(Window* owner, Session& session, SessionHost& host)
    : PatternDialog(owner, "SOURCE"), session(session), host(host) {
    // Other notifications from the OK button are ignored, so only a click stores anything.
    OnControl(IDOK, [this](int notification) {
        if (notification == BN_CLICKED) {
            Accept();
        }
    });
}

void SourceDialog::SetupWindow() {
    PatternDialog::SetupWindow();
    const ReferenceStore& store = session.Store();
    // The controls are filled only from a record that belongs to an open file; for a pending new
    // item they are left as the base class set them up.
    if (!store.FileOpen || store.NewItemPending) {
        return;
    }
    const ReferenceRecord& record = store.CurrentRecord;
    SetItemText(YearEdit, FieldText(record.Year));
    SetItemText(JournalOrBookEdit, FieldText(record.Source));
    SetItemText(VolumeEdit, FieldText(record.Volume));
    SetItemText(IssueEdit, FieldText(record.Issue));
    SetItemText(PagesEdit, FieldText(record.Pages));
    SetItemText(EditorEdit, FieldText(record.Editor));
    SetItemText(PublisherEdit, FieldText(record.Publisher));
    SetItemText(CityEdit, FieldText(record.City));
    ItemAs<Button>(BookCheck).SetChecked(IsBook(record));
    std::string_view keywords = FieldText(record.Keywords);
    // The mark is kept out of the edit box: "MH:Asthma" shows as "Asthma", and Accept puts the
    // mark back. Keywords without the mark are not shown.
    if (keywords.starts_with(KeywordsMark)) {
        SetItemText(KeywordsEdit, keywords.substr(KeywordsMark.size()));
    }
}

void SourceDialog::Accept() {
    // Work on a copy, so the fields the dialog does not edit keep their values and the session
    // sees the edits only in ChangeItem. Its array sizes also set how much ReadFor reads.
    ReferenceRecord record = session.Store().CurrentRecord;
    SourceTexts texts;
    texts.journalOrBook = ReadFor(*this, JournalOrBookEdit, 254, record.Source);
    texts.year = ReadFor(*this, YearEdit, 9, record.Year);
    texts.volume = ReadFor(*this, VolumeEdit, 9, record.Volume);
    texts.issue = ReadFor(*this, IssueEdit, 9, record.Issue);
    texts.pages = ReadFor(*this, PagesEdit, 9, record.Pages);
    texts.editor = ReadFor(*this, EditorEdit, 79, record.Editor);
    texts.publisher = ReadFor(*this, PublisherEdit, 59, record.Publisher);
    texts.city = ReadFor(*this, CityEdit, 59, record.City);
    const std::string keywords = ItemText(KeywordsEdit, 196 + 1);
    // The characters typed that Windows-1252 cannot hold, within what is read of each control.
    std::size_t replaced = Windows1252Replacements(ItemTextUtf8(KeywordsEdit), 196);
    // Each limit must match the one in the ReadFor call for the same control; otherwise the count
    // would cover characters that are not stored, or miss some that are.
    for (const auto& [id, limit] :
         {std::pair{JournalOrBookEdit, ReadLimit(254, record.Source)},
          std::pair{YearEdit, ReadLimit(9, record.Year)}, std::pair{VolumeEdit, ReadLimit(9, record.Volume)},
          std::pair{IssueEdit, ReadLimit(9, record.Issue)}, std::pair{PagesEdit, ReadLimit(9, record.Pages)},
          std::pair{EditorEdit, ReadLimit(79, record.Editor)},
          std::pair{PublisherEdit, ReadLimit(59, record.Publisher)},
          std::pair{CityEdit, ReadLimit(59, record.City)}}) {
        replaced += Windows1252Replacements(ItemTextUtf8(id), static_cast<std::size_t>(limit));
    }
    // The box is consulted only when the editor is empty. The space goes into texts before the
    // fields are stored, so the record and the source line both receive it.
    if (ItemAs<Button>(BookCheck).IsChecked() && texts.editor.empty()) {
        texts.editor = " "; // a book without an editor
    }

    StoreField(record.Year, texts.year);
    StoreSource(record, texts.journalOrBook);
    StoreField(record.Volume, texts.volume);
    StoreField(record.Issue, texts.issue);
    StoreField(record.Pages, texts.pages);
    StoreField(record.Editor, texts.editor);
    StoreField(record.Publisher, texts.publisher);
    StoreField(record.City, texts.city);
    // An empty box leaves Keywords untouched, so text without the mark, which was never shown,
    // survives an OK.
    if (!keywords.empty()) {
        StoreField(record.Keywords, std::string(KeywordsMark) + keywords);
    }

    session.ChangeItem(record);
    host.ShowSourceLine(DialogSourceLine(texts, IsBook(record)));
    if (replaced > 0) {
        host.ShowStatusText(ReplacedCharactersText(replaced));
    }

    // The question comes after ChangeItem, so a Yes saves the item with these edits. Either answer
    // closes the dialog with IDOK.
    if (session.Store().NewItemPending &&
        MessageBox(this, "Save Reference ?", "New Reference...", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        host.SaveShownItem();
        host.RefreshCounters();
    }
    EndDialog(IDOK);
}
