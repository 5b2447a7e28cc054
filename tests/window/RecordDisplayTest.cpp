#include "RecordWindowTest.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/StatusPopup.h"
#include "listwin/ListViewWindow.h"
#include "platform/testing/Keyboard.h"

using namespace platform;

TEST_F(RecordWindowTest, StartUpWithAFileShowsItsFirstRecordWithoutADialog) {
    MainWindow& window = StartWith("refs.bib", 3);
    EXPECT_EQ(Shown(), "1/3 Author 1");
    EXPECT_EQ(window.ItemText(112), "Title 1");
    // One line gathers source, year, volume and pages. The numbered records carry their own number
    // as the volume, hence the 1 after the semicolon.
    EXPECT_EQ(window.ItemText(113), "J Clin Res 1990;1:1-2");
    EXPECT_EQ(window.ItemText(114), "Abstract 1");
    EXPECT_EQ(window.Caption(), CaptionFor(directory.File("refs.bib")));
    EXPECT_TRUE(window.Store().FileOpen);
    EXPECT_FALSE(window.Store().NewItemPending);
    EXPECT_TRUE(user.MessageBoxes().empty());
}

TEST_F(RecordWindowTest, ShowRecordMessageShowsTheRequestedRecordAndABookShowsOnlyItsSource) {
    WriteBib(directory.File("refs.bib"),
             {Numbered(1)[0],
              {{"Authors", "Jones K"}, {"Source", "Genes"}, {"Year", "1991"}, {"Editor", "Smith J"}}});
    MainWindow& window = Start({directory.File("refs.bib")});
    window.ShowRecord(1);
    EXPECT_EQ(Shown(), "2/2 Jones K");
    EXPECT_EQ(window.ItemText(113), "Genes");
    EXPECT_EQ(window.Store().CurrentIndex, 1);
}

TEST_F(RecordWindowTest, NavigationWithoutAFileIsRefused) {
    Start();
    // The four buttons are Previous, Next, Beginning and End. Each one shows its own message,
    // which makes four boxes in all.
    for (int button : {911, 912, 913, 914}) {
        user.AnswerMessageBox("File must be open", "Sorry...", IDOK);
        Click(button);
    }
    ExpectScriptUsed();
    EXPECT_EQ(user.MessageBoxes().size(), 4u);
    EXPECT_EQ(Main().ItemText(660), "NEW");
}

TEST_F(RecordWindowTest, SteppingThroughTheFile) {
    StartWith("refs.bib", 3);
    Click(912);
    EXPECT_EQ(Shown(), "2/3 Author 2");
    Click(914);
    EXPECT_EQ(Shown(), "3/3 Author 3");
    // The two ends differ: Next on the last record shows a message, while Previous on the first,
    // further down, does nothing and says nothing.
    user.AnswerMessageBox("File at End", "Sorry...", IDOK);
    Click(912);
    EXPECT_EQ(Shown(), "3/3 Author 3");
    Click(911);
    EXPECT_EQ(Shown(), "2/3 Author 2");
    Click(913);
    EXPECT_EQ(Shown(), "1/3 Author 1");
    Click(911);
    EXPECT_EQ(Shown(), "1/3 Author 1");
    ExpectScriptUsed();
}

