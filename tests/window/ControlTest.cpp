// Controls made from templates, the handler table's one registration per key, and the lists'
// order and sideways scrolling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/Control.h"
#include "platform/Dialog.h"
#include "platform/Menu.h"
#include "platform/testing/Keyboard.h"
#include "platform/testing/ScriptedUser.h"
#include "platform/testing/TestApplication.h"
#include "platform/testing/TestLocale.h"
#include "store/Windows1252.h"

using namespace platform;
using platform::testing::ScriptedUser;
using platform::testing::TestLocale;

namespace {

// Checks a control's reported Kind() against its real C++ type. The cast also accepts a class
// derived from the expected one.
bool IsOfItsKind(Control& control) {
    switch (control.Kind()) {
    case ControlKind::Static:
        return dynamic_cast<Static*>(&control) != nullptr;
    case ControlKind::Edit:
        return dynamic_cast<Edit*>(&control) != nullptr;
    case ControlKind::Button:
        return dynamic_cast<Button*>(&control) != nullptr;
    case ControlKind::ComboBox:
        return dynamic_cast<ComboBox*>(&control) != nullptr;
    case ControlKind::ListBox:
        return dynamic_cast<ListBox*>(&control) != nullptr;
    case ControlKind::Icon:
        return dynamic_cast<IconControl*>(&control) != nullptr;
    }
    // A kind without a case above ends here and counts as a mismatch, so a kind newly used in one
    // of the tested templates fails until it gets a case.
    return false;
}

} // namespace

TEST(ControlKindsTest, EveryControlOfATemplateIsOfItsKindAndAnswersAsItsKind) {
    ScriptedUser user;
    for (const char* name : {"FOLIAN", "FOLVIEW", "PROJECT", "PISELECT"}) {
        Dialog dialog(nullptr, name);
        dialog.Create();
        for (Control* control : dialog.Controls()) {
            EXPECT_TRUE(IsOfItsKind(*control)) << name << " control " << control->Id();
        }
        dialog.Destroy();
    }
    // The widgets' handlers are bound to the whole control: a list notifies, a button clicks.
    Dialog dialog(nullptr, "PISELECT");
    int clicks = 0;
    // The comparison adds 0 for other notifications, so a final count of 1 means exactly one
    // BN_CLICKED arrived. The handler is registered before Create, as a program's dialog would do
    // it.
    dialog.OnControl(IDCANCEL, [&](int notification) { clicks += notification == BN_CLICKED; });
    dialog.Create();
    dialog.ItemAs<Button>(IDCANCEL).Click();
    EXPECT_EQ(clicks, 1);
    auto& combo = dialog.ItemAs<ComboBox>(101);
    combo.AddString("Printer");
    EXPECT_EQ(combo.Count(), 1);
    dialog.Destroy();
}

// A control is a child window: it lives in its dialog, never on the desktop as a window of its own.
TEST(ControlKindsTest, ControlsAreChildWindowsOfTheirDialogAndNoWindowsOnTheDesktop) {
    ScriptedUser user;
    Dialog dialog(nullptr, "PISELECT");
    dialog.Create();
    dialog.Show();
    const std::vector<Control*> controls = dialog.Controls();
    ASSERT_GE(controls.size(), 2u);
    const std::vector<Window*> children = dialog.Children();
    // The form with four iterators compares the lengths as well, so a child that is not a control,
    // or a control missing from the children, fails. The order has to agree too.
    EXPECT_TRUE(std::equal(children.begin(), children.end(), controls.begin(), controls.end()));
    EXPECT_TRUE(controls.front()->IsVisible());

    const std::vector<Window*> shown = ShownWindows();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), &dialog), 1);
    for (Control* control : controls) {
        EXPECT_EQ(std::count(shown.begin(), shown.end(), control), 0) << "control " << control->Id();
    }
    // A number above WM_USER is the application's own, so only the handlers registered below react
    // to it.
    constexpr unsigned Ping = WM_USER + 77;
    int dialogHeard = 0, controlsHeard = 0;
    dialog.OnMessage(Ping, [&](const Message&) { return LResult(++dialogHeard); });
    for (Control* control : controls) {
        control->OnMessage(Ping, [&](const Message&) { return LResult(++controlsHeard); });
    }
    // Both counters are read straight after this call, so the message has to be delivered before
    // it returns. A control listed as a desktop window would raise controlsHeard, and a dialog
    // reached twice would make dialogHeard 2.
    BroadcastMessage(Ping);
    EXPECT_EQ(dialogHeard, 1);
    EXPECT_EQ(controlsHeard, 0);
    dialog.Destroy();
}

