/*
 * Drives the Go To dialog, menu command 204, with a scripted user and checks which record it asks
 * for, when it refuses and when it offers to save. The first fixture swaps Save Item and
 * ShowRecord for recorders, so its tests judge the dialog's requests; the second keeps the main
 * window's own handling and checks the outcome on screen and in the file. Scripts are set before
 * the command is chosen, because the dialog runs to its end inside that call. Typed item numbers
 * count from one, record indexes from zero.
 */
#include "MainWindowTestSupport.h"

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Control.h"
#include "platform/Menu.h"
#include "platform/testing/StandIn.h"
#include "support/BibFixture.h"

using namespace platform;

namespace {

class GoToDialogTest : public MainWindowTest {
protected:
    ScratchDirectory scratch;
    int saves = 0;
    // RequestedIndex at each ShowRecord, and whether the dialog had already closed then.
    std::vector<int> shown;
    bool dialogClosed = false;

    // A file of `count` records, opened with record 3 shown (or none when it is empty).
    MainWindow& StartWithFile(int count, bool newItemPending = false) {
        std::vector<BibRecord> records;
        for (int i = 1; i <= count; ++i) {
            records.push_back({{"Title", "Record " + std::to_string(i)}});
        }
        WriteBib(scratch.File("refs.bib"), records);
        MainWindow& window = Start();
        Session& session = window.GetSession();
        EXPECT_TRUE(session.Open(scratch.File("refs.bib")).Done());
        if (count > 0) {
            // With 10 records index 2 shows record 3, while a file of one or two falls back to its
            // first.
            window.ShowRecord(count > 2 ? 2 : 0);
        }
        // Both branches set the pending state outright, so it depends on the argument and not on
        // what opening the file left behind.
        if (newItemPending) {
            session.StartNewItem();
        } else {
            session.DropItem();
        }
        // Stand-ins for Save Item and ShowRecord, so that the dialog's requests can be seen. The
        // save always adds the item.
        platform::testing::StandInForControl(window, 155, [this, &session](int) {
            ++saves;
            session.StartNewItem();
            session.SaveItem(session.Store().CurrentRecord);
        });
        // The target index travels in the store, so it is read at the moment the message arrives.
        // The handler leaves the pending item alone. It is installed after the setup above, so
        // shown holds nothing but later requests.
        platform::testing::StandInForMessage(
            window, MainWindow::ShowRecordMessage, [this, &window](const Message&) {
                shown.push_back(window.Store().RequestedIndex);
                EXPECT_TRUE(dialogClosed) << "ShowRecord arrives after the dialog has closed";
                return LResult(0);
            });
        return window;
    }

    struct Answer {
        const char* text;
        const char* caption;
        int button;
    };
    static constexpr Answer OutOfBounds{"Out of Bounds!", "Sorry...", IDOK};
    static constexpr Answer SaveYes{"Do you want to save?", "Item not saved...", IDYES};
    static constexpr Answer SaveNo{"Do you want to save?", "Item not saved...", IDNO};