// Record 2 of 3 edited, in its texts or through Citation Source, then left each way the user can
// leave it: the question comes first, Yes stores the edit in the record's place, No drops it. An
// unchanged record is left without a question (SteppingThroughTheFile).
TEST_F(RecordWindowTest, MovingAwayFromAChangedRecordAsks) {
    struct Case {
        const char* name;
        std::function<void()> move;
        int answer;
        const char* shown; // after the move, with the authors as stored
    };
    const Case cases[] = {
        {"Next, Yes", [&] { Click(912); }, IDYES, "3/3 Author 3"},
        {"Previous, No", [&] { Click(911); }, IDNO, "1/3 Author 1"},
        {"Beginning, Yes", [&] { Click(913); }, IDYES, "1/3 Author 1"},
        {"End, No", [&] { Click(914); }, IDNO, "3/3 Author 3"},
        {"New Item, Yes", [&] { Click(908); }, IDYES, "NEW/3 "},
        {"New Item of the menu, No", [&] { Choose(210); }, IDNO, "NEW/3 "},
        {"FolianView line, Yes",
         [&] {
             Choose(401);
             FolianView().List().UserClick(0, platform::ListBox::ClickModifier::None);
         },
         IDYES, "1/3 Author 1"},
    };
    for (bool throughSource : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (throughSource ? ", year changed in Citation Source" : ""));
            MainWindow& window = StartWith("refs.bib", 3);
            Click(912);
            if (throughSource) {
                user.HandleDialog("SOURCE", [](Dialog& dialog) {
                    dialog.SetItemText(106, "2001");
                    dialog.PressButton(IDOK);
                });
                window.ItemAs<Button>(163).Click();
            } else {
                window.SetItemText(111, "Changed");
            }
            user.AnswerMessageBox("Do you want to save?", "Item not saved...", c.answer);
            c.move();
            ExpectScriptUsed();
            EXPECT_EQ(Shown(), c.shown);
            const std::vector<ReferenceRecord> stored = ReadRecords(directory.File("refs.bib"));
            ASSERT_EQ(stored.size(), 3u);
            ReferenceRecord expected = MakeRecord(Numbered(3)[1]);
            if (c.answer == IDYES && throughSource) {
                StoreField(expected.Year, "2001");
                StoreSource(expected,
                            std::string(FieldText(expected.Source))); // the dialog fills Journal too
            } else if (c.answer == IDYES) {
                StoreField(expected.Authors, "Changed");
            }
            EXPECT_EQ(Fields(stored[1]), Fields(expected));
            if (FolianView().IsCreated()) {
                FolianView().Destroy();
            }
            TearDown();
        }
    }
}

// New Item from the toolbar or the menu puts the keyboard in Authors, also when it was in the
// Journal Style box (control 166), where a typed letter would pick a style.
TEST_F(RecordWindowTest, NewItemPutsTheFocusInAuthors) {
    MainWindow& window = StartWith("refs.bib", 1);
    window.Activate();
    // Both lambdas are wrapped in std::function because each lambda has a type of its own and a
    // braced list needs a single one.
    for (auto newItem :
         {std::function<void()>([&] { Click(908); }), std::function<void()>([&] { Choose(210); })}) {
        window.Item(166).SetFocus();
        // The message queue is run before the focus is read. The ASSERT then makes sure the focus
        // really started in control 166, as otherwise the check on 111 could pass without any
        // move.
        platform::testing::ProcessMessages();
        ASSERT_EQ(window.FocusedItem(), 166);
        newItem();
        platform::testing::ProcessMessages();
        EXPECT_EQ(window.FocusedItem(), 111);
    }
}

// Go To, Save and Exit ask about a changed record as they ask about a new item.
TEST_F(RecordWindowTest, GoToSaveAndExitAskAboutAChangedRecord) {
    MainWindow& window = StartWith("refs.bib", 3);
    window.SetItemText(112, "Retitled");
    user.HandleDialog("GotoDLG", [](Dialog& dialog) { dialog.PressButton(101); }); // First Item
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDNO);
    Choose(204);
    // Record 1 was on screen and is also the target of First Item. The old title is back, so the
    // record was read again and the edit dropped.
    EXPECT_EQ(Main().ItemText(112), "Title 1");

    window.SetItemText(112, "Saved by Save");
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDYES);
    // Save asks with the same caption as moving away does, whereas Exit below uses "File has
    // Changed".
    Choose(111);
    window.SetItemText(112, "Saved on exit");
    user.AnswerMessageBox("Do you want to save?", "File has Changed", IDYES);
    Choose(103);
    ExpectScriptUsed();
    EXPECT_FALSE(window.IsCreated());
    // Both saves went into record 1, so the second title replaced "Saved by Save" and the file
    // still has three records.
    EXPECT_EQ(TitlesIn(directory.File("refs.bib")),
              (std::vector<std::string>{"Saved on exit", "Title 2", "Title 3"}));
}

