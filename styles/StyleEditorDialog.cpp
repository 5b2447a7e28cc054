/*
 * Moves a style between its record and the dialog's controls. SetupWindow limits the edits and,
 * for an existing style, reads the record into the shared buffer and shows it. Save has Collected
 * lay the controls over a copy of the buffer's style, then puts the result in the buffer and in
 * the file. A name form is a button's distance from its group's id, and a negative form carries
 * the connector or the periods.
 */
#include "styles/StyleEditorDialog.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/Control.h"
#include "platform/Desktop.h"
#include "store/FileMessages.h"
#include "store/ReferenceRecord.h"
#include "styles/StyleMessages.h"

using namespace platform;

namespace {

// The ids have to match the STYLEEDIT template. Each name group is followed directly by its six
// buttons: 117 by 118-123, 124 by 125-130. Renumbering one button breaks the group + form sums in
// SetupWindow and CheckedIn.
enum : int {
    NameEdit = 102,
    FirstAuthorGroup = 103, // its buttons are 104-109, form = id - 103
    MiddleAuthorsGroup = 117,
    LastAuthorGroup = 124,
    AndButton = 131,
    AmpersandButton = 231,
    EtAlAfterEdit = 110,
    EtAlTextEdit = 112,
    EtAlIfMoreThanEdit = 133,
    FirstPageButton = 145,
    FullRangeButton = 146,
    AbbreviatedButton = 139,
    FullNameButton = 140,
    PeriodsBox = 151,
    PlainYearButton = 142,
    ParenthesisedYearButton = 143,
    InTextStyleEdit = 152,
    DescriptorEdit = 148,
    BookDescriptorEdit = 150,
};

constexpr int NameForms = 6;

// The edits hold what their fields can: the field's size less its terminating zero.
struct EditLimit {
    int id;
    int characters;
};
constexpr EditLimit EditLimits[] = {
    {NameEdit, sizeof(StyleRecord::StyleName) - 1},
    {EtAlAfterEdit, 3},
    {EtAlTextEdit, sizeof(StyleRecord::EtAlText) - 1},
    {EtAlIfMoreThanEdit, 3},
    {InTextStyleEdit, sizeof(StyleRecord::InTextStyle) - 1},
    {DescriptorEdit, sizeof(StyleRecord::Descriptor) - 1},
    {BookDescriptorEdit, sizeof(StyleRecord::BookDescriptor) - 1},
};

// Every edit that Collected reads is in the table; 255 is the answer for any other id.
int LimitOf(int id) {
    for (const EditLimit& limit : EditLimits) {
        if (limit.id == id) {
            return limit.characters;
        }
    }
    return 255;
}

bool IsNameForm(int form) {
    return form >= 1 && form <= NameForms;
}

} // namespace

StyleEditorDialog::StyleEditorDialog(Window* parent, StyleFile& file, StyleRecord& styleBuffer,
                                     std::int32_t record)
    : PatternDialog(parent, "STYLEEDIT"), file(file), styleBuffer(styleBuffer), record(record) {
    OnControl(IDOK, [this](int notification) {
        if (notification == BN_CLICKED) {
            Save();
        }
    });
    // The file stays untouched, but for an existing style the shared buffer keeps the record that
    // SetupWindow read into it.
    OnControl(IDCANCEL, [this](int notification) {
        if (notification == BN_CLICKED) {
            EndDialog(IDCANCEL);
        }
    });
}

void StyleEditorDialog::Check(int id, bool checked) {
    ItemAs<Button>(id).SetChecked(checked);
}

bool StyleEditorDialog::IsChecked(int id) const {
    return ItemAs<Button>(id).IsChecked();
}

// Takes the group's own id, one below its first button: form 3 of the middle authors is button
// 120. The lowest checked form wins.
int StyleEditorDialog::CheckedIn(int group) const {
    for (int form = 1; form <= NameForms; ++form) {
        if (IsChecked(group + form)) {
            return form;
        }
    }
    return 0;
}

