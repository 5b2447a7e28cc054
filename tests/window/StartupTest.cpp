/*
 * Checks the main window from start-up to exit: its first state, controls, menus, timers, colours,
 * button tips and the questions asked before closing. Tests call Start and then drive the window
 * through menu choices, messages or control texts, while a scripted user supplies the queued
 * answers and logs what was shown. Time is simulated: AdvanceClock fires the timers, so periods
 * are tested to the millisecond without waiting. Answers must be queued before the action that
 * raises the question, because the action runs through to its result.
 */
#include "MainWindowTestSupport.h"

#include "dialogs/StatusPopup.h"
#include "platform/Control.h"
#include "platform/Menu.h"
#include "support/BibFixture.h"

using namespace platform;
using platform::testing::ScriptedUser;

TEST_F(MainWindowTest, StartsWithTheAboutBoxThenShowsAnEmptyNewItem) {
    MainWindow& window = Start();

    // Stops the test on an empty log, since front() below needs at least one entry.
    ASSERT_FALSE(user.Log().empty());
    EXPECT_EQ(user.Log().front().kind, ScriptedUser::Shown::Kind::Dialog);
    EXPECT_EQ(user.Log().front().text, "ABOUT");
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(window.Caption(), "FOLIANEX");
    EXPECT_EQ(window.ItemText(660), "NEW");
    EXPECT_EQ(window.ItemText(661), "NONE");
    EXPECT_EQ(window.ItemText(111), "");
    EXPECT_EQ(window.ItemText(112), "");
    // The two lines built from fields hold a single space for an empty item, unlike the edit
    // controls above, which are truly empty.
    EXPECT_EQ(window.ItemText(113), " ");
    EXPECT_EQ(window.ItemText(114), " ");
    // The window opens on a pending new item with no file behind it. The exit tests rely on this
    // state: typing into it is enough to raise the save question.
    EXPECT_TRUE(window.Store().NewItemPending);
    EXPECT_FALSE(window.Store().FileOpen);
    EXPECT_TRUE(window.AcceptsDroppedFiles());
    EXPECT_TRUE(application->FirstInstance);
}

TEST_F(MainWindowTest, TheAboutBoxCarriesTheVersion) {
    std::string version;
    // The handler writes to a local variable by reference, so the dialog must run before this test
    // returns. It also has to press OK itself to close the box.
    user.HandleDialog("ABOUT", [&](Dialog& about) {
        for (Control* control : about.Controls()) {
            // Finds the label by its text, not by a control id. If several controls contained the
            // word, the last one would be compared.
            if (control->Text().find("Version") != std::string::npos) {
                version = control->Text();
            }
        }
        about.PressButton(IDOK);
    });
    Start();
    Main().GetMenu()->Choose(107);
    EXPECT_EQ(version, "Version 3.2");
}

TEST_F(MainWindowTest, BuildsEveryControlOfItsTemplateInDialogUnits) {
    MainWindow& window = Start();
    // Looks the controls up by id alone; position and size are sampled further down for two of
    // them.
    for (int id : {165, 166, 904, 905, 910, 908, 909, 915, 906, 903, 902, 901, 102, 111, 103,
                   112, 163, 113, 106, 114, 160, 161, 660, 661, 913, 911, 912, 914, 999}) {
        EXPECT_NE(window.FindItem(id), nullptr) << "control " << id;
    }
    // Dialog units scale with the font: the status line (113,250 125x12) and the first toolbar
    // button (95,8 18x20) keep their proportions to the window (338 x 265).
    Rect client = window.ClientRect();
    Rect status = window.Item(999).Geometry();
    Rect button = window.Item(904).Geometry();
    // Multiplies before dividing, because 113 / 338 is 0 in integer arithmetic. A client width of
    // 676 gives 676 * 113 / 338 = 226, and the tolerance of 2 pixels absorbs rounding.
    EXPECT_NEAR(status.left, client.Width() * 113 / 338, 2);
    EXPECT_NEAR(status.Width(), client.Width() * 125 / 338, 2);
    EXPECT_NEAR(button.top, client.Height() * 8 / 265, 2);
    EXPECT_NEAR(button.Height(), client.Height() * 20 / 265, 2);
    // The source line is not typed into directly; its text comes from the record.
    EXPECT_FALSE(window.Item(113).IsEnabled());
}