TEST(HandlerTableTest, ASecondHandlerForTheSameKeyIsAnErrorAndTheFirstStays) {
    ScriptedUser user;
    Dialog dialog(nullptr, "FOLVIEW");
    int first = 0;
    dialog.OnCommand(109, [&] { ++first; });
    dialog.OnControl(202, [](int) {});
    dialog.OnMessage(WM_USER + 7, [](const Message&) { return LResult(1); });
    // Runs one registration and gives back the text of the logic_error it throws. A registration
    // that is wrongly accepted yields "no error", so the comparison below fails with a readable
    // text. An exception of another type is not caught here and fails the test by itself.
    const auto message = [](const auto& register_) {
        try {
            register_();
        } catch (const std::logic_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { dialog.OnCommand(109, [] {}); }),
              "window \"\" already has a handler for command 109");
    EXPECT_EQ(message([&] { dialog.OnControl(202, [](int) {}); }),
              "window \"\" already has a handler for control 202");
    // WM_USER is 1024, so WM_USER + 7 appears in the text as 1031.
    EXPECT_EQ(message([&] { dialog.OnMessage(WM_USER + 7, [](const Message&) { return LResult(2); }); }),
              "window \"\" already has a handler for message 1031");
    dialog.Create();
    // The refused handlers must have left no trace: the command still reaches the first handler
    // and raises its counter, and the message below answers 1 from the first handler, not 2 from
    // the second.
    dialog.GetMenu()->Choose(109);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(dialog.SendMessage(WM_USER + 7), 1);
    dialog.Destroy();
}

// Sorted lists: names in the desktop's order, whether the locale collates or is C.
TEST(SortedListTest, AccentedLettersSortBesideTheirBaseLettersInEveryLocale) {
    ScriptedUser user;
    // The literals in this source are UTF-8 while the lists hold Windows-1252, so both the given
    // and the expected names are converted. The vector is taken by value and changed in place.
    const auto names = [](std::vector<std::string> utf8) {
        for (std::string& name : utf8) {
            name = Utf8ToWindows1252(name);
        }
        return utf8;
    };
    const std::vector<std::string> given =
        names({"Zeta", "Åberg", "Abel", "Ölund", "Oberg", "Žák", "Zach", "Ó'Brien", "smith j", "Smith J"});
    // Accents do not decide between different base letters: Åberg follows Abel because l comes
    // before r, whereas by its byte 0xC5 it would land after Zeta. The apostrophe does count,
    // before the letters: were it skipped, Oberg would precede Ó'Brien, as e comes before r.
    const std::vector<std::string> sorted =
        names({"Abel", "Åberg", "Ó'Brien", "Oberg", "Ölund", "smith j", "Smith J", "Zach", "Žák", "Zeta"});
    for (const char* locale : {"C", "de_DE", "en_US"}) {
        // Declared before the dialog, so the locale is in force while the list is created and
        // filled and outlives the dialog in each pass.
        TestLocale use(locale);
        Dialog dialog(nullptr, "FOLVIEW");
        dialog.Create();
        auto& list = dialog.ItemAs<ListBox>(202);
        std::vector<std::pair<std::string, std::uint32_t>> items;
        for (std::size_t i = 0; i < given.size(); ++i) {
            // AddString returns the place where the line was sorted in, and the data is attached
            // there at once. Later additions can push the line down, so its data must move with
            // it; the check looks the name up again through that index.
            list.SetItemData(list.AddString(given[i]), static_cast<std::uint32_t>(i));
            items.emplace_back(given[i], static_cast<std::uint32_t>(i));
        }
        const auto check = [&](const char* how) {
            // A wrong count leaves only this lambda, before the loop could ask for lines that do
            // not exist.
            ASSERT_EQ(list.Count(), static_cast<int>(sorted.size()));
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                const int at = static_cast<int>(i);
                EXPECT_EQ(list.ItemText(at), sorted[i]) << locale << ", " << how << ", line " << i;
                EXPECT_EQ(given[list.ItemData(at)], list.ItemText(at)) << locale << ", " << how;
            }
        };
        check("one at a time");
        // The list still holds the ten lines added singly. SetItems has to replace them, since the
        // check again expects ten and not twenty.
        list.SetItems(items);
        check("all at once");
        dialog.Destroy();
    }
}

