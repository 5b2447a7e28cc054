#include "platform/Menu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <map>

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
    std::map<int, QList<QKeySequence>> keys;
    for (const Accelerator& accelerator : Resources().FindAccelerators(name)) {
        keys[accelerator.id].append(QKeySequence::fromString(QString::fromStdString(accelerator.key)));
    }
    for (auto& [command, sequences] : keys) {
        // Keys of commands without an item have nothing to show them and are left unbound.
        if (auto found = impl->actions.find(command); found != impl->actions.end()) {
            found->second->setShortcuts(sequences); // the menu shows the first
        }
    }
}

Menu::~Menu() {
    // A command of this menu may be what ends it (Exit, a Close item): Qt is then still inside
    // the pop-up's key or mouse handling, which goes on using the pop-up after the command
    // returns. So the widgets leave the window now, hear nothing more, and are deleted once
    // control is back in the event loop.
    if (QMenuBar* bar = impl->bar) {
        for (auto& [command, action] : impl->actions) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        }
        bar->hide();
        bar->setParent(nullptr);
        bar->deleteLater();
    }
    delete impl;
}

bool Menu::HasItem(int command) const {
    return impl->Find(impl->entries, command) != nullptr;
}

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

std::string Menu::KeyText(int command) const {
    auto found = impl->actions.find(command);
    if (found == impl->actions.end()) {
        return {};
    }
    return found->second->shortcut().toString(QKeySequence::NativeText).toStdString();
}

std::vector<MenuEntry> Menu::Popups() const {
    return impl->entries;
}

void Menu::Choose(int command) {
    auto found = impl->actions.find(command);
    if (found == impl->actions.end() || !found->second->isEnabled()) {
        return;
    }
    QAction* action = found->second;
    auto* popup = qobject_cast<QMenu*>(action->parent());
    if (!popup) {
        action->trigger(); // an item on the bar itself
        return;
    }
    // As the user picks it: the item highlighted in its pop-up, and Return runs the command from
    // inside the pop-up's own key handling. The pop-up is not shown: offscreen, a shown pop-up
    // would take the activation from the window, which a real one does not. The command may end
    // the window and with it this object, so nothing of it is used afterwards.
    const std::string menuName = name;
    QPointer<QMenu> guard(popup);
    popup->setActiveAction(action);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(popup, &press);
    if (!guard) {
        // Qt went on using the pop-up after the command returned, in memory already freed.
        std::fprintf(stderr, "folian: menu %s was deleted while it ran command %d\n", menuName.c_str(),
                     command);
        std::abort();
    }
}

void* Menu::NativeMenuBar() const {
    return impl->bar;
}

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
