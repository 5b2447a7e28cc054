// Menus picked as the user picks them: a command runs from inside the pop-up's own key handling,
// and may end the window that owns the menu.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/Dialog.h"
#include "platform/Menu.h"
#include "platform/testing/TestApplication.h"

using namespace platform;

namespace {

constexpr int CloseCommand = 109; // "Close" of the list window's menu

TEST(MenuTest, ACommandThatEndsItsOwnWindowLeavesThePopupToFinishFirst) {
    struct Case {
        const char* what;
        std::function<void(std::unique_ptr<Dialog>&)> close;
    };
    const Case cases[] = {
        {"the window is destroyed", [](std::unique_ptr<Dialog>& window) { window->Destroy(); }},
        {"the window's object is deleted", [](std::unique_ptr<Dialog>& window) { window.reset(); }},
        {"the window closes", [](std::unique_ptr<Dialog>& window) { window->CloseWindow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = std::make_unique<Dialog>(nullptr, "FOLVIEW");
        int ran = 0;
        window->OnCommand(CloseCommand, [&] {
            ++ran;
            c.close(window);
        });
        window->Create();
        window->Show();
        Menu* menu = window->GetMenu();
        ASSERT_NE(menu, nullptr);
        // Before the fix the menu bar and its pop-ups were deleted inside the dispatch, and Qt
        // wrote into the freed pop-up as the key press returned.
        menu->Choose(CloseCommand);
        EXPECT_EQ(ran, 1);
        if (window) {
            EXPECT_FALSE(window->IsCreated());
            EXPECT_EQ(window->GetMenu(), nullptr);
        }
        platform::testing::ProcessMessages();
    }
}

TEST(MenuTest, AnotherCommandLeavesTheMenuInPlace) {
    Dialog window(nullptr, "FOLVIEW");
    int ran = 0;
    window.OnCommand(CloseCommand, [&] { ++ran; });
    window.Create();
    window.GetMenu()->Choose(CloseCommand);
    window.GetMenu()->Choose(CloseCommand);
    EXPECT_EQ(ran, 2);
    window.GetMenu()->EnableItem(CloseCommand, false);
    window.GetMenu()->Choose(CloseCommand);
    EXPECT_EQ(ran, 2) << "a grayed item cannot be picked";
    window.Destroy();
    platform::testing::ProcessMessages();
}

} // namespace
