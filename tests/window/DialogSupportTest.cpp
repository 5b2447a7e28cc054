/*
 * Checks the small pop-ups, file dialogs, patterned dialogs and list boxes against a ScriptedUser,
 * which stands in for the person, the clock and the system's file dialog. Each test has its
 * ScriptedUser in place before it opens a window, queues answers or moves the clock by hand, and
 * then reads the outcome from the window itself or from the user's log. Since time moves only
 * through AdvanceClock, the timed tests give exact results without waiting. The pop-up tests share
 * one more piece of state, the latest pop-up, which outlives the call that showed it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "dialogs/FileDialog.h"
#include "dialogs/ForwardingListBox.h"
#include "dialogs/PatternDialog.h"
#include "dialogs/StatusPopup.h"
#include "listsearch/ListLine.h"
#include "platform/Control.h"
#include "platform/testing/ScriptedUser.h"

using namespace platform;
using platform::testing::ScriptedUser;

TEST(StatusPopupTest, ClosesItselfAfterItsDuration) {
    ScriptedUser user;
    ShowStatusPopup("Save Item", "Saving Item...", 0.5);
    StatusPopup* popup = LatestStatusPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsCreated());
    EXPECT_EQ(popup->Caption(), "Save Item");
    EXPECT_EQ(popup->ClientRect().Width(), 300);
    EXPECT_EQ(popup->ClientRect().Height(), 150);
    // The duration is given in seconds and the timer runs in milliseconds, so 0.5 becomes a period
    // of 500 on timer 1. The two clock steps below, 499 and then 1, pin the close to that very
    // millisecond.
    EXPECT_EQ(user.TimerPeriod(popup->Handle(), 1), 500);
    user.AdvanceClock(499);
    EXPECT_TRUE(popup->IsCreated());
    user.AdvanceClock(1);
    // The pop-up is still read after it has closed, here and after the update below, so closing on
    // the timer must end the window but leave the object alive.
    EXPECT_FALSE(popup->IsCreated());

    // The latest pop-up has closed: an update changes nothing visible.
    UpdateStatusPopup("Deleting...");
    EXPECT_FALSE(popup->IsCreated());
}

TEST(StatusPopupTest, UpdateCutsTheTextAndCloseStopsTheTimer) {
    ScriptedUser user;
    ShowStatusPopup("Delete Record", "Deleting...", 5.0);
    StatusPopup* popup = LatestStatusPopup();
    UpdateStatusPopup(std::string(120, 'x'));
    EXPECT_EQ(popup->Text(), std::string(100, 'x'));
    // The handle is taken before the close, because afterwards LatestStatusPopup returns null and
    // the timer can be asked for only by handle.
    WindowHandle handle = popup->Handle();
    CloseStatusPopup();
    EXPECT_FALSE(user.TimerRunning(handle, 1));
    EXPECT_EQ(LatestStatusPopup(), nullptr);
    UpdateStatusPopup("nothing to update"); // no pop-up: nothing happens
}

TEST(StatusPopupTest, ANewerPopupReplacesTheLatestButTheOlderStillCloses) {
    ScriptedUser user;
    ShowStatusPopup("Save...", "File Saved", 1.0);
    StatusPopup* older = LatestStatusPopup();
    ShowStatusPopup("Save Item", "Saving Item...", 0.5);
    StatusPopup* newer = LatestStatusPopup();
    EXPECT_NE(older, newer);
    user.AdvanceClock(500);
    EXPECT_FALSE(newer->IsCreated());
    user.AdvanceClock(500);
    // The clock now stands at 1000 ms, when the older pop-up's full second is up. That must not
    // disturb the record of the latest one, which still names the newer pop-up although its window
    // closed at 500 ms; only CloseStatusPopup is seen to reset it to null.
    EXPECT_EQ(LatestStatusPopup(), newer);
}

class FileDialogTest : public ::testing::Test {
protected:
    ScriptedUser user;
    // The lambda runs at once, so the directory is read afresh for each test's fixture.
    std::string cwd = [] {
        char buffer[4096];
        return std::string(getcwd(buffer, sizeof buffer));
    }();
};

TEST_F(FileDialogTest, OpensInTheCurrentDirectoryWithThePatternAndReturnsTheFullPath) {
    user.ChooseFile(cwd + "/refs.bib");
    FileDialog dialog(nullptr, OFN_FILEMUSTEXIST, "*.bib");
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(dialog.Path(), cwd + "/refs.bib");
    const auto& request = user.Log().back().fileRequest;
    EXPECT_EQ(request.title, "Open File");
    EXPECT_EQ(request.directory, cwd);
    EXPECT_EQ(request.fileName, "*.bib");
    EXPECT_FALSE(request.save);
    // The dialog adds OFN_ENABLEHOOK to the flags the caller passed.
    EXPECT_EQ(request.flags, OFN_FILEMUSTEXIST | OFN_ENABLEHOOK);
}

TEST_F(FileDialogTest, TheOverwritePromptAloneMakesTheSaveForm) {
    // One cancel is queued for each of the two Execute calls below.
    user.CancelFileDialog().CancelFileDialog();
    FileDialog save(nullptr, OFN_OVERWRITEPROMPT, "");
    EXPECT_EQ(save.Execute(), IDCANCEL);
    EXPECT_EQ(user.Log().back().fileRequest.title, "Save File");
    EXPECT_TRUE(user.Log().back().fileRequest.save);
    EXPECT_EQ(user.Log().back().fileRequest.directory, cwd);

    // A second flag beside OFN_OVERWRITEPROMPT is enough to give the open form, so the flags are
    // compared as a whole and not tested bit by bit. The path is split at its last slash into
    // directory and file name.
    FileDialog other(nullptr, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, "/tmp/x/name.bib");
    other.Execute();
    EXPECT_EQ(user.Log().back().fileRequest.title, "Open File");
    EXPECT_EQ(user.Log().back().fileRequest.directory, "/tmp/x");
    EXPECT_EQ(user.Log().back().fileRequest.fileName, "name.bib");
}

TEST_F(FileDialogTest, AFailureIsTheNegativeErrorCodeAndSticks) {
    user.FailFileDialog(0x3003);
    FileDialog dialog(nullptr, 0, "*.bib");
    // The negative sign keeps an error code apart from IDOK and IDCANCEL, which are both positive.
    // Only one failure is scripted, so the second Execute must answer from the stored error.
    EXPECT_EQ(dialog.Execute(), -0x3003);
    EXPECT_EQ(dialog.Execute(), -0x3003) << "an object in an error state returns at once";
}

TEST(PatternDialogTest, StaticsAndButtonsStandOnThePatternEditsAreWhiteWithDarkBlueText) {
    ScriptedUser user;
    PatternDialog dialog(nullptr, "ABOUT");
    dialog.Create();
    ASSERT_FALSE(dialog.PatternBrush().pattern.IsNull()) << "the BITBACK bitmap is in the resources";
    // The colours travel by pointer in wParam and the handler fills them in place; lParam carries
    // the control type. A result of 0 means the dialog leaves that type alone, as with the list
    // box at the end.
    auto ask = [&](int type, ControlColours& colours) {
        return dialog.SendMessage(WM_CTLCOLOR, reinterpret_cast<WParam>(&colours),
                                  MakeControlLParam(dialog.Handle(), type));
    };
    for (int type : {CTLCOLOR_STATIC, CTLCOLOR_BTN, CTLCOLOR_DLG}) {
        // Fresh colours for each type keep one answer from passing for the next.
        ControlColours colours;
        EXPECT_NE(ask(type, colours), 0);
        EXPECT_EQ(colours.backgroundMode, BackgroundMode::Transparent);
        EXPECT_EQ(colours.brush.kind, Brush::Kind::Pattern);
    }
    ControlColours edit;
    EXPECT_NE(ask(CTLCOLOR_EDIT, edit), 0);
    EXPECT_EQ(edit.backgroundMode, BackgroundMode::Opaque);
    EXPECT_EQ(edit.backgroundColour, Rgb(255, 255, 255));
    EXPECT_EQ(edit.textColour, Rgb(0, 0, 75));
    ControlColours list;
    EXPECT_EQ(ask(CTLCOLOR_LISTBOX, list), 0);
    EXPECT_EQ(list.backgroundMode, BackgroundMode::Opaque);
    dialog.Destroy();
}

TEST(ForwardingListBoxTest, RightClicksGoToTheWindow) {
    ScriptedUser user;
    PatternDialog dialog(nullptr, "FOLVIEW");
    dialog.Create();
    Message received;
    dialog.OnMessage(WM_RBUTTONDOWN, [&](const Message& message) {
        received = message;
        return LResult(0);
    });
    ForwardingListBox list(dialog, 202);
    list.Control().UserRightClick(12, 34);
    EXPECT_EQ(received.id, static_cast<unsigned>(WM_RBUTTONDOWN));
    // The point arrives just as the list box got it, not converted to the dialog's coordinates.
    EXPECT_EQ(received.lParam, MakePointLParam(12, 34));
    dialog.Destroy();
}

TEST(RadioButtonTest, AClickClearsTheOtherButtonsOfItsGroupOnly) {
    ScriptedUser user;
    PatternDialog dialog(nullptr, "STYLEEDIT");
    dialog.Create();
    auto& first = dialog.ItemAs<Button>(104);
    auto& second = dialog.ItemAs<Button>(105);
    first.Click();
    EXPECT_TRUE(first.IsChecked());
    second.Click();
    EXPECT_TRUE(second.IsChecked());
    EXPECT_FALSE(first.IsChecked());
    dialog.Destroy();
}

TEST(ListControlTest, SortedInsertionAndSetItemsGiveOneOrder) {
    ScriptedUser user;
    PatternDialog dialog(nullptr, "FOLVIEW");
    dialog.Create();
    auto& list = dialog.ItemAs<ListBox>(202);
    // Without sorting, both ways of filling the list would merely keep the order of arrival, and
    // their agreement would prove nothing.
    ASSERT_TRUE(list.IsSorted());
    const std::vector<std::string> lines = {
        "smith J(1990) : b", "Smith J(1990) : a", "\xC9tude", "etude", "_x", "[y", "Zeta",
        "smith j(1990) : a", "\xE9tude",          "\xB5m",    "MU"};
    std::vector<std::pair<std::string, std::uint32_t>> items;
    for (size_t i = 0; i < lines.size(); ++i) {
        // AddString returns the place where the line landed, which in a sorted list need not be
        // the last. Tagging that place with i lets the loop below check that text and data moved
        // together.
        list.SetItemData(list.AddString(lines[i]), static_cast<std::uint32_t>(i));
        items.emplace_back(lines[i], static_cast<std::uint32_t>(i));
    }
    ASSERT_EQ(list.Count(), static_cast<int>(items.size()));
    std::vector<std::pair<std::string, std::uint32_t>> inserted;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.ItemText(i), lines[list.ItemData(i)]) << i;
        inserted.emplace_back(list.ItemText(i), list.ItemData(i));
    }
    // Equal lines without regard to case stay in the order they came in.
    const auto at = [&](std::uint32_t value) {
        return std::find_if(inserted.begin(), inserted.end(),
                            [&](const auto& item) { return item.second == value; });
    };
    EXPECT_LT(at(1), at(7));
    EXPECT_LT(at(3), at(2));
    list.ResetContent();
    // SetItems gets the pairs in their unsorted order, so it must reach the same order by itself,
    // ties included.
    list.SetItems(items);
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.ItemText(i), inserted[static_cast<size_t>(i)].first) << i;
        EXPECT_EQ(list.ItemData(i), inserted[static_cast<size_t>(i)].second) << i;
    }
    dialog.Destroy();
}
