#include "platform/Dialog.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include "platform/Control.h"
#include "platform/Desktop.h"
#include "platform/QtSupport.h"
#include "platform/ResourceScript.h"

namespace platform {

Dialog::Dialog(Window* parent, std::string templateName)
    : Window(parent), templateName(std::move(templateName)) {}

Dialog::~Dialog() = default;

namespace {
const DialogTemplate& TemplateNamed(const std::string& name) {
    const DialogTemplate* found = Resources().FindDialog(name);
    if (!found) {
        std::fprintf(stderr, "folian: dialog template %s is missing from the resources\n", name.c_str());
        std::abort();
    }
    return *found;
}

// As on the old system, the owner gets the activation back when its modal dialog goes. The window
// manager moves the focus on its own as the dialog goes, and may give it to a window that takes
// none (a pop-up shown over the dialog, "Saving Item..."): the user's keys would then do nothing
// until a click. So while that settles, a focus that lands nowhere goes to the owner.
void ReturnActivation(QWidget& owner) {
    constexpr int SettleMilliseconds = 300;
    owner.activateWindow();
    QPointer<QWidget> target(&owner);
    const auto reclaim = [target] {
        if (target && target->isVisible() && !QGuiApplication::focusWindow()) {
            target->activateWindow();
        }
    };
    auto* watch = new QObject(&owner);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watch, [reclaim](QWindow* focus) {
        if (!focus) {
            reclaim();
        }
    });
    QTimer::singleShot(SettleMilliseconds, watch, [watch, reclaim] {
        reclaim();
        watch->deleteLater();
    });
}

} // namespace

void Dialog::Create() {
    modal = false;
    ended = false;
    CreateFromTemplate(TemplateNamed(templateName), false);
}

int Dialog::Execute() {
    modal = true;
    ended = false;
    result = 0;
    CreateFromTemplate(TemplateNamed(templateName), true);
    impl->topmost = KeepAboveTopmost(*impl->widget, this);
    int answer = ended ? result : GetDesktop().RunModal(*this);
    Window* owner = Parent();
    const bool hadActivation =
        impl->widget && (impl->widget->isActiveWindow() || !QApplication::activeWindow());
    Destroy();
    if (hadActivation && owner && owner->IsCreated() && owner->IsVisible()) {
        ReturnActivation(*WidgetOf(*owner));
    }
    return answer;
}

void Dialog::EndDialog(int value) {
    result = value;
    ended = true;
    if (impl->modalLoop) {
        impl->modalLoop->exit(value);
    }
    if (!modal) {
        Destroy();
    }
}

void Dialog::PressButton(int id) {
    if (auto* button = dynamic_cast<Button*>(FindItem(id))) {
        button->Click();
    } else {
        // Buttons the template lacks (IDCANCEL of a box without Cancel) arrive as from the keyboard.
        SendMessage(WM_COMMAND, static_cast<WParam>(id), MakeControlLParam(Handle(), BN_CLICKED));
    }
}

LResult Dialog::DefaultHandling(const Message& message) {
    // Commands with a zero lParam go on to Window, whatever their id.
    if (message.id == WM_COMMAND && message.lParam != 0) {
        int id = static_cast<int>(message.wParam & 0xFFFF);
        if (id == IDOK) {
            if (CanClose()) {
                EndDialog(IDOK);
            }
            return 0;
        }
        if (id == IDCANCEL) {
            EndDialog(IDCANCEL);
            return 0;
        }
    }
    // Closing a modal dialog is sent as Cancel, so handling of IDCANCEL applies here too.
    if (message.id == WM_CLOSE && modal) {
        SendMessage(WM_COMMAND, IDCANCEL, MakeControlLParam(Handle(), BN_CLICKED));
        return 0;
    }
    return Window::DefaultHandling(message);
}

} // namespace platform