TEST_F(MainWindowTest, MenuHasTheCommandTableInOrder) {
    MainWindow& window = Start();
    struct Item {
        int id;
        const char* text;
    };
    // A null caption means that the pop-up's own text is not compared, while its entries still
    // are.
    struct Popup {
        const char* text;
        std::vector<Item> items; // id 0: separator, -1: the "Export to Text" sub-pop-up
    };
    // Entries are matched by position, so separators need rows of their own and moving a command
    // in the menu means moving its row here. Captions are compared exactly, including the trailing
    // spaces and the ampersand that marks the access key.
    const std::vector<Popup> expected = {
        {"&File     ",
         {{104, "New"},
          {106, "Open..."},
          {111, "Save"},
          {102, "Save As..."},
          {108, "Print References..."},
          {109, "New Instance"},
          {110, "Append..."},
          {0, ""},
          {103, "Exit"}}},
        {"&Edit        ",
         {{210, "New Item"},
          {211, "Save Item"},
          {0, ""},
          {201, "Cut"},
          {202, "Copy"},
          {203, "Paste"},
          {0, ""},
          {205, "Copy Record"},
          {206, "Paste Record"},
          {207, "Delete Record"},
          {0, ""},
          {212, "Find..."},
          {204, "Go To..."},
          {213, "Previous Reference"},
          {214, "Next Reference"}}},
        {"E&xport       ",
         {{801, "Export to Reference Note"},
          {-1, "Export to Text"},
          {805, "Export to File..."},
          {806, "Close Export File"}}},
        {"&Import      ",
         {{301, "NLM Format..."},
          {302, "PsycLit Database..."},
          {303, "BRS Colleague..."},
          {304, "Generic..."},
          {305, "Import Formatted..."},
          {307, "RIS..."},
          {308, "BibTeX..."},
          {309, "CSL-JSON..."},
          {306, "Import Custom..."}}},
        {"&Project     ",
         {{701, "New Project"},
          {702, "Open Project..."},
          {703, "Save Project..."},
          {704, "Close Project"},
          {705, "Export Project..."}}},
        {nullptr,
         {{401, "FolianView"},
          {403, "Folview: Hide Main Window"},
          {405, "Find Duplicates..."},
          {0, ""},
          {402, "Edit Style..."}}},
        {"&Help", {{115, "Help..."}, {404, "Button Help Off"}, {107, "About"}}},
    };
    const std::vector<MenuEntry> popups = window.GetMenu()->Popups();
    // The count is asserted before the loop because popups is indexed by the expected table's
    // positions. The entry count below guards the inner loop in the same way.
    ASSERT_EQ(popups.size(), expected.size());
    for (size_t p = 0; p < expected.size(); ++p) {
        if (expected[p].text) {
            EXPECT_EQ(popups[p].text, expected[p].text);
        }
        ASSERT_EQ(popups[p].entries.size(), expected[p].items.size()) << "pop-up " << popups[p].text;
        for (size_t i = 0; i < expected[p].items.size(); ++i) {
            const MenuEntry& entry = popups[p].entries[i];
            const Item& item = expected[p].items[i];
            // A separator has neither id nor text worth comparing, so its kind is checked instead.
            if (item.id == 0) {
                EXPECT_EQ(entry.kind, MenuEntry::Kind::Separator) << popups[p].text << " entry " << i;
            } else if (item.id == -1) {
                // The sub-pop-up has no row of its own in the table. Its two entries, 803 and 804,
                // are checked here, after the size check that makes indexing them valid.
                ASSERT_EQ(entry.kind, MenuEntry::Kind::Popup);
                EXPECT_EQ(entry.text, item.text);
                ASSERT_EQ(entry.entries.size(), 2u);
                EXPECT_EQ(entry.entries[0].id, 803);
                EXPECT_EQ(entry.entries[0].text, "...(Smith, 1987)");
                EXPECT_EQ(entry.entries[1].id, 804);
                EXPECT_EQ(entry.entries[1].text, "...Smith (1987)");
            } else {
                EXPECT_EQ(entry.id, item.id);
                EXPECT_EQ(entry.text, item.text);
            }
        }
    }
}