// With record 3 of 10 shown and a new item typed, what each way of moving does.
TEST_F(RecordWindowTest, MovingAwayFromAPendingNewItem) {
    struct Case {
        const char* name;
        int button;
        int answer; // 0: no question expected
        bool fileAtEnd;
        const char* shown;
        int records;
    };
    const Case cases[] = {
        {"Next, Yes", 912, IDYES, true, "NEW/10 New author", 11},
        {"Next, No", 912, IDNO, false, "4/10 Author 4", 10},
        {"Previous, Yes", 911, IDYES, false, "10/11 Author 10", 11},
        {"Previous, No", 911, IDNO, false, "2/10 Author 2", 10},
        // Beginning and End never asked about a new item; a typed one they no longer drop unasked.
        {"Beginning, No", 913, IDNO, false, "1/10 Author 1", 10},
        {"End, Yes", 914, IDYES, false, "11/11 New author", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindow& window = StartWith("refs.bib", 10);
        window.ShowRecord(2);
        Click(908);
        EXPECT_EQ(Shown(), "NEW/10 ");
        window.SetItemText(111, "New author");
        if (c.answer) {
            user.AnswerMessageBox("Do you want to save?", "Item not saved...", c.answer);
        }
        if (c.fileAtEnd) {
            user.AnswerMessageBox("File at End", "Sorry...", IDOK);
        }
        Click(c.button);
        ExpectScriptUsed();
        EXPECT_EQ(Shown(), c.shown);
        const std::vector<BibRecord> stored = ReadBib(directory.File("refs.bib"));
        ASSERT_EQ(stored.size(), static_cast<size_t>(c.records));
        if (c.records == 11) {
            // The new item keeps the source fields of the record shown before it.
            EXPECT_EQ(stored[10], (BibRecord{{"Authors", "New author"},
                                             {"Source", "J Clin Res"},
                                             {"Year", "1990"},
                                             {"Volume", "3"},
                                             {"Pages", "1-2"}}));
        }
        TearDown();
    }
}

// New Item keeps the source of the record shown before, and shows it: what Save Item then writes is
// what was on screen. A record without a source gives a new item without one.
TEST_F(RecordWindowTest, ANewItemShowsTheSourceItKeepsAndSaveWritesWhatWasShown) {
    WriteBib(directory.File("refs.bib"), {{{"Authors", "Shown A"},
                                           {"Title", "Shown T"},
                                           {"Source", "J Test"},
                                           {"Year", "1990"},
                                           {"Volume", "4"},
                                           {"Pages", "1-9"},
                                           {"Abstract", "Shown abstract"}},
                                          {{"Title", "No source"}}});
    MainWindow& window = Start({directory.File("refs.bib")});
    Click(908);
    EXPECT_EQ(window.ItemText(113), "J Test 1990;4:1-9");
    EXPECT_EQ(Shown(), "NEW/2 ");
    window.SetItemText(111, "Typed A");
    window.SetItemText(112, "Typed T");
    Click(909);
    EXPECT_EQ(window.ItemText(113), "J Test 1990;4:1-9");
    EXPECT_EQ(ReadBib(directory.File("refs.bib")).back(), (BibRecord{{"Authors", "Typed A"},
                                                                     {"Title", "Typed T"},
                                                                     {"Source", "J Test"},
                                                                     {"Year", "1990"},
                                                                     {"Volume", "4"},
                                                                     {"Pages", "1-9"}}));

    Click(913);
    Click(912);
    Click(908);
    EXPECT_EQ(window.ItemText(113), "");
}

// Previous on the first record asks only for a new item the user typed into; Next on the last
// record keeps the item on screen.
TEST_F(RecordWindowTest, OnTheFirstAndLastRecordOnlyATypedItemIsAskedFor) {
    MainWindow& window = StartWith("one.bib", 1);
    Click(908);
    // No answer is queued, so an untouched new item has to vanish without a question. The display
    // returns to the record shown before it.
    Click(911);
    EXPECT_EQ(Shown(), "1/1 Author 1");

    Click(908);
    window.SetItemText(111, "Dropped when asked");
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDNO);
    Click(911);
    EXPECT_EQ(Shown(), "1/1 Author 1");

    Click(908);
    window.SetItemText(111, "Kept on screen");
    user.AnswerMessageBox("File at End", "Sorry...", IDOK);
    // On the last record Next asks nothing about saving, even for a typed item. It shows the end
    // message, and the item stays pending and is not written to the file.
    Click(912);
    EXPECT_EQ(Shown(), "NEW/1 Kept on screen");
    EXPECT_TRUE(window.Store().NewItemPending);
    EXPECT_EQ(ReadRecords(directory.File("one.bib")).size(), 1u);
    ExpectScriptUsed();
}

