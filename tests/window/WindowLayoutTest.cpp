// How the templates' windows behave on today's desktop: texts that the dialog font makes wider
// than the old system font still show whole, the focus starts where the template puts it, and
// controls keep their template styles.

#include "StyleWindowTest.h"

#include "platform/Control.h"
#include "platform/Dialog.h"
#include "platform/testing/TestApplication.h"

using namespace platform;

namespace {

class WindowLayoutTest : public StyleWindowTest {
protected:
    // The dialog shown and active, as the desktop shows it, so that its focus is the real one.
    static void ShowActive(Dialog& dialog) {
        dialog.Show();
        dialog.Activate();
        platform::testing::ProcessMessages();
    }
};

TEST_F(WindowLayoutTest, CountersShowAllTheirDigitsWithoutLeavingTheirPlace) {
    MainWindow& window = StartWith("refs.bib", 1);
    for (int id : {660, 661}) {
        const Rect place = window.Item(id).Geometry();
        for (const char* text : {"1", "12345", "32768"}) {
            SCOPED_TRACE(std::to_string(id) + " " + text);
            window.SetItemText(id, text);
            EXPECT_TRUE(window.Item(id).ShowsWholeText());
            EXPECT_EQ(window.Item(id).Geometry().left, place.left);
            EXPECT_EQ(window.Item(id).Geometry().top, place.top);
        }
        // A short text goes back to the template's place.
        window.SetItemText(id, "1");
        EXPECT_EQ(window.Item(id).Geometry().right, place.right);
    }
}

TEST_F(WindowLayoutTest, GoToShowsTheWholeCountAndStartsInTheNumberField) {
    StartWith("refs.bib", 3);
    bool whole = false;
    bool apart = false;
    int focused = 0;
    user.HandleDialog("GotoDLG", [&](Dialog& dialog) {
        ShowActive(dialog);
        focused = dialog.FocusedItem();
        dialog.SetItemText(106, "1500");
        whole = dialog.Item(106).ShowsWholeText() && dialog.Item(105).ShowsWholeText() &&
                dialog.Item(107).ShowsWholeText();
        // "references" moves along rather than lying under the wider count.
        apart = dialog.Item(107).Geometry().left >= dialog.Item(106).Geometry().right;
        dialog.PressButton(IDCANCEL);
    });
    Choose(204);
    ExpectScriptUsed();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(apart);
    EXPECT_EQ(focused, 104);
}

TEST_F(WindowLayoutTest, DialogsStartAtTheirFirstTabStopAndARadioGroupIsOneStop) {
    WriteStyles({Style("DEFAULT", "A. T. JY;V:P.")});
    StartWith("refs.bib", 1);
    int sourceFocus = 0;
    user.HandleDialog("SOURCE", [&](Dialog& dialog) {
        ShowActive(dialog);
        sourceFocus = dialog.FocusedItem();
        dialog.PressButton(IDCANCEL);
    });
    Click(163);
    int editorFocus = 0;
    std::vector<int> stops;
    std::vector<int> arrowed;
    user.HandleDialog("STYLEEDIT", [&](Dialog& dialog) {
        ShowActive(dialog);
        editorFocus = dialog.FocusedItem();
        // The arrows move within the group, wrapping, and choose the button they reach.
        auto& first = dialog.ItemAs<Button>(104);
        first.SetFocus();
        first.PressArrow(false);
        arrowed.push_back(dialog.FocusedItem());
        dialog.ItemAs<Button>(109).PressArrow(true);
        arrowed.push_back(dialog.FocusedItem());
        dialog.ItemAs<Button>(104).PressArrow(true);
        arrowed.push_back(dialog.FocusedItem());
        arrowed.push_back(Checked(dialog, 105) && !Checked(dialog, 104) && !Checked(dialog, 109) ? 1 : 0);
        for (Control* control : dialog.Controls()) {
            if (control->IsTabStop() && control->Id() >= 103 && control->Id() <= 146 &&
                control->Template().Has("AUTORADIO")) {
                stops.push_back(control->Id());
            }
        }
        dialog.PressButton(IDCANCEL);
    });
    Choose(402);
    ExpectScriptUsed();
    EXPECT_EQ(sourceFocus, 107);
    EXPECT_EQ(editorFocus, 102);
    EXPECT_EQ(arrowed, (std::vector<int>{109, 104, 105, 1}));
    // The first button of each group: first, middle and last author, connector, pages, journal, year.
    EXPECT_EQ(stops, (std::vector<int>{104, 118, 125, 131, 145, 139, 142}));
}

TEST_F(WindowLayoutTest, EnterBreaksALineOnlyInAFieldWithTheWantReturnStyle) {
    MainWindow& window = StartWith("refs.bib", 1);
    auto& title = window.ItemAs<Edit>(112);
    title.SetSelection(0, -1);
    title.Type("Heart");
    title.PressEnter();
    title.Type(" failure");
    EXPECT_EQ(window.ItemText(112), "Heart failure");
    auto& authors = window.ItemAs<Edit>(111);
    authors.SetSelection(0, -1);
    authors.Type("Smith JM");
    authors.PressEnter();
    authors.Type("Jones A");
    EXPECT_EQ(window.ItemText(111), "Smith JM\r\nJones A");
}

TEST_F(WindowLayoutTest, AFilledFieldShowsItsTextFromTheStart) {
    WriteStyles({Style("DEFAULT", "A. T. JY;V:P.")});
    StartWith("refs.bib", 1);
    std::vector<int> carets;
    user.HandleDialog("STYLEEDIT", [&](Dialog& dialog) {
        ShowActive(dialog);
        // The named fields, which the focus does not reach first.
        for (int id : {148, 150}) {
            carets.push_back(dialog.ItemAs<Edit>(id).CaretPosition());
        }
        dialog.PressButton(IDCANCEL);
    });
    Choose(402);
    ExpectScriptUsed();
    EXPECT_EQ(carets, (std::vector<int>{0, 0}));
}

} // namespace