TEST(SortedListTest, UnderTheCLocaleLettersOfTwoAndCharactersBeyondLatinSortByTheirBase) {
    ScriptedUser user;
    TestLocale use("C");
    // Æ and ß stand for two letters; the quotation marks and the euro sign have no base of their own
    // and come after every letter, by their code points.
    const std::vector<std::string> given = {"Strauss",      "\x93Quoted\x94", "Afton",
                                            "Stra\xDF\x65", "\x80uro",        "Adams",
                                            "\xC6sop",      "Strasbourg",     "Zeta"};
    // Æsop sorts as "aesop", between Adams and Afton, and Straße as "strasse", between Strasbourg
    // and Strauss. The opening quotation mark is U+201C and the euro sign U+20AC, so the mark
    // comes first although its byte 0x93 is the larger one. The e of Straße is written \x65
    // because a plain e after \xDF would be read as another hexadecimal digit.
    const std::vector<std::string> sorted = {"Adams",      "\xC6sop",        "Afton",
                                             "Strasbourg", "Stra\xDF\x65",   "Strauss",
                                             "Zeta",       "\x93Quoted\x94", "\x80uro"};
    Dialog dialog(nullptr, "FOLVIEW");
    dialog.Create();
    auto& list = dialog.ItemAs<ListBox>(202);
    std::vector<std::pair<std::string, std::uint32_t>> items;
    for (std::size_t i = 0; i < given.size(); ++i) {
        items.emplace_back(given[i], static_cast<std::uint32_t>(i));
    }
    list.SetItems(items);
    ASSERT_EQ(list.Count(), static_cast<int>(sorted.size()));
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(list.ItemText(static_cast<int>(i)), sorted[i]) << "line " << i;
    }
    dialog.Destroy();
}

TEST(SidewaysListTest, TheProjectListScrollsToALongLineInsteadOfCuttingIt) {
    ScriptedUser user;
    Dialog dialog(nullptr, "PROJECT");
    dialog.Create();
    dialog.Show();
    auto& list = dialog.ItemAs<ListBox>(101);
    list.SetItems({{"Short(1990) : A", 0}});
    EXPECT_EQ(list.HorizontalScrollRange(), 0);
    EXPECT_TRUE(list.ShowsWholeLine(0));

    // Forty of the widest letter make the line wider than the list without relying on exact font
    // measurements.
    const std::string longLine = "Kowalski(2019) : " + std::string(40, 'W') + " of the heart in older adults";
    list.ResetContent();
    list.SetItems({{"Short(1990) : A", 0}, {longLine, 1}});
    EXPECT_GT(list.HorizontalScrollRange(), 0);
    EXPECT_TRUE(list.ShowsWholeLine(1));
    // Kowalski would sort before Short, so finding it at index 1 also shows that this list keeps
    // the order it was given.
    EXPECT_EQ(list.ItemText(1), longLine);

    // One line added later widens it too; emptied, nothing is to the side.
    list.ResetContent();
    list.InsertString(-1, "Short(1990) : A");
    list.InsertString(-1, longLine + longLine);
    EXPECT_TRUE(list.ShowsWholeLine(1));
    list.ResetContent();
    list.InsertString(-1, "Short(1990) : A");
    // The width needed by the long line must be forgotten when the list is emptied, or the short
    // line would still leave a range to scroll.
    EXPECT_EQ(list.HorizontalScrollRange(), 0);
    dialog.Destroy();
}

// A simple combo box (the printer list) shows its list below its field all the time; a drop-down
// list does not.
TEST(SimpleComboBoxTest, ItsListIsAlwaysOnShowAndAClickThereChoosesTheItem) {
    ScriptedUser user;
    Dialog dialog(nullptr, "PISELECT");
    std::vector<int> notifications;
    // Collects every notification in order, so the comparison below also fails if adding the names
    // or a single click notifies more than it should.
    dialog.OnControl(101, [&](int notification) { notifications.push_back(notification); });
    dialog.Create();
    dialog.Show();
    auto& printers = dialog.ItemAs<ComboBox>(101);
    for (const char* name : {"Print to PDF", "Laser", "Text Printer"}) {
        printers.AddString(name);
    }
    EXPECT_GE(printers.ShownListLines(), 3);
    printers.ClickShownItem(1);
    EXPECT_EQ(printers.CurrentSelection(), 1);
    EXPECT_EQ(printers.ItemText(1), "Print to PDF"); // sorted
    EXPECT_EQ(printers.Text(), "Print to PDF");
    EXPECT_EQ(notifications, std::vector<int>{CBN_SELCHANGE});
    // The list follows a choice made in the field.
    printers.SetCurrentSelection(2);
    printers.ClickShownItem(0);
    EXPECT_EQ(printers.Text(), "Laser");
    dialog.Destroy();

    Dialog setup(nullptr, "PRNSETUP");
    setup.Create();
    // Shown like the first dialog, so the zero below comes from a closed list and not from a
    // hidden window.
    setup.Show();
    EXPECT_EQ(setup.ItemAs<ComboBox>(101).ShownListLines(), 0);
    setup.Destroy();
}

