// The main window's menu keys: shown beside their items, and run through the window system's own
// shortcut handling while the keyboard is in a field of the record.

#include "StyleWindowTest.h"

#include "platform/Clipboard.h"
#include "platform/testing/Keyboard.h"

using namespace platform;
using platform::testing::PressKeys;

namespace {

// Each test starts with its own scratch record file and a single style, then sends keys to the
// main window while one of its fields has the focus.
class MenuKeysTest : public StyleWindowTest {
protected:
    // The style goes to disk before the program starts. "A. T" joins author and title, so record 1
    // exports as "Author 1. " plus its title.
    MainWindow& StartWithStyle(int references) {
        WriteStyles({MakeStyle("DEFAULT", "A. T")});
        return StartWith("refs.bib", references);
    }
    // The window is activated before the field takes the focus, and the messages are run so that
    // the change has taken effect when it is checked. A failed ASSERT leaves this helper only, not
    // the calling test.
    void FocusField(int id) {
        Main().Activate();
        Main().Item(id).SetFocus();
        platform::testing::ProcessMessages();
        ASSERT_EQ(Main().FocusedItem(), id);
    }
};

TEST_F(MenuKeysTest, TheMenuShowsEachItemsKey) {
    StartWithStyle(1);
    // The key is held apart from the item's text: 213 reads "Previous Reference" with no key in
    // it.
    const std::pair<int, const char*> keys[] = {
        {201, "Ctrl+X"}, {202, "Ctrl+C"},    {203, "Ctrl+V"},      {211, "Ctrl+S"},
        {212, "Ctrl+F"}, {213, "Ctrl+PgUp"}, {214, "Ctrl+PgDown"}, {801, "Ctrl+Shift+C"}};
    for (auto [command, key] : keys) {
        EXPECT_EQ(Main().GetMenu()->KeyText(command), key) << command;
    }
    EXPECT_EQ(Main().GetMenu()->KeyText(204), "") << "Go To has no key";
    EXPECT_EQ(Main().GetMenu()->ItemText(213), "Previous Reference");
    EXPECT_EQ(Main().GetMenu()->ItemText(214), "Next Reference");
}

// Every pass goes 1, 2, 3, 2, 1, so the next field starts at record 1 again and its text can be
// compared with what was read there.
TEST_F(MenuKeysTest, PreviousAndNextStepThroughTheFileFromInsideAField) {
    StartWithStyle(3);
    for (int field : {111, 112, 114}) {
        SCOPED_TRACE(field);
        FocusField(field);
        const std::string text = Main().ItemText(field);
        PressKeys(Main(), "Ctrl+PgDown");
        EXPECT_EQ(Shown(), "2/3 Author 2");
        PressKeys(Main(), "Alt+Right");
        EXPECT_EQ(Shown(), "3/3 Author 3");
        PressKeys(Main(), "Alt+Left");
        EXPECT_EQ(Shown(), "2/3 Author 2");
        PressKeys(Main(), "Ctrl+PgUp");
        EXPECT_EQ(Shown(), "1/3 Author 1");
        EXPECT_EQ(Main().ItemText(field), text) << "the field got nothing of the keys";
    }
    // Two commands move from record 1 to 3; the key then meets the end and raises the one scripted
    // message.
    user.AnswerMessageBox("File at End", "Sorry...", IDOK);
    Main().SendMessage(WM_COMMAND, 214, 0);
    Main().SendMessage(WM_COMMAND, 214, 0);
    PressKeys(Main(), "Ctrl+PgDown");
    ExpectScriptUsed();
    EXPECT_EQ(Shown(), "3/3 Author 3");
}

TEST_F(MenuKeysTest, SaveFindAndExportRunFromTheirKeys) {
    StartWithStyle(2);
    FocusField(112);
    auto& title = static_cast<Edit&>(Main().Item(112));
    // Selecting everything makes the typed text replace the title. The focus stays in the field,
    // so the save has to pick up an edit still in progress.
    title.SetSelection(0, -1);
    title.Type("Edited");
    PressKeys(Main(), "Ctrl+S");
    EXPECT_EQ(TitlesIn(directory.File("refs.bib")), (std::vector<std::string>{"Edited", "Title 2"}));

    bool found = false;
    user.HandleDialog("FINDDLG", [&found](Dialog& dialog) {
        found = true;
        dialog.PressButton(IDCANCEL);
    });
    PressKeys(Main(), "Ctrl+F");
    EXPECT_TRUE(found);

    // Known text is put there first, so the export cannot pass on old clipboard contents.
    clipboard::Put({{"CF_TEXT", "before"}});
    PressKeys(Main(), "Ctrl+Shift+C");
    EXPECT_EQ(clipboard::Get("CF_TEXT").value_or(""), "Author 1. Edited");
    EXPECT_EQ(Main().ItemText(999), "EXPORTING...");
    ExpectScriptUsed();
    EXPECT_TRUE(user.MessageBoxes().empty());
}

// Cut, Copy and Paste show the keys a field takes itself: in a field each works once, as before.
TEST_F(MenuKeysTest, CutCopyAndPasteKeysWorkOnceInAField) {
    StartWithStyle(1);
    FocusField(112);
    auto& title = static_cast<Edit&>(Main().Item(112));
    // Characters 0 to 5 are "Title"; pasted at 7 they give "Title 1Title", and a second paste
    // would show as one more "Title". Cutting 0 to 6 takes the space too.
    title.SetSelection(0, 5);
    PressKeys(Main(), "Ctrl+C");
    title.SetSelection(7, 7);
    PressKeys(Main(), "Ctrl+V");
    EXPECT_EQ(Main().ItemText(112), "Title 1Title");
    title.SetSelection(0, 6);
    PressKeys(Main(), "Ctrl+X");
    EXPECT_EQ(Main().ItemText(112), "1Title");
    title.SetSelection(0, 0);
    PressKeys(Main(), "Ctrl+V");
    EXPECT_EQ(Main().ItemText(112), "Title 1Title");
    ExpectScriptUsed();
}

TEST_F(MenuKeysTest, AGrayedItemsKeyDoesNothing) {
    StartWithStyle(3);
    // Stepping to record 2 proves the key works and leaves a record 3 to go to, so standing still
    // can only come from the grayed item.
    PressKeys(Main(), "Ctrl+PgDown");
    ASSERT_EQ(Shown(), "2/3 Author 2");
    Main().GetMenu()->EnableItem(214, false);
    PressKeys(Main(), "Ctrl+PgDown");
    EXPECT_EQ(Shown(), "2/3 Author 2");
}

} // namespace
