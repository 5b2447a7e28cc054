/*
 * Checks the resource script parser on short texts, then the resources that the program itself
 * uses. The first tests pass a text to ParseResourceScript and look up the result by name or id,
 * or catch the ResourceScriptError and compare its line. The last two read the shared Resources()
 * and load pictures, icons and strings by name or number, so they fail when a piece is missing
 * even if the parser works.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Drawing.h"
#include "platform/ResourceScript.h"

using namespace platform;

TEST(ResourceScriptTest, ParsesDialogsMenusStringsAndPictures) {
    const ResourceScript script = ParseResourceScript(R"res(
# a comment
DIALOG Small 1 2 30 40
  CAPTION "Say \"quoted\" \\ back"
  STYLE POPUP CAPTION SYSMENU
  CONTROL EDIT 101 "" 4 5 60 12 MULTILINE DISABLED
  CONTROL STATIC -1 "Label" 1 1 20 8
END
MENU Bar
  POPUP "&File  "
    ITEM 104 "New" CHECKED
    SEPARATOR
    POPUP "Sub"
      ITEM 803 "...(Smith, 1987)"
    END
  END
END
STRINGTABLE
  901 "Open Folview Window"
END
BITMAP File1btn "pictures/file1btn.xpm"
)res");
    // Names are found whatever their case: the script says "Small", and further down "Bar" and
    // "File1btn" are looked up in another case too.
    const DialogTemplate* dialog = script.FindDialog("SMALL");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, "Say \"quoted\" \\ back");
    EXPECT_TRUE(dialog->Has("caption")) << "CAPTION without a text is a style";
    ASSERT_EQ(dialog->controls.size(), 2u);
    EXPECT_EQ(dialog->controls[0].kind, ControlKind::Edit);
    EXPECT_TRUE(dialog->controls[0].Has("DISABLED"));
    EXPECT_EQ(dialog->controls[1].id, -1);

    const MenuTemplate* menu = script.FindMenu("bar");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->popups.size(), 1u);
    // The blanks at the end of a menu title belong to its text and must survive parsing.
    EXPECT_EQ(menu->popups[0].text, "&File  ");
    ASSERT_EQ(menu->popups[0].entries.size(), 3u);
    EXPECT_TRUE(menu->popups[0].entries[0].checked);
    // The separator takes a place of its own in the list, so the submenu after "New" is entry 2,
    // not 1.
    EXPECT_EQ(menu->popups[0].entries[2].entries[0].id, 803);
    // A missing string turns into empty text here, so the check fails with a message instead of
    // reading an empty optional.
    EXPECT_EQ(script.FindString(901).value_or(""), "Open Folview Window");
    EXPECT_EQ(script.FindBitmapFile("FILE1BTN").value_or(""), "pictures/file1btn.xpm");
}

// Scripts are read as UTF-8: the two bytes C3 A9 become the single byte E9.
TEST(ResourceScriptTest, TextsBecomeWindows1252) {
    const ResourceScript script = ParseResourceScript("STRINGTABLE\n 1 \"Caf\xC3\xA9\"\nEND\n");
    EXPECT_EQ(script.FindString(1).value_or(""), "Caf\xE9");
}

TEST(ResourceScriptTest, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"DIALOG A 1 2 3 4\n  CAPTION \"open\n", 2},
        {"\n\nWIDGET X\n", 3},
        {"DIALOG A 1 2 3\nEND\n", 2},
        {"MENU M\n  POPUP \"x\"\n    ITEM \"no id\"\n", 3},
        {"DIALOG A 1 2 3 4\n  CONTROL SLIDER 5 \"\" 1 1 1 1\nEND\n", 2},
        {"STRINGTABLE\n  7 \"bad \\q escape\"\nEND\n", 2},
        {"ACCELERATORS K\n  5 Ctrl+Alt+PgDown\n  6 Meta+Q\nEND\n", 3},
    };
    for (const Case& c : cases) {
        try {
            ParseResourceScript(c.text);
            // Without this, a faulty text that the parser accepts would pass the test unnoticed.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ResourceScriptError& error) {
            EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.what();
        }
    }
}

TEST(ResourceScriptTest, AcceleratorKeys) {
    for (const char* key :
         {"F3", "F12", "S", "s", "7", "Ctrl+S", "Alt+Left", "Ctrl+Shift+C", "Shift+Ctrl+Del"}) {
        // Modifiers may come in either order before the key, and a single letter may be of either
        // case.
        EXPECT_TRUE(IsAcceleratorKey(key)) << key;
    }
    // Refused are function keys outside F1 to F12, a repeated or unknown modifier, a modifier in
    // small letters, modifiers without a key, and anything after the key.
    for (const char* key : {"", "F0", "F13", "F1x", "Ctrl+", "+", "Ctrl+Ctrl+S", "Meta+S", "ctrl+S",
                            "Ctrl+PgDn", "Ctrl+Alt", "Left+Ctrl", "Ctrl+S+T"}) {
        EXPECT_FALSE(IsAcceleratorKey(key)) << key;
    }
}

TEST(ResourceScriptTest, TheProgramsResourcesHoldEveryNamedPiece) {
    const ResourceScript& resources = Resources();
    for (const char* dialog : {"FOLIAN", "ABOUT", "SOURCE", "FINDDLG", "STYLEEDIT", "FOLVIEW", "PROJECT",
                               "PRINTDLG", "PRINTSEL", "PISELECT"}) {
        // EXPECT and not ASSERT, so that one run names every missing piece.
        EXPECT_NE(resources.FindDialog(dialog), nullptr) << dialog;
    }
    for (const char* menu : {"FILEMENU", "FOLVIEWMENU", "PROJECTMENU"}) {
        EXPECT_NE(resources.FindMenu(menu), nullptr) << menu;
    }
    for (const char* bitmap : {"BITBACK", "FolviewBtn", "Findbtn", "Openprojbtn", "File1btn", "File2btn",
                               "newprojbtn", "NewRefBtn", "saverefbtn", "Printbtn", "Leftbtn", "rightbtn",
                               "DblLeftBtn", "DblRightBtn", "Outbox"}) {
        // The picture is loaded, not just looked up, so a name whose picture cannot be loaded
        // fails as well.
        EXPECT_FALSE(Bitmap::Load(bitmap).IsNull()) << bitmap;
    }
    for (const char* icon : {"FOLIAN", "BookCase"}) {
        EXPECT_FALSE(Bitmap::LoadIcon(icon).IsNull()) << icon;
    }
    const std::pair<int, const char*> tips[] = {
        {901, "Open Folview Window"}, {902, "Find an Item"},       {903, "Open Project"},
        {904, "Open Folianex File"},  {905, "Save Folianex File"}, {906, "New Project"},
        {908, "New Reference"},       {909, "Save Reference"},     {910, "Print"},
        {911, "Previous Reference"},  {912, "Next Reference"},     {913, "Beginning of File"},
        {914, "End of File"},         {915, "Export Reference"}};
    for (auto [id, text] : tips) {
        EXPECT_EQ(LoadString(id, 59), text);
    }
    // 907 is the gap in the numbers above; asking for it must give empty text and not fail.
    EXPECT_EQ(LoadString(907, 59), "") << "no string, empty text";
}

// Every menu of the menu bars opens from the keyboard (Alt and its underlined letter), and no item's
// text has a doubled blank inside it (a menu's own title is padded at its end, as it always was).
TEST(ResourceScriptTest, EveryMenuHasItsMnemonicAndNoItemADoubleBlank) {
    for (const MenuTemplate& menu : Resources().menus) {
        // Held in a named std::function because the lambda calls itself for submenus, which it
        // does through the captured reference.
        const std::function<void(const std::vector<MenuEntry>&)> check =
            [&](const std::vector<MenuEntry>& list) {
                for (const MenuEntry& entry : list) {
                    std::string text = entry.text;
                    if (entry.kind == MenuEntry::Kind::Popup) {
                        // Only the padding at the end of a menu's title is cut: "&File  " becomes
                        // "&File". For a title of blanks alone the search gives npos, and npos + 1
                        // is 0, so the whole text goes.
                        text.erase(text.find_last_not_of(' ') + 1);
                        check(entry.entries);
                    }
                    // Items other than popups are searched uncut, so two blanks at their end fail
                    // too.
                    EXPECT_EQ(text.find("  "), std::string::npos)
                        << menu.name << ": \"" << entry.text << "\"";
                }
            };
        check(menu.popups);
        // Only the titles on the bar itself need a mnemonic here; submenus are not asked for one.
        for (const MenuEntry& popup : menu.popups) {
            // The References menu's title is set by the program, with its own mnemonic.
            EXPECT_NE(popup.text.find('&'), std::string::npos) << menu.name << ": \"" << popup.text << "\"";
        }
    }
}
