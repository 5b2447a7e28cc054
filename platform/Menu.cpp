#include "platform/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "platform/Desktop.h"
#include "platform/QtSupport.h"
#include "platform/Window.h"

namespace platform {

struct Menu::Impl {
    Window& owner;
    QPointer<QMenuBar> bar;
    std::vector<MenuEntry> entries; // the model; actions mirror it
    std::map<int, QAction*> actions;

    explicit Impl(Window& owner) : owner(owner) {}

    MenuEntry* Find(std::vector<MenuEntry>& list, int command) {
        for (MenuEntry& entry : list) {
            if (entry.kind == MenuEntry::Kind::Item && entry.id == command) {
                return &entry;
            }
            if (entry.kind == MenuEntry::Kind::Popup) {
                if (MenuEntry* found = Find(entry.entries, command)) {
                    return found;
                }
            }
        }
        return nullptr;
    }

    void Fill(QWidget* menu, const std::vector<MenuEntry>& list) {
        for (const MenuEntry& entry : list) {
            switch (entry.kind) {
            case MenuEntry::Kind::Separator:
                if (auto* popup = qobject_cast<QMenu*>(menu)) {
                    popup->addSeparator();
                }
                break;
            case MenuEntry::Kind::Popup: {
                auto* popup = new QMenu(ToQt(entry.text), menu);
                Fill(popup, entry.entries);
                if (auto* parent = qobject_cast<QMenu*>(menu)) {
                    parent->addMenu(popup);
                } else {
                    static_cast<QMenuBar*>(menu)->addMenu(popup);
                }
                break;
            }
            case MenuEntry::Kind::Item: {
                auto* action = new QAction(ToQt(entry.text), menu);
                // Only items that carry a check mark show one.
                action->setCheckable(entry.checked);
                action->setChecked(entry.checked);
                action->setEnabled(!entry.grayed);
                int command = entry.id;
                QObject::connect(action, &QAction::triggered, action, [this, command, action] {
                    RunGuarded([&] {
                        // The check mark belongs to the program, not to the click.
                        if (MenuEntry* model = Find(entries, command); model && action->isCheckable()) {
                            action->setChecked(model->checked);
                        }
                        owner.SendMessage(WM_COMMAND, static_cast<WParam>(command), 0);
                    });
                });
                menu->addAction(action);
                actions.emplace(command, action);
                break;
            }
            }
        }
    }
};

Menu::Menu(Window& owner, const MenuTemplate& menuTemplate) : name(menuTemplate.name), impl(new Impl(owner)) {
    impl->entries = menuTemplate.popups;
    impl->bar = new QMenuBar;
    impl->bar->setNativeMenuBar(false);
    impl->Fill(impl->bar, impl->entries);
}

Menu::~Menu() {
    delete impl->bar.data();
    delete impl;
}

bool Menu::HasItem(int command) const { return impl->Find(impl->entries, command) != nullptr; }

bool Menu::SetItemText(int command, std::string_view text) {
    MenuEntry* entry = impl->Find(impl->entries, command);
    if (!entry) {
        return false;
    }
    entry->text = std::string(text);
    if (auto found = impl->actions.find(command); found != impl->actions.end()) {
        found->second->setText(ToQt(text));
    }
    return true;
}

std::string Menu::ItemText(int command) const {
    MenuEntry* entry = impl->Find(impl->entries, command);
    return entry ? entry->text : std::string();
}

void Menu::CheckItem(int command, bool checked) {
    if (MenuEntry* entry = impl->Find(impl->entries, command)) {
        entry->checked = checked;
        if (auto found = impl->actions.find(command); found != impl->actions.end()) {
            found->second->setCheckable(checked || found->second->isCheckable());
            found->second->setChecked(checked);
        }
    }
}

bool Menu::IsChecked(int command) const {
    MenuEntry* entry = impl->Find(impl->entries, command);
    return entry && entry->checked;
}

void Menu::EnableItem(int command, bool enabled) {
    if (MenuEntry* entry = impl->Find(impl->entries, command)) {
        entry->grayed = !enabled;
        if (auto found = impl->actions.find(command); found != impl->actions.end()) {
            found->second->setEnabled(enabled);
        }
    }
}

bool Menu::IsItemEnabled(int command) const {
    MenuEntry* entry = impl->Find(impl->entries, command);
    return entry && !entry->grayed;
}

std::vector<MenuEntry> Menu::Popups() const { return impl->entries; }

void Menu::Choose(int command) {
    if (auto found = impl->actions.find(command); found != impl->actions.end() && found->second->isEnabled()) {
        found->second->trigger();
    }
}

void* Menu::NativeMenuBar() const { return impl->bar; }

int TrackPopupMenu(Window& owner, std::string_view menuName, int popupIndex, int screenX, int screenY) {
    const MenuTemplate* menu = Resources().FindMenu(menuName);
    if (!menu || popupIndex < 0 || popupIndex >= static_cast<int>(menu->popups.size())) {
        return 0;
    }
    const MenuEntry& popup = menu->popups[static_cast<size_t>(popupIndex)];
    const std::vector<MenuEntry> entries =
        popup.kind == MenuEntry::Kind::Popup ? popup.entries : std::vector<MenuEntry>{popup};
    int command = GetDesktop().TrackPopupMenu(owner, entries, screenX, screenY);
    if (command != 0) {
        owner.SendMessage(WM_COMMAND, static_cast<WParam>(command), 0);
    }
    return command;
}

} // namespace platform