TEST_F(MainWindowTest, StatusLineIsClearedByTimerOne) {
    MainWindow& window = Start();
    // The start-up period is 5000 ms. Setting the text directly does not restart it, so the text
    // below survives 4999 ms and goes with the next one.
    EXPECT_EQ(user.TimerPeriod(window.Handle(), 1), 5000);
    window.SetItemText(999, "left over");
    user.AdvanceClock(4999);
    EXPECT_EQ(window.ItemText(999), "left over");
    user.AdvanceClock(1);
    EXPECT_EQ(window.ItemText(999), "");

    // Going through ShowStatusText, unlike SetItemText, also sets timer 1 to 3000 ms: the text is
    // still there at 2999 and gone at 3000.
    window.ShowStatusText("Open Folianex File");
    EXPECT_EQ(user.TimerPeriod(window.Handle(), 1), 3000);
    user.AdvanceClock(2999);
    EXPECT_EQ(window.ItemText(999), "Open Folianex File");
    user.AdvanceClock(1);
    EXPECT_EQ(window.ItemText(999), "");
    EXPECT_EQ(user.TimerPeriod(window.Handle(), 1), 3000) << "the period stays 3000 ms";
}

TEST_F(MainWindowTest, TheStartUpPopupClosesItselfAfterATenthOfASecond) {
    Start();
    // The pointer is used again after the pop-up has closed, so the object must outlive its
    // window; IsCreated reports on the window alone.
    PlacedPopup* popup = LatestPlacedPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsCreated());
    EXPECT_EQ(popup->Text(), "");
    // 99 + 1 = 100 ms: the two steps pin the period from both sides.
    user.AdvanceClock(99);
    EXPECT_TRUE(popup->IsCreated());
    user.AdvanceClock(1);
    EXPECT_FALSE(popup->IsCreated());
}

TEST_F(MainWindowTest, CommandLineNamesTheFileToOpen) {
    ScratchDirectory directory;
    // An empty list still produces a file, and a file without records has to count as open.
    WriteBib(directory.File("refs.bib"), {});
    MainWindow& window = Start({directory.File("refs.bib")});
    EXPECT_EQ(window.PendingFileName(), directory.File("refs.bib"));
    EXPECT_TRUE(window.Store().FileOpen);
}

TEST_F(MainWindowTest, OnlyTheFirstDroppedFileIsTaken) {
    MainWindow& window = Start();
    // The dropped path does not exist, so opening it fails with this box. The pending name keeps
    // the dropped path even after that failure.
    user.AnswerMessageBox("File Not Found", "...Sorry", IDOK);
    window.DropFiles({"/a/first.bib", "/a/second.bib"});
    EXPECT_EQ(window.PendingFileName(), "/a/first.bib");
}

TEST_F(MainWindowTest, CloseBoxWithAPendingItemAsksAndYesKeepsTheWindow) {
    MainWindow& window = Start();
    window.SetItemText(111, "Typed");
    // One answer is queued for each close. Yes leaves the window open with the item still pending;
    // the No further down lets it close.
    user.AnswerMessageBox("Do you want to save?", "File has Changed", IDYES);
    window.UserClose();
    EXPECT_TRUE(window.IsCreated());
    EXPECT_TRUE(window.Store().NewItemPending);

    user.AnswerMessageBox("Do you want to save?", "File has Changed", IDNO);
    window.UserClose();
    EXPECT_FALSE(window.IsCreated());
}