void StyleEditorDialog::SetupWindow() {
    PatternDialog::SetupWindow();
    for (const EditLimit& limit : EditLimits) {
        ItemAs<Edit>(limit.id).SetLimit(limit.characters);
    }
    // The limits above apply to a new style too; nothing is read for it, so the buffer still holds
    // whatever it held before the dialog opened.
    if (IsNewStyle()) {
        return;
    }
    styleBuffer = file.Read(record);
    const StyleRecord& style = styleBuffer;
    SetItemText(NameEdit, FieldText(style.StyleName));
    // A form outside 1-6 (a style saved before any style was read) leaves its group unchecked.
    const std::pair<int, int> groups[] = {{FirstAuthorGroup, style.FirstAuthorForm.Get()},
                                          {MiddleAuthorsGroup, MiddleNameForm(style)},
                                          {LastAuthorGroup, LastNameForm(style)}};
    for (auto [group, form] : groups) {
        if (IsNameForm(form)) {
            Check(group + form);
        }
    }
    switch (LastAuthorConnector(style)) {
    case Connector::And:
        Check(AndButton);
        break;
    case Connector::Ampersand:
        Check(AmpersandButton);
        break;
    case Connector::None:
        break;
    }
    SetItemText(EtAlAfterEdit, std::to_string(style.EtAlAfter.Get()));
    SetItemText(EtAlIfMoreThanEdit, std::to_string(style.EtAlIfMoreThan.Get()));
    SetItemText(EtAlTextEdit, FieldText(style.EtAlText));
    Check(PeriodsBox, JournalPeriods(style));
    // The sign is dropped because it belongs to the periods box: both 1 and -1 check the
    // abbreviated button. Any other size shows as the full name.
    Check(std::abs(int{style.JournalForm.Get()}) == 1 ? AbbreviatedButton : FullNameButton);
    // A value other than 1 shows as the second choice here and for the pages, and a save then
    // writes it as 2 unless the user picks the first.
    Check(style.YearForm.Get() == 1 ? PlainYearButton : ParenthesisedYearButton);
    Check(style.PagesForm.Get() == 1 ? FirstPageButton : FullRangeButton);
    SetItemText(DescriptorEdit, FieldText(style.Descriptor));
    SetItemText(BookDescriptorEdit, FieldText(style.BookDescriptor));
    SetItemText(InTextStyleEdit, FieldText(style.InTextStyle));
}

// Works on a local copy, so a save that is refused afterwards leaves the shared buffer as it was.
StyleRecord StyleEditorDialog::Collected() const {
    // A name-form group without a checked button keeps the buffer's value: for a new style, that of
    // the style read last.
    StyleRecord style = IsNewStyle() ? NewStyleRecord(styleBuffer) : styleBuffer;
    // For a text field, the limit plus one is the field's full size again, terminating zero
    // included.
    const auto text = [this](int id) { return ItemText(id, LimitOf(id) + 1); };
    StoreField(style.StyleName, text(NameEdit));
    if (int form = CheckedIn(FirstAuthorGroup)) {
        style.FirstAuthorForm.Set(static_cast<std::int16_t>(form));
    }
    if (int form = CheckedIn(MiddleAuthorsGroup)) {
        style.MiddleAuthorForm.Set(static_cast<std::int16_t>(form));
    }
    if (int form = CheckedIn(LastAuthorGroup)) {
        style.LastAuthorForm.Set(static_cast<std::int16_t>(form));
    }
    // The connector makes the forms negative; a kept value that is negative already stays so
    // rather than being turned back.
    if (IsChecked(AndButton) || IsChecked(AmpersandButton)) {
        style.LastAuthorForm.Set(static_cast<std::int16_t>(-LastNameForm(style)));
    }
    // "And" negates the last form only, the ampersand the middle form as well, so the middle sign
    // tells them apart. With form 2 chosen in both groups, "and" stores 2 and -2 for middle and
    // last, the ampersand -2 and -2. This has to follow the group choices above, which store
    // positive forms.
    if (IsChecked(AmpersandButton)) {
        style.MiddleAuthorForm.Set(static_cast<std::int16_t>(-MiddleNameForm(style)));
    }
    style.EtAlAfter.Set(ParseStyleNumber(text(EtAlAfterEdit)));
    style.EtAlIfMoreThan.Set(ParseStyleNumber(text(EtAlIfMoreThanEdit)));
    StoreField(style.EtAlText, text(EtAlTextEdit));
    const std::int16_t journal = IsChecked(AbbreviatedButton) ? 1 : 2;
    // Abbreviated with periods is stored as -1, the full name with periods as -2.
    style.JournalForm.Set(IsChecked(PeriodsBox) ? static_cast<std::int16_t>(-journal) : journal);
    style.YearForm.Set(IsChecked(PlainYearButton) ? 1 : 2);
    style.PagesForm.Set(IsChecked(FirstPageButton) ? 1 : 2);
    StoreField(style.Descriptor, text(DescriptorEdit));
    StoreField(style.BookDescriptor, text(BookDescriptorEdit));
    StoreField(style.InTextStyle, text(InTextStyleEdit));
    return style;
}

void StyleEditorDialog::Save() {
    const StyleRecord style = Collected();
    // The dialog stays open, as for a full file, so that the user can still cancel.
    if (file.IsReadOnly()) {
        MessageBox(this, std::string(ReadOnlyFileMessage.text), std::string(ReadOnlyFileMessage.caption),
                   MB_OK);
        return;
    }
    // Only a new style needs room; an existing one can still be rewritten in a full file.
    if (IsNewStyle() && file.IsFull()) {
        MessageBox(this, std::string(StyleFileFullMessage.text), std::string(StyleFileFullMessage.caption),
                   MB_OK | MB_ICONSTOP);
        return;
    }
    // The buffer changes only past both refusals. If the write below throws, EndDialog is not
    // reached and savedRecord keeps its earlier value.
    styleBuffer = style;
    if (IsNewStyle()) {
        // The number comes from Append, which counts under the file's lock, so it is right even if
        // another program added a style since the IsFull check.
        savedRecord = file.Append(styleBuffer);
    } else {
        file.Write(record, styleBuffer);
        savedRecord = record;
    }
    EndDialog(IDOK);
}