// What Save Item cannot keep as typed, a character that Windows-1252 cannot hold or a text longer
// than its field, the window shows as it was stored, and the status line counts the replaced
// characters.
TEST_F(RecordWindowTest, SaveItemShowsWhatWasStoredAndCountsTheReplacedCharacters) {
    MainWindow& window = StartWith("refs.bib", 1);
    Click(908);
    platform::testing::TypeCharacters(window, 111, "\xC5\x81uk\xC3\xB3w A");          // Łukow, ó is held
    platform::testing::TypeCharacters(window, 112, "\xCE\xB2-blockers \xE4\xB8\xAD"); // β, 中
    window.SetItemText(114, std::string(3000, 'a'));
    Click(909);
    const ReferenceRecord stored = ReadRecords(directory.File("refs.bib")).at(1);
    EXPECT_EQ(FieldText(stored.Authors), "Luk\xF3w A");
    EXPECT_EQ(FieldText(stored.Title), "beta-blockers ?");
    EXPECT_EQ(window.ItemTextUtf8(111), "Luk\xC3\xB3w A");
    EXPECT_EQ(window.ItemTextUtf8(112), "beta-blockers ?");
    EXPECT_EQ(window.ItemText(114, 4000).size(), 2872u);
    EXPECT_EQ(window.ItemText(999), "3 characters replaced");

    // Held as typed, the text stays as it is on screen, with the cursor where it was, and the
    // status line says nothing of it.
    window.SetItemText(999, "");
    window.ItemAs<platform::Edit>(111).SetSelection(1000, -1);
    platform::testing::TypeCharacters(window, 111, " M\xC3\xBCller");
    Click(909);
    platform::testing::TypeCharacters(window, 111, "!");
    EXPECT_EQ(window.ItemTextUtf8(111), "Luk\xC3\xB3w A M\xC3\xBCller!");
    EXPECT_EQ(window.ItemText(999), "");
    ExpectScriptUsed();
}

TEST_F(RecordWindowTest, SaveItemWithoutAFileCreatesTheNamedFile) {
    MainWindow& window = Start();
    window.SetItemText(111, "Smith J");
    window.SetItemText(112, "Heart");
    window.SetItemText(114, std::string(3000, 'a'));
    user.ChooseFile(directory.File("refs"));
    Choose(211);
    ExpectScriptUsed();
    const auto dialog = LastFileDialog();
    EXPECT_EQ(dialog.caption, "Save File");
    EXPECT_EQ(dialog.flags & OFN_OVERWRITEPROMPT, unsigned(OFN_OVERWRITEPROMPT));
    EXPECT_EQ(dialog.fileRequest.fileName, "");

    const std::vector<BibRecord> stored = ReadBib(directory.File("refs.bib"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0],
              (BibRecord{{"Authors", "Smith J"}, {"Title", "Heart"}, {"Abstract", std::string(2872, 'a')}}));
    EXPECT_TRUE(window.Store().FileOpen);
    EXPECT_FALSE(window.Store().NewItemPending);
    EXPECT_EQ(window.Caption(), CaptionFor(directory.File("refs.bib"))) << "the caption names the open file";
    EXPECT_EQ(Shown(), "NEW/NONE Smith J");
}