// An untouched new item (the start-up's, or one started on a record) has nothing to save; a typed
// one is asked about once, and Cancel keeps the program.
TEST_F(MainWindowTest, ExitAsksOnlyAboutATypedItemAndCancelKeepsIt) {
    // The empty text stands for an untouched item. Both passes follow the same steps, except that
    // the typed one first goes through a cancelled exit.
    for (const char* typed : {"", "Typed, then dropped"}) {
        SCOPED_TRACE(typed);
        MainWindow& window = Start();
        window.SetItemText(111, typed);
        // Taken after start-up so that boxes shown earlier, including those of the previous pass,
        // do not count.
        const std::size_t asked = user.MessageBoxes().size();
        if (*typed) {
            user.AnswerMessageBox("Do you want to save?", "File has Changed", IDCANCEL);
            window.GetMenu()->Choose(103);
            EXPECT_TRUE(window.IsCreated());
            EXPECT_EQ(window.ItemText(111), typed);
            EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
            // Cancel kept the item, so the exit below asks again and needs a second answer.
            user.AnswerMessageBox("Do you want to save?", "File has Changed", IDNO);
        }
        window.GetMenu()->Choose(103);
        EXPECT_FALSE(window.IsCreated());
        EXPECT_FALSE(window.Store().NewItemPending);
        // The typed pass asks twice, once for Cancel and once for No; the untouched pass asks
        // nothing.
        EXPECT_EQ(user.MessageBoxes().size(), asked + (*typed ? 2 : 0));
        // Clears the fixture so that the next pass can call Start again. GoogleTest calls TearDown
        // once more after the test, so it has to tolerate being run on an already cleared fixture.
        TearDown();
    }
}

