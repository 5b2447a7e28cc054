// A window built from a dialog template: its frame in the template's font, its menu and its
// controls, and the controls looked up by id. It stands above both windows and controls: a
// window itself knows only its child windows.

#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/Control.h"
#include "platform/Menu.h"
#include "platform/QtSupport.h"
#include "platform/ResourceScript.h"
#include "platform/Window.h"

namespace platform {

namespace {

QFont DialogFont(const DialogTemplate& dialogTemplate) {
    // The old "Helv" and "MS Sans Serif" are the desktop's sans-serif family here. "Sans Serif"
    // is fontconfig's own name for it, so no style hint is set: with the hint the family would be
    // looked up a second time beside the application's default font (also "Sans Serif", without
    // a hint), which costs the start-up a fontconfig search of every font.
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSize(dialogTemplate.fontPoints > 0 ? dialogTemplate.fontPoints : 8);
    return font;
}

// The window picks its colours through WM_CTLCOLOR, once for itself and once per control.
void ApplyControlColours(Window& window) {
    Window::Impl& impl = *window.impl;
    ControlColours own;
    if (window.SendMessage(WM_CTLCOLOR, reinterpret_cast<WParam>(&own),
                           MakeControlLParam(impl.handle, CTLCOLOR_DLG))) {
        impl.client->background = own.brush;
        impl.client->backgroundSet = true;
        impl.client->update();
    }
    for (Control* control : window.Controls()) {
        ControlColours colours;
        LParam lParam = MakeControlLParam(control->Handle(), control->ColourType());
        if (!window.SendMessage(WM_CTLCOLOR, reinterpret_cast<WParam>(&colours), lParam)) {
            continue;
        }
        QWidget* w = control->impl->widget;
        QPalette palette = w->palette();
        bool opaque = colours.backgroundMode == BackgroundMode::Opaque;
        QColor fill = colours.backgroundColourSet ? ToQColor(colours.backgroundColour)
                                                  : ToQBrush(colours.brush).color();
        if (colours.textColourSet) {
            palette.setColor(QPalette::Text, ToQColor(colours.textColour));
            palette.setColor(QPalette::WindowText, ToQColor(colours.textColour));
            palette.setColor(QPalette::ButtonText, ToQColor(colours.textColour));
        }
        switch (control->ColourType()) {
        case CTLCOLOR_EDIT:
            palette.setBrush(QPalette::Base, ToQBrush(colours.brush));
            if (colours.backgroundColourSet) {
                palette.setColor(QPalette::Base, fill);
            }
            break;
        case CTLCOLOR_STATIC:
        case CTLCOLOR_BTN:
            if (control->Kind() == ControlKind::Button && !control->Template().Has("GROUPBOX") &&
                !control->Template().Has("CHECKBOX") && !control->Template().Has("AUTOCHECKBOX") &&
                !control->Template().Has("RADIO") && !control->Template().Has("AUTORADIO")) {
                break; // push buttons keep the desktop's own face
            }
            w->setAutoFillBackground(opaque);
            if (opaque) {
                palette.setColor(QPalette::Window, fill);
            }
            break;
        default:
            break;
        }
        w->setPalette(palette);
    }
}

} // namespace

void Window::CreateFromTemplate(const DialogTemplate& dialogTemplate, bool modal) {
    impl->Register();
    impl->BuildFrame(dialogTemplate.caption, dialogTemplate.Has("SYSMENU"), dialogTemplate.Has("THICKFRAME"),
                     modal);
    QFont font = DialogFont(dialogTemplate);
    impl->client->setFont(font);
    QFontMetrics metrics(font);
    // The window system's average width: of the 52 letters, rounded.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    impl->pixelsPerUnitX4 = (letters / 26 + 1) / 2;
    impl->pixelsPerUnitY8 = metrics.height();
    auto toX = [&](int units) { return (units * impl->pixelsPerUnitX4 + 2) / 4; };
    auto toY = [&](int units) { return (units * impl->pixelsPerUnitY8 + 4) / 8; };

    if (!dialogTemplate.menu.empty()) {
        const MenuTemplate* menuTemplate = Resources().FindMenu(dialogTemplate.menu);
        if (!menuTemplate) {
            std::fprintf(stderr, "folian: menu %s of dialog %s is missing\n", dialogTemplate.menu.c_str(),
                         dialogTemplate.name.c_str());
            std::abort();
        }
        impl->menu = std::make_unique<Menu>(*this, *menuTemplate);
        static_cast<QVBoxLayout*>(impl->widget->layout())
            ->setMenuBar(static_cast<QMenuBar*>(impl->menu->NativeMenuBar()));
    }
    QSize clientSize(toX(dialogTemplate.cx), toY(dialogTemplate.cy));
    impl->client->setMinimumSize(clientSize);
    impl->widget->resize(clientSize.width(),
                         clientSize.height() +
                             (impl->menu ? impl->widget->layout()->menuBar()->sizeHint().height() : 0));
    if (!impl->parent || !modal) {
        impl->widget->move(toX(dialogTemplate.x), toY(dialogTemplate.y));
    }

    for (const ControlTemplate& controlTemplate : dialogTemplate.controls) {
        std::unique_ptr<Control> control = Control::Create(*this, controlTemplate);
        QWidget* w = control->impl->widget;
        int height = toY(controlTemplate.cy);
        if (controlTemplate.kind == ControlKind::ComboBox) {
            // The template's height is that of the dropped-down list (or of the field and the list
            // of a simple box, which shows it below); the box itself is one line.
            w->setProperty(TemplateGeometryProperty, QRect(toX(controlTemplate.x), toY(controlTemplate.y),
                                                           toX(controlTemplate.cx), height));
            height = w->sizeHint().height();
        }
        w->setGeometry(toX(controlTemplate.x), toY(controlTemplate.y), toX(controlTemplate.cx), height);
        if (auto* label = qobject_cast<QLabel*>(w); label && controlTemplate.kind == ControlKind::Static) {
            label->setProperty(TemplateGeometryProperty, label->geometry());
            FitStaticText(*label);
        }
        if (controlTemplate.Has("GROUPBOX")) {
            w->lower();
        }
        // A list that fills a sizable window grows with it: a longer list shows more lines.
        constexpr int FillSlack = 4; // dialog units
        const int rightMargin = dialogTemplate.cx - controlTemplate.x - controlTemplate.cx;
        const int bottomMargin = dialogTemplate.cy - controlTemplate.y - controlTemplate.cy;
        if (dialogTemplate.Has("THICKFRAME") && controlTemplate.kind == ControlKind::ListBox &&
            rightMargin >= 0 && rightMargin <= FillSlack && bottomMargin >= 0 && bottomMargin <= FillSlack) {
            impl->client->anchors.push_back({w, toX(rightMargin), toY(bottomMargin)});
        }
        w->setVisible(!controlTemplate.Has("HIDDEN"));
        impl->children.push_back({controlTemplate.id, std::move(control)});
    }
    if (!impl->client->anchors.empty()) {
        // Its list can shrink too, down to a few lines; every other window keeps the room its
        // controls need.
        impl->client->setMinimumSize(clientSize / 2);
    }
    ApplyControlColours(*this);
    // The focus starts at the template's first tab stop; the window's own set-up may move it.
    for (Control* control : Controls()) {
        QWidget* w = control->impl->widget;
        if (control->Template().Has("TABSTOP") && !control->Template().Has("HIDDEN") && w->isEnabled() &&
            w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    SendMessage(WM_INITDIALOG);
    SetupWindow();
}

Control* Window::FindItem(int id) const {
    for (const auto& child : impl->children) {
        if (child.id == id) {
            return dynamic_cast<Control*>(child.window.get());
        }
    }
    return nullptr;
}

Control& Window::Item(int id) const {
    Control* control = FindItem(id);
    if (!control) {
        std::fprintf(stderr, "folian: window \"%s\" has no control %d\n", Caption().c_str(), id);
        std::abort();
    }
    return *control;
}

std::vector<Control*> Window::Controls() const {
    std::vector<Control*> controls;
    for (Window* child : Children()) {
        if (auto* control = dynamic_cast<Control*>(child)) {
            controls.push_back(control);
        }
    }
    return controls;
}

void Window::SetItemText(int id, std::string_view text) {
    Item(id).SetText(text);
}

std::string Window::ItemText(int id, int bufferSize) const {
    return Item(id).Text(bufferSize);
}

std::string Window::ItemTextUtf8(int id) const {
    return Item(id).TextUtf8();
}

} // namespace platform