TEST_F(RecordWindowTest, SaveItemKeepsEachShownFieldWholeAndCutsOnlyPastItsCapacity) {
    // An imported record with long authors and title: only the abstract is edited.
    const std::string authors(340, 'a'), title(511, 't');
    // The title fills its field exactly, 511 characters. Saving takes the texts back from the
    // window, so a control that held less would shorten fields the user never touched.
    WriteBib(directory.File("refs.bib"), {{{"Authors", authors}, {"Title", title}, {"Abstract", "Short"}}});
    MainWindow& window = Start({directory.File("refs.bib")});
    window.SetItemText(114, "Longer abstract");
    window.SendMessage(WM_COMMAND, 155, 1);
    ReferenceRecord stored = ReadRecords(directory.File("refs.bib")).at(0);
    EXPECT_EQ(FieldText(stored.Authors), authors);
    EXPECT_EQ(FieldText(stored.Title), title);
    EXPECT_EQ(FieldText(stored.Abstract), "Longer abstract");
    // Stops here when there is no pop-up, since the next lines follow the pointer.
    ASSERT_NE(LatestStatusPopup(), nullptr);
    EXPECT_EQ(LatestStatusPopup()->Text(), "Saving Item...");
    EXPECT_EQ(LatestStatusPopup()->Seconds(), 0.5);

    // Typed past a field's capacity (its size less one), the text is cut there.
    window.SetItemText(111, std::string(400, 'x'));
    window.SetItemText(112, std::string(600, 'y'));
    window.SetItemText(114, std::string(3000, 'z'));
    window.SendMessage(WM_COMMAND, 155, 1);
    stored = ReadRecords(directory.File("refs.bib")).at(0);
    EXPECT_EQ(FieldText(stored.Authors), std::string(350, 'x'));
    EXPECT_EQ(FieldText(stored.Title), std::string(511, 'y'));
    EXPECT_EQ(FieldText(stored.Abstract), std::string(2872, 'z'));
}

TEST_F(RecordWindowTest, SaveItemWithTheFileDialogCancelledChangesNothing) {
    MainWindow& window = Start();
    window.SetItemText(111, "Smith J");
    user.CancelFileDialog();
    Click(909);
    ExpectScriptUsed();
    EXPECT_FALSE(window.Store().FileOpen);
    EXPECT_TRUE(window.Store().NewItemPending);
    EXPECT_EQ(Shown(), "NEW/NONE Smith J");
    // The directory is still empty, so no file is created before the dialog has been confirmed.
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

TEST_F(RecordWindowTest, AnEmptyFileOpensAsANewItemAndEndOfFileKeepsIt) {
    WriteBib(directory.File("empty.bib"), {});
    MainWindow& window = Start({directory.File("empty.bib")});
    EXPECT_EQ(Shown(), "NEW/0 ");
    EXPECT_TRUE(window.Store().FileOpen);
    EXPECT_TRUE(window.Store().NewItemPending);
    // End and Beginning do nothing in an empty file and show no message, so the single answer is
    // queued after them, for Next.
    Click(914);
    Click(913);
    user.AnswerMessageBox("File at End", "Sorry...", IDOK);
    Click(912);
    EXPECT_EQ(Shown(), "NEW/0 ");

    window.SetItemText(111, "First");
    // The file is already open, so saving needs no dialog. Beginning then finds the stored item as
    // "1/1".
    Click(909);
    EXPECT_EQ(TitlesIn(directory.File("empty.bib")).size(), 1u);
    Click(913);
    EXPECT_EQ(Shown(), "1/1 First");
    ExpectScriptUsed();
}

TEST_F(RecordWindowTest, ExitWithYesWritesThePendingItemToTheOpenFile) {
    MainWindow& window = StartWith("refs.bib", 2);
    Click(908);
    window.SetItemText(111, "Written on exit");
    user.AnswerMessageBox("Do you want to save?", "File has Changed", IDYES);
    Choose(103);
    ExpectScriptUsed();
    // Yes writes the item and the window still closes; the question does not hold up the exit.
    EXPECT_FALSE(window.IsCreated());
    const std::vector<ReferenceRecord> stored = ReadRecords(directory.File("refs.bib"));
    // The pending item is appended after the two existing records, so it is found at index 2.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(FieldText(stored[2].Authors), "Written on exit");
}