TEST_F(MainWindowTest, HelpNewInstanceAndTheF3Beep) {
    MainWindow& window = Start();
    window.GetMenu()->Choose(115);
    window.GetMenu()->Choose(109);
    // Sends the command number straight to the window, without a menu choice.
    window.SendMessage(WM_COMMAND, 9111, 0);
    using Kind = ScriptedUser::Shown::Kind;
    int help = 0, started = 0;
    // The log also holds other entries, such as the About box from start-up, so entries are sorted
    // out by kind and counted.
    for (const auto& shown : user.Log()) {
        if (shown.kind == Kind::Help) {
            ++help;
            EXPECT_EQ(shown.text, "folian.hlp");
            EXPECT_EQ(shown.flags, 3u);
        }
        if (shown.kind == Kind::StartInstance) {
            ++started;
            EXPECT_EQ(shown.flags, 1u) << "started minimised";
        }
    }
    EXPECT_EQ(help, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(user.Beeps(), 1);
}

TEST_F(MainWindowTest, ButtonTipsAppearOncePerButtonAndCanBeSwitchedOff) {
    MainWindow& window = Start();
    auto& open = window.ItemAs<Button>(904);
    auto& save = window.ItemAs<Button>(905);
    open.Hover();
    EXPECT_EQ(window.ItemText(999), "Open Folianex File");
    // The tip is an ordinary status text and disappears with the 3000 ms timer, but the window
    // still remembers which button was last hovered.
    user.AdvanceClock(3000);
    EXPECT_EQ(window.ItemText(999), "");
    open.Hover();
    EXPECT_EQ(window.ItemText(999), "") << "the same button again shows nothing";
    // Passing over another button replaces the remembered one, so returning to Open counts as a
    // new hover and shows its tip again.
    save.Hover();
    open.Hover();
    EXPECT_EQ(window.ItemText(999), "Open Folianex File");

    // The project list's refresh broadcast shares the number: it clears the last button.
    window.SendMessage(MainWindow::ButtonHoverMessage, 0, 0);
    // The message empties the status line as well as forgetting the button, so the next hover over
    // Open shows its tip without a detour over Save.
    EXPECT_EQ(window.ItemText(999), "");
    open.Hover();
    EXPECT_EQ(window.ItemText(999), "Open Folianex File");

    window.GetMenu()->Choose(404);
    // The caption names what the next choice will do: it reads "On" while the tips are off.
    EXPECT_EQ(window.GetMenu()->ItemText(404), "Button Help On");
    // Lets the previous tip expire first; otherwise its text would still be there and the check
    // for an empty line would fail.
    user.AdvanceClock(3000);
    save.Hover();
    EXPECT_EQ(window.ItemText(999), "");
    window.GetMenu()->Choose(404);
    EXPECT_EQ(window.GetMenu()->ItemText(404), "Button Help Off");
}

TEST_F(MainWindowTest, ColoursOfTheMainWindow) {
    MainWindow& window = Start();
    // When answered is false, the two colours are not compared and can stay empty.
    struct Case {
        int type;
        bool answered;
        Colour background;
        Colour brush;
    };
    const Case cases[] = {
        {CTLCOLOR_EDIT, true, Rgb(255, 255, 255), Rgb(255, 255, 255)},
        {CTLCOLOR_BTN, true, Rgb(128, 128, 128), Rgb(128, 128, 128)},
        {CTLCOLOR_DLG, true, Rgb(128, 128, 128), Rgb(128, 128, 128)},
        {CTLCOLOR_STATIC, true, Rgb(128, 128, 128), Rgb(128, 128, 128)},
        {CTLCOLOR_LISTBOX, false, {}, {}},
    };
    for (const Case& c : cases) {
        ControlColours colours;
        // The address of colours travels in the first parameter and the handler fills the
        // structure in. The second carries the window and the control type. A result of zero means
        // that the window left the colours to the default, as it does for list boxes.
        LResult answered = window.SendMessage(WM_CTLCOLOR, reinterpret_cast<WParam>(&colours),
                                              MakeControlLParam(window.Handle(), c.type));
        EXPECT_EQ(answered != 0, c.answered) << "type " << c.type;
        if (c.answered) {
            EXPECT_EQ(colours.backgroundColour, c.background) << "type " << c.type;
            EXPECT_EQ(colours.brush.colour, c.brush) << "type " << c.type;
        }
        // Text colour is checked for edit controls alone, as the table has no column for it.
        if (c.type == CTLCOLOR_EDIT) {
            EXPECT_EQ(colours.textColour, Rgb(0, 0, 75));
        }
    }
}

TEST(FirstInstance, OnlyTheFirstOfTwoRunningInstancesIsFirst) {
    int argc = 1;
    // A modifiable array, because argv takes char pointers and a string literal cannot be passed
    // as one. The list ends with a null pointer, as main's argv does.
    char name[] = "folian";
    char* argv[] = {name, nullptr};
    FolianApplication first(argc, argv);
    // Built while the first object is still alive, which is what makes it the second of two
    // running instances. No window is started, so the main window fixture is not needed.
    FolianApplication second(argc, argv);
    EXPECT_TRUE(first.FirstInstance);
    EXPECT_FALSE(second.FirstInstance);
}

TEST_F(MainWindowTest, ExitWithYesAndACancelledFileDialogKeepsTheItem) {
    MainWindow& window = Start();
    window.SetItemText(111, "Smith J");
    // Two answers in the order they are needed: Yes leads to the save, which asks for a file name
    // because no file is open, and that dialog is cancelled. The exit must then be given up, since
    // carrying on would lose the typed item.
    user.AnswerMessageBox("Do you want to save?", "File has Changed", IDYES).CancelFileDialog();
    window.GetMenu()->Choose(103);
    EXPECT_TRUE(window.IsCreated());
    EXPECT_TRUE(window.Store().NewItemPending);
    EXPECT_EQ(window.ItemText(111), "Smith J");
}