// Return in the field of a simple combo box presses the dialog's default button at once, whether the
// name was chosen from the list, typed whole, or typed in part of a listed one.
TEST(SimpleComboBoxTest, ReturnInItsFieldPressesTheDefaultButton) {
    ScriptedUser user;
    // Each pair is what is typed and what the field must hold after Return. An empty first text
    // means the name is set whole without typing. "laser" and "las" both become the listed
    // "Laser", so case is ignored and a beginning is enough; "other" matches nothing and stays as
    // typed.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Print to PDF"}, {"laser", "Laser"}, {"las", "Laser"}, {"other", "other"}};
    for (const auto& [typed, chosen] : cases) {
        SCOPED_TRACE(typed);
        Dialog dialog(nullptr, "PISELECT");
        std::string shown;
        int count = 0;
        // This runs while Execute below is showing the dialog, and the results leave it through
        // the captured variables.
        user.HandleDialog("PISELECT", [&](Dialog& shownDialog) {
            auto& printers = shownDialog.ItemAs<ComboBox>(101);
            for (const char* name : {"Print to PDF", "Laser"}) {
                printers.AddString(name);
            }
            printers.SetText(typed.empty() ? "Print to PDF" : "");
            shownDialog.Show();
            shownDialog.Activate();
            printers.SetFocus();
            // Lets the activation and the focus change take effect before the first key is sent.
            platform::testing::ProcessMessages();
            for (const char letter : typed) {
                platform::testing::PressKeys(shownDialog, std::string(1, letter));
            }
            platform::testing::PressKeys(shownDialog, "Return");
            shown = printers.Text();
            count = printers.Count();
        });
        // IDOK is the evidence that Return pressed the default button and did not merely complete
        // the name.
        EXPECT_EQ(dialog.Execute(), IDOK);
        EXPECT_EQ(shown, chosen);
        EXPECT_EQ(count, 2) << "nothing typed joins the list";
    }
}

TEST(SortedListTest, ALongListIsSortedWholeAndEqualLinesKeepTheirOrder) {
    ScriptedUser user;
    // Long enough to be sorted in parts side by side and merged: names in their known order, each
    // with numbers of one width, given in a fixed shuffle.
    const std::vector<std::string> names = {"Abel", "Åberg", "Oberg", "Ölund", "Zach", "Žák"};
    constexpr std::size_t PerName = 3000;
    const std::size_t count = names.size() * PerName;
    // Line n takes its name from n / 3000 and its number from the remainder: 7919 gives "Oberg
    // 01919". The space, five digits and the terminator need 7 of the 8 characters.
    const auto line = [&](std::size_t n) {
        char number[8];
        std::snprintf(number, sizeof number, " %05zu", n % PerName);
        return Utf8ToWindows1252(names[n / PerName]) + number;
    };
    std::vector<std::pair<std::string, std::uint32_t>> items;
    for (std::size_t i = 0; i < count; ++i) {
        // Because 7919 shares no factor with 18000, the products run through every line number
        // exactly once. The data records the position in which a line was given.
        items.emplace_back(line((i * 7919) % count), static_cast<std::uint32_t>(i)); // 7919 is prime to count
    }
    // The same line first and last: the one given first stays first.
    items.back().first = items.front().first;
    std::vector<std::pair<std::string, std::uint32_t>> wanted = items;
    // The expected order is worked out from each name's place in the list above, independently of
    // any locale, so one result serves both passes below.
    std::stable_sort(wanted.begin(), wanted.end(), [&](const auto& a, const auto& b) {
        const auto place = [&](const std::string& text) {
            // The last six characters are the space and the number. The search for the rank has no
            // end check, so every line must begin with one of the names.
            const std::string name = text.substr(0, text.size() - 6);
            std::size_t rank = 0;
            while (Utf8ToWindows1252(names[rank]) != name) {
                ++rank;
            }
            // Numbers of equal width compare as text just as they do by value.
            return std::make_pair(rank, text.substr(text.size() - 5));
        };
        return place(a.first) < place(b.first);
    });
    for (const char* locale : {"C", "en_US"}) {
        TestLocale use(locale);
        Dialog dialog(nullptr, "FOLVIEW");
        dialog.Create();
        auto& list = dialog.ItemAs<ListBox>(202);
        list.SetItems(items);
        ASSERT_EQ(list.Count(), static_cast<int>(count));
        int misplaced = 0;
        for (int i = 0; i < list.Count(); ++i) {
            const auto& want = wanted[static_cast<std::size_t>(i)];
            // Differences are counted, so a wrong order gives one failure instead of thousands.
            // Comparing the data too is what tells the two equal lines apart.
            misplaced += list.ItemText(i) != want.first || list.ItemData(i) != want.second;
        }
        EXPECT_EQ(misplaced, 0) << locale;
        dialog.Destroy();
    }
}