    // Opens Go To; `act` presses its buttons and must end the dialog; `answers` are the message
    // boxes the dialog is expected to show meanwhile, in order.
    void GoTo(std::function<void(Dialog&)> act, std::vector<Answer> answers = {}) {
        dialogClosed = false;
        // The flag is read after act returns: a script that leaves the dialog open keeps it false,
        // and a ShowRecord would then be reported as early.
        user.HandleDialog("GotoDLG", [this, act](Dialog& dialog) {
            act(dialog);
            dialogClosed = dialog.HasEnded();
        });
        for (const Answer& answer : answers) {
            user.AnswerMessageBox(answer.text, answer.caption, answer.button);
        }
        Main().GetMenu()->Choose(204);
    }
};

TEST_F(GoToDialogTest, WithNoFileOpenItRefusesAndShowsNoDialog) {
    MainWindow& window = Start();
    user.AnswerMessageBox("File must be open", "sorry...", IDOK);
    window.GetMenu()->Choose(204);
    // A dialog that opened would appear in the log under its name, so the whole log is searched.
    for (const auto& entry : user.Log()) {
        EXPECT_NE(entry.text, "GotoDLG");
    }
}

TEST_F(GoToDialogTest, ShowsTheCountAndGoesToANumberedItem) {
    StartWithFile(10);
    std::string count, number;
    GoTo([&](Dialog& dialog) {
        count = dialog.ItemText(106);
        number = dialog.ItemText(104);
        dialog.SetItemText(104, "10");
        dialog.PressButton(103);
    });
    EXPECT_EQ(count, "10");
    EXPECT_EQ(number, "") << "the number starts empty";
    EXPECT_EQ(shown, std::vector<int>{9});
}

TEST_F(GoToDialogTest, ANumberOutOfBoundsIsRefusedAndTheDialogStaysOpen) {
    struct Case {
        const char* typed;
        int expected; // RequestedIndex, or -1 for "Out of Bounds!"
    };
    // With 10 records, 1 to 10 are accepted. "+4" passes and asks for index 4 - 1 = 3; "3x" and "
    // 3" fail because neither a trailing letter nor a leading blank is tolerated.
    const Case cases[] = {
        {"11", -1}, {"0", -1},  {"3x", -1},    {"", -1},
        {"-3", -1}, {" 3", -1}, {"000010", 0}, // only the first five characters are read: "00001"
        {"1", 0},   {"+4", 3},
    };
    StartWithFile(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed ") + c.typed);
        // The cases share one window and one user, so earlier requests are cleared and message
        // boxes are counted from here.
        shown.clear();
        const size_t boxes = user.MessageBoxes().size();
        bool openAfterRefusal = false;
        GoTo(
            [&](Dialog& dialog) {
                dialog.SetItemText(104, c.typed);
                dialog.PressButton(103);
                if (c.expected < 0) {
                    // Read before Cancel, which would hide whether the refusal itself had ended
                    // the dialog.
                    openAfterRefusal = !dialog.HasEnded();
                    dialog.PressButton(IDCANCEL);
                }
            },
            c.expected < 0 ? std::vector<Answer>{OutOfBounds} : std::vector<Answer>{});
        if (c.expected < 0) {
            EXPECT_TRUE(openAfterRefusal);
            EXPECT_TRUE(shown.empty());
            // Has to stop the test on a mismatch, since back() on an empty list is undefined.
            ASSERT_EQ(user.MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(user.MessageBoxes().back().flags, unsigned(MB_OK | MB_ICONSTOP));
        } else {
            EXPECT_EQ(shown, std::vector<int>{c.expected});
            EXPECT_EQ(user.MessageBoxes().size(), boxes);
        }
    }
}

// The 10 records take indexes 0 to 9, and Yes appends the pending item at index 10. The dialog
// therefore has to work out the last index after the save; one taken earlier would give 9.
TEST_F(GoToDialogTest, LastItemWithAPendingItemAndYesShowsTheSavedItem) {
    MainWindow& window = StartWithFile(10, true);
    GoTo([](Dialog& dialog) { dialog.PressButton(102); }, {SaveYes});
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(shown, std::vector<int>{10}) << "the last record counted after the save";
    EXPECT_EQ(ReadRecords(scratch.File("refs.bib")).size(), 11u);
    EXPECT_FALSE(window.Store().NewItemPending);
}

TEST_F(GoToDialogTest, FirstItemWithAPendingItemAndNoDropsIt) {
    MainWindow& window = StartWithFile(10, true);
    GoTo([](Dialog& dialog) { dialog.PressButton(101); }, {SaveNo});
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(shown, std::vector<int>{0});
    EXPECT_EQ(ReadRecords(scratch.File("refs.bib")).size(), 10u);
    EXPECT_TRUE(window.Store().NewItemPending) << "only ShowRecord drops the item";
}

TEST_F(GoToDialogTest, ItemNumberAsksOnlyForANumberWithinTheCountWhenItOpened) {
    StartWithFile(10, true);
    // 11 would be the saved item's number, but the count is the one shown: refused, nothing asked.
    GoTo(
        [](Dialog& dialog) {
            // The two presses pin down the order of the checks: 11 exceeds the count of 10 and is
            // refused before the save question, while 5 passes, raises the question and then asks
            // for index 4.
            dialog.SetItemText(104, "11");
            dialog.PressButton(103);
            dialog.SetItemText(104, "5");
            dialog.PressButton(103);
        },
        {OutOfBounds, SaveYes});
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(shown, std::vector<int>{4});
}

TEST_F(GoToDialogTest, NoStoredItemOrCancelShowsNothing) {
    StartWithFile(10, true);
    GoTo([](Dialog& dialog) { dialog.PressButton(IDCANCEL); });
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(user.MessageBoxes().empty()) << "Cancel asks nothing";

    // A file without records has neither a first nor a last item to show.
    WriteBib(scratch.File("empty.bib"), {});
    Main().GetSession().Open(scratch.File("empty.bib"));
    Main().GetSession().DropItem();
    GoTo(
        [](Dialog& dialog) {
            EXPECT_EQ(dialog.ItemText(106), "0");
            // With a count of 0 both buttons are out of bounds, and the dialog stays open until
            // Cancel.
            dialog.PressButton(101);
            dialog.PressButton(102);
            EXPECT_FALSE(dialog.HasEnded());
            dialog.PressButton(IDCANCEL);
        },
        {OutOfBounds, OutOfBounds});
    EXPECT_TRUE(shown.empty());
}

} // namespace

namespace {

// The dialog with the main window's own Save Item and ShowRecord behind it.
class GoToWithMainWindowTest : public MainWindowTest {
protected:
    ScratchDirectory scratch;

