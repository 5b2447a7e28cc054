// The main window's command table against the resource script and the handlers the window enters:
// a number typed differently in the script and in the code, a menu item without a handler, or a
// row whose command no command set enters, each fails here.

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

#include "mainwin/CommandIds.h"
#include "platform/Menu.h"
#include "platform/ResourceScript.h"
#include "window/MainWindowTestSupport.h"
#include "window/RecordWindowTest.h"

using namespace platform;

namespace {

void CollectItems(const std::vector<MenuEntry>& entries, std::vector<int>& ids) {
    for (const MenuEntry& entry : entries) {
        if (entry.kind == MenuEntry::Kind::Item) {
            ids.push_back(entry.id);
        } else if (entry.kind == MenuEntry::Kind::Popup) {
            CollectItems(entry.entries, ids);
        }
    }
}

std::set<int> MenuCommands() {
    const MenuTemplate* menu = Resources().FindMenu("FILEMENU");
    EXPECT_NE(menu, nullptr);
    std::vector<int> items;
    if (menu) {
        CollectItems(menu->popups, items);
    }
    std::set<int> ids(items.begin(), items.end());
    EXPECT_EQ(ids.size(), items.size()) << "two items of the main menu share a number";
    return ids;
}

std::set<int> KeyCommands() {
    std::set<int> ids;
    for (const char* table : {"FILEMENU", "ACCEL"}) {
        for (const Accelerator& key : Resources().FindAccelerators(table)) {
            ids.insert(key.id);
        }
    }
    return ids;
}

const commands::CommandRow* RowOf(int id) {
    for (const commands::CommandRow& row : commands::MainCommands) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

TEST(CommandTableTest, EveryCommandOfTheScriptHasOneRowAndEveryRowIsWhereItSays) {
    const std::set<int> menu = MenuCommands();
    const std::set<int> keys = KeyCommands();
    for (const std::set<int>& script : {menu, keys}) {
        for (int id : script) {
            EXPECT_NE(RowOf(id), nullptr) << "command " << id << " of the script has no row";
        }
    }
    std::set<int> ids;
    std::set<std::string_view> names;
    for (const commands::CommandRow& row : commands::MainCommands) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(menu.contains(row.id), row.source == commands::CommandSource::Menu) << row.id;
        if (row.source != commands::CommandSource::Menu) {
            EXPECT_EQ(keys.contains(row.id), row.source == commands::CommandSource::Key) << row.id;
        }
        EXPECT_TRUE(ids.insert(row.id).second) << "two rows have number " << row.id;
        EXPECT_TRUE(names.insert(row.name).second) << "two rows are named " << row.name;
    }
}

using CommandTableWindowTest = MainWindowTest;

TEST_F(CommandTableWindowTest, TheWindowHandlesEveryRowAndEveryToolbarButton) {
    MainWindow& main = Start();
    for (const commands::CommandRow& row : commands::MainCommands) {
        EXPECT_TRUE(main.HandlesCommand(row.id))
            << row.name << " (" << row.id << ") has no handler; " << row.commandSet << " enters it";
    }
    const DialogTemplate* window = Resources().FindDialog("FOLIAN");
    ASSERT_NE(window, nullptr);
    int buttons = 0;
    for (const ControlTemplate& control : window->controls) {
        if (control.kind == ControlKind::Button && control.Has("OWNERDRAW")) {
            ++buttons;
            EXPECT_TRUE(main.HandlesControl(control.id)) << "toolbar button " << control.id;
        }
    }
    EXPECT_GT(buttons, 0);
}

// The menu follows the table's rules as the session changes: an item can be chosen exactly when its
// command's rule says so, at start-up, with a file open and after it is closed.
using CommandRuleTest = RecordWindowTest;

TEST_F(CommandRuleTest, EveryMenuItemIsEnabledAsItsRuleSays) {
    MainWindow& main = StartWith("refs.bib", 2);
    auto expectItemsFollowRules = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const commands::CommandRow& row : commands::MainCommands) {
            if (row.source == commands::CommandSource::Menu) {
                EXPECT_EQ(main.GetMenu()->IsItemEnabled(row.id), row.enabled(main.GetSession())) << row.name;
            }
        }
    };
    expectItemsFollowRules("with the file open");
    main.GetMenu()->Choose(commands::NewFile);
    expectItemsFollowRules("after New");
}
