// How the windows sit on the desktop: lists that fill their window grow with it, a window placed
// by the program is placed by its frame, the help window takes the keyboard, long work keeps the
// windows painting, and the file dialogs start where the user works.

#include "RecordWindowTest.h"

#include <array>
#include <filesystem>
#include <vector>

#include "listwin/ListViewWindow.h"
#include "mainwin/ProjectWindow.h"
#include "platform/Control.h"
#include "platform/HelpWindow.h"
#include "platform/testing/TestApplication.h"

using namespace platform;

namespace {

// Adds to the base fixture a teardown for FolianView and one resize check that runs on any window
// whose list should keep fixed margins.
class WindowFrameTest : public RecordWindowTest {
protected:
    // FolianView goes before the base teardown, and only when there is an application, because a
    // test such as the help one starts none itself.
    void TearDown() override {
        if (application) {
            FolianView().Destroy();
        }
        RecordWindowTest::TearDown();
    }

    // The list's distance to the right and bottom edges of its window's client area.
    static std::pair<int, int> Margins(const Window& window, const Control& list) {
        // The subtraction is only meaningful while both rectangles are in the window's client
        // coordinates, so the list's place must not be a screen position.
        const Rect client = window.ClientRect();
        const Rect place = list.Geometry();
        return {client.right - place.right, client.bottom - place.bottom};
    }

    // Measures the list, grows the window, then asks for a size far too small, comparing against
    // the first measurements each time. The window is left at its smallest size, so a caller must
    // not count on the old one afterwards.
    static void ExpectListFollowsTheWindow(Window& window, int listId) {
        const Control& list = window.Item(listId);
        const auto margins = Margins(window, list);
        const Rect before = window.ScreenRect();
        const Rect at = list.Geometry();
        // The title bar and borders keep their thickness, so 300 more on the frame is 300 more for
        // the list: one 400 wide must become 700 wide.
        window.Move(before.left, before.top, before.Width() + 300, before.Height() + 400);
        platform::testing::ProcessMessages();
        EXPECT_EQ(list.Geometry().Width(), at.Width() + 300);
        EXPECT_EQ(list.Geometry().Height(), at.Height() + 400);
        EXPECT_EQ(Margins(window, list), margins);
        EXPECT_EQ(list.Geometry().left, at.left);
        EXPECT_EQ(list.Geometry().top, at.top);

        // Smaller than the template too, down to a minimum that still shows a few lines.
        window.Move(before.left, before.top, 50, 50);
        platform::testing::ProcessMessages();
        EXPECT_EQ(Margins(window, list), margins);
        // The request for 50 by 50 must be refused in favour of a minimum: a frame that was 600
        // wide keeps a client area of at least 200.
        EXPECT_GE(window.ClientRect().Width(), before.Width() / 3);
        EXPECT_GE(list.Geometry().Height(), 60);
        // Compared with the list's first width, not the window's, so a window that refused to
        // shrink at all fails here.
        EXPECT_LT(window.ClientRect().Width(), at.Width());
    }
};

TEST_F(WindowFrameTest, FolianViewAndTheProjectListGrowAndShrinkWithTheirWindow) {
    StartWith("refs.bib", 3);
    Choose(401);
    ExpectListFollowsTheWindow(FolianView(), ListViewWindow::ListId);

    // The answer is scripted before the command that asks for the file.
    user.ChooseFile(directory.File("paper.pro"));
    Choose(701);
    ProjectWindow* project = OpenProjectWindow();
    ASSERT_NE(project, nullptr);
    ExpectListFollowsTheWindow(*project, ProjectWindow::ListId);
}

TEST_F(WindowFrameTest, TheMainWindowsControlsKeepTheirPlacesWhenItGrows) {
    MainWindow& window = StartWith("refs.bib", 1);
    // Records all four edges of each control in order, so the comparison catches a stretched
    // control as well as a moved one.
    const auto placesNow = [&] {
        std::vector<std::array<int, 4>> places;
        for (Control* control : window.Controls()) {
            const Rect r = control->Geometry();
            places.push_back({r.left, r.top, r.right, r.bottom});
        }
        return places;
    };
    const auto places = placesNow();
    const Rect frame = window.ScreenRect();
    window.Move(frame.left, frame.top, frame.Width() + 200, frame.Height() + 200);
    platform::testing::ProcessMessages();
    EXPECT_EQ(placesNow(), places);
}

TEST_F(WindowFrameTest, MoveSetsTheFrameTitleBarIncludedAlsoWhileHidden) {
    MainWindow& window = StartWith("refs.bib", 1);
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        if (hidden) {
            window.Hide();
        }
        // The flag adds 0 or 1, so the hidden pass asks for 11, 11 after the shown pass left the
        // window at 10, 10. A move ignored while hidden would therefore show up in the position;
        // the size is the same in both passes and could not reveal it.
        window.Move(10 + hidden, 10 + hidden, 900, 700);
        // Changes matter only in the second pass, where the frame is measured after the window is
        // back on screen.
        window.Show();
        platform::testing::ProcessMessages();
        const Rect frame = window.ScreenRect();
        EXPECT_EQ(frame.left, 10 + hidden);
        EXPECT_EQ(frame.top, 10 + hidden);
        EXPECT_EQ(frame.Width(), 900);
        EXPECT_EQ(frame.Height(), 700);
    }
}