    MainWindow& StartWithTenRecords() {
        std::vector<BibRecord> records;
        for (int i = 1; i <= 10; ++i) {
            records.push_back({{"Title", "Record " + std::to_string(i)}});
        }
        WriteBib(scratch.File("refs.bib"), records);
        MainWindow& window = Start({scratch.File("refs.bib")});
        EXPECT_TRUE(window.Store().FileOpen);
        return window;
    }
};

// The new record has index 10 in the store but shows as 11 in controls 660 and 661, which count
// from one.
TEST_F(GoToWithMainWindowTest, LastItemSavesThePendingItemAndShowsIt) {
    MainWindow& window = StartWithTenRecords();
    window.SendMessage(WM_COMMAND, 157, 1); // New Item
    window.SetItemText(112, "Typed item");
    user.HandleDialog("GotoDLG", [](Dialog& dialog) { dialog.PressButton(102); });
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDYES);
    window.GetMenu()->Choose(204);
    EXPECT_EQ(window.Store().CurrentIndex, 10);
    EXPECT_EQ(window.ItemText(112), "Typed item");
    EXPECT_EQ(window.ItemText(660), "11");
    EXPECT_EQ(window.ItemText(661), "11");
    EXPECT_FALSE(window.Store().NewItemPending);
}

// Yes on a file that refuses the save keeps the dialog open and the edit on screen.
TEST_F(GoToWithMainWindowTest, AnEditTheFileRefusesStaysWithTheDialogOpen) {
    // The file is written first and made read-only before the window opens it. Its records are
    // stored ones, so this covers a changed record instead of a new item.
    WriteBib(scratch.File("refs.bib"), {{{"Title", "Record 1"}}, {{"Title", "Record 2"}}});
    ::chmod(scratch.File("refs.bib").c_str(), 0444);
    MainWindow& window = Start({scratch.File("refs.bib")});
    window.SetItemText(112, "Edited");
    bool stayed = false;
    user.HandleDialog("GotoDLG", [&](Dialog& dialog) {
        dialog.PressButton(101);
        stayed = !dialog.HasEnded();
        dialog.PressButton(IDCANCEL);
    });
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDYES)
        .AnswerMessageBox("File is read-only", "Sorry...", IDOK);
    window.GetMenu()->Choose(204);
    // Shows that the save question and the read-only refusal were both raised, since an unused
    // answer would still be listed.
    EXPECT_TRUE(user.Unused().empty());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(window.ItemText(112), "Edited");
}

// Here the real ShowRecord handles the request, so the typed text gives way to Record 1 and the
// file still has 10 records.
TEST_F(GoToWithMainWindowTest, FirstItemWithNoDropsThePendingItem) {
    MainWindow& window = StartWithTenRecords();
    window.SendMessage(WM_COMMAND, 157, 1);
    window.SetItemText(112, "Typed item");
    user.HandleDialog("GotoDLG", [](Dialog& dialog) { dialog.PressButton(101); });
    user.AnswerMessageBox("Do you want to save?", "Item not saved...", IDNO);
    window.GetMenu()->Choose(204);
    EXPECT_EQ(window.Store().CurrentIndex, 0);
    EXPECT_EQ(window.ItemText(112), "Record 1");
    EXPECT_EQ(window.ItemText(660), "1");
    EXPECT_EQ(ReadRecords(scratch.File("refs.bib")).size(), 10u);
}

} // namespace