TEST_F(WindowFrameTest, HelpTakesTheKeyboardInItsTextAndEscapeClosesIt) {
    HelpWindow::ShowIndex(nullptr);
    platform::testing::ProcessMessages();
    ASSERT_TRUE(HelpWindow::IsShown());
    // Whole inside the screen, however small the screen is for it.
    const Rect area = WorkArea(), help = platform::testing::HelpWindowRect();
    EXPECT_TRUE(help.left >= area.left && help.top >= area.top && help.right <= area.right &&
                help.bottom <= area.bottom)
        << help.left << "," << help.top << " " << help.right << "," << help.bottom;
    EXPECT_TRUE(platform::testing::HelpTextHasFocus());
    // Read before the key press, since the check is that the position grows, whatever it starts
    // at.
    const int top = platform::testing::HelpScrollPosition();
    platform::testing::PressKeyInHelp("PgDown");
    EXPECT_GT(platform::testing::HelpScrollPosition(), top)
        << "the keys scroll the text without a click first";
    platform::testing::PressKeyInHelp("Escape");
    platform::testing::ProcessMessages();
    EXPECT_FALSE(HelpWindow::IsShown());
}

TEST_F(WindowFrameTest, OpenStartsInTheOpenFilesFolder) {
    // A subfolder, so that a dialog starting in the test's own directory would not pass.
    std::filesystem::create_directories(directory.File("elsewhere"));
    WriteBib(directory.File("elsewhere/refs.bib"), Numbered(1));
    Start({directory.File("elsewhere/refs.bib")});
    // Cancelling is enough, as only the request the dialog received is examined.
    user.CancelFileDialog();
    Choose(106);
    EXPECT_EQ(LastFileDialog().fileRequest.directory, directory.File("elsewhere"));
    EXPECT_EQ(LastFileDialog().fileRequest.fileName, "*.bib");
    EXPECT_EQ(LastFileDialog().fileRequest.defaultSuffix, "");
}

TEST_F(WindowFrameTest, OpenProjectLooksForANameWithoutExtensionAsAProjectFile) {
    StartWith("refs.bib", 1);
    user.CancelFileDialog();
    Choose(702);
    EXPECT_EQ(LastFileDialog().fileRequest.defaultSuffix, "pro");
    // Tests one bit among the flags, so other flags may be set freely.
    EXPECT_TRUE(LastFileDialog().fileRequest.flags & OFN_FILEMUSTEXIST);
    ExpectScriptUsed();
}

TEST_F(WindowFrameTest, AnImportKeepsTheWindowsPaintingAsItGoes) {
    StartWith("refs.bib", 1);
    user.ChooseFile(std::string(FOLIAN_TEST_DATA) + "/import/nlm-three-records.lit");
    // Taken after the start, so that paints from opening the window do not count: from 5 paints,
    // the import must reach at least 8.
    const int before = user.Paints();
    Choose(301);
    ExpectScriptUsed();
    EXPECT_GE(user.Paints() - before, 3) << "once per imported reference, the desktop bounding the rate";
}

} // namespace
