/*
 * Gives every registered window a numeric handle and a Qt frame around a client area, and turns
 * Qt's events into messages for handlers stored by number. A sent message goes straight to
 * Dispatch; a posted one travels through Qt's event queue with only the handle, which is looked up
 * on delivery. Handles and windows meet in one process-wide registry, which the broadcast, the
 * topmost check and the list of shown windows also walk. Most methods do nothing until the frame
 * is built, and Destroy takes away frame, controls and handle while the Window object itself lives
 * on.
 */
#include "platform/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/Dialog.h"
#include "platform/Drop.h"
#include "platform/QtSupport.h"

namespace platform {

namespace {

// Holds plain pointers that it does not own: Register adds a window and Unregister must take it
// out before the object dies. The map is ordered by handle, so walking it follows the order of
// registration.
std::map<WindowHandle, Window*>& Registry() {
    static std::map<WindowHandle, Window*> registry;
    return registry;
}

// Handles only count up and 0 means "not registered". A number kept from a destroyed window
// therefore finds nothing rather than some newer window.
WindowHandle nextHandle = 0x100;

// Names its target by handle instead of by pointer, since the window may be gone by the time the
// event is delivered.
class PostedMessageEvent : public QEvent {
public:
    // Qt gives out a new number at each registration, so it is asked once and the static keeps
    // posting and comparing on the same type.
    static QEvent::Type EventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    PostedMessageEvent(WindowHandle target, const Message& message)
        : QEvent(EventType()), target(target), message(message) {}
    WindowHandle target;
    Message message;
};

// The one receiver of all posted messages, whatever window they are for, so they share a single
// queue and survive the death of their target.
class PostOffice : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == PostedMessageEvent::EventType()) {
            auto* posted = static_cast<PostedMessageEvent*>(event);
            // A message that arrives while only painting is allowed is set aside, not run.
            // Returning true tells Qt it was dealt with; ReleaseHeld brings it back.
            if (PaintingOnly()) {
                held.emplace_back(posted->target, posted->message);
                return true;
            }
            // The handle is resolved only now: a message for a window destroyed since the posting
            // is dropped silently.
            RunGuarded([&] {
                if (Window* window = Window::FromHandle(posted->target)) {
                    window->Dispatch(posted->message);
                }
            });
            return true;
        }
        return QObject::event(event);
    }

    // Empties the store first, then posts the messages again in their old order. They join the end
    // of Qt's queue, behind anything already waiting there, and are held once more if painting
    // alone is still allowed when they arrive.
    void ReleaseHeld() {
        for (const auto& [target, message] : std::exchange(held, {})) {
            QCoreApplication::postEvent(this, new PostedMessageEvent(target, message));
        }
    }

private:
    std::vector<std::pair<WindowHandle, Message>> held;
};

// Never deleted, so its destructor does not run among the static ones at exit. The thread that
// makes the first call is the one its events are delivered in.
PostOffice& ThePostOffice() {
    static PostOffice* office = new PostOffice;
    return *office;
}

} // namespace

void ReleaseHeldMessages() {
    ThePostOffice().ReleaseHeld();
}

Window::Impl& ImplOf(const Window& window) {
    return *window.impl;
}
QWidget* WidgetOf(const Window& window) {
    return window.impl->widget;
}

// Safe to repeat: a window keeps the handle it has. Posting a message or starting a timer can
// register a window before it has a frame.
void Window::Impl::Register() {
    if (handle == 0) {
        handle = nextHandle++;
        Registry()[handle] = self;
    }
}

// Both Destroy and the destructor come here; the zeroed handle makes the second call do nothing.
// Registering again afterwards gives a new number.
void Window::Impl::Unregister() {
    if (handle != 0) {
        Registry().erase(handle);
        handle = 0;
    }
}

// Controls belong in the client area of a framed window; a window without one offers its own
// widget.
QWidget* Window::Impl::ControlParent() const {
    return client ? static_cast<QWidget*>(client) : widget.data();
}

// Builds the widgets but does not show them. If the parent has no widget yet, the frame is made
// without an owner.
void Window::Impl::BuildFrame(const std::string& caption, bool systemMenu, bool sizable, bool modal) {
    QWidget* parentWidget = parent ? parent->impl->widget.data() : nullptr;
    auto* frame = new FrameWidget(*self);
    if (parentWidget) {
        // An owned window stays above its owner, as dialogs do.
        frame->setParent(parentWidget, frame->windowFlags());
    }
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint;
    if (systemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (sizable) {
        flags |= Qt::WindowMinMaxButtonsHint;
    }
    // Replaces the flags gathered so far, so systemMenu and sizable have no effect on a modal
    // frame.
    if (modal) {
        flags = ModalFrameFlags;
    }
    frame->setWindowFlags(flags);
    // Has to follow setWindowFlags, which replaces the whole set and would wipe out the
    // stay-on-top flag that KeepAboveTopmost may add.
    if (answersDuringWork) {
        frame->setWindowModality(Qt::ApplicationModal);
        topmost = KeepAboveTopmost(*frame, self);
    }
    frame->setWindowTitle(TitleFor(ToQt(caption)));
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    // Without margins or spacing the client fills the frame exactly, apart from a menu bar set on
    // this same layout.
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client = new ClientWidget(*self, frame);
    layout->addWidget(client);
    widget = frame;
}

FrameWidget::FrameWidget(Window& window) : QDialog(nullptr), window(window) {}

// Hides through QWidget and does not call QDialog::done, so the finished, accepted and rejected
// signals are not emitted.
void FrameWidget::done(int r) {
    // Only Dialog::EndDialog closes a modal run; QDialog's own accept/reject paths come here.
    QWidget::setVisible(false);
    setResult(r);
}

// The base class is not called, so the dialog stays open until its IDCANCEL handling ends it.
void FrameWidget::reject() {
    // Escape: a modal dialog hears IDCANCEL as from its Cancel button; other windows ignore it.
    RunGuarded([&] {
        if (auto* dialog = dynamic_cast<Dialog*>(&window); dialog && dialog->IsModal()) {
            dialog->SendMessage(WM_COMMAND, IDCANCEL, MakeControlLParam(dialog->Handle(), BN_CLICKED));
        }
    });
}

// Measures the title bar and borders as the gap between outer and inner rectangle: a frame at
// 100,100 around an inside at 104,128 gives 4 on the left and 28 on top. While the window is
// hidden, or not yet framed by the window manager, the last margins noted are returned.
QMargins FrameWidget::FrameMargins() const {
    if (isVisible()) {
        const QRect frame = frameGeometry();
        const QRect inside = geometry();
        const QMargins now(inside.left() - frame.left(), inside.top() - frame.top(),
                           frame.right() - inside.right(), frame.bottom() - inside.bottom());
        if (!now.isNull()) {
            return now;
        }
    }
    return lastFrame;
}

// Only a visible window can be measured, so this must run before hiding. A null result is not
// stored, which keeps an earlier real measurement.
void FrameWidget::NoteFrame() {
    if (isVisible()) {
        const QMargins frame = FrameMargins();
        if (!frame.isNull()) {
            lastFrame = frame;
        }
    }
}

void FrameWidget::moveEvent(QMoveEvent* event) {
    NoteFrame();
    QDialog::moveEvent(event);
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // Ignored first, so that Qt never hides the frame by itself. The decision goes through
    // WM_CLOSE, and without a handler for that through CanClose to Destroy.
    event->ignore();
    if (PaintingOnly() && !window.impl->answersDuringWork) {
        return; // the window is busy with work of its own
    }
    RunGuarded([&] { window.UserClose(); });
}

// A drag that is not accepted here brings no drop. Whether the URLs are local files is checked
// only in dropEvent.
void FrameWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (window.AcceptsDroppedFiles() && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void FrameWidget::dropEvent(QDropEvent* event) {
    std::vector<std::string> files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            files.push_back(FromQtPath(url.toLocalFile()));
        }
    }
    event->acceptProposedAction();
    // A drop of nothing but remote URLs is accepted yet sends no message.
    if (!files.empty()) {
        RunGuarded([&] { window.DropFiles(files); });
    }
}

void FrameWidget::keyPressEvent(QKeyEvent* event) {
    // Enter in a window that is not modal must not "accept" it.
    auto* dialog = dynamic_cast<Dialog*>(&window);
    // Plain windows and dialogs that are not modal stop these keys here; a modal dialog lets them
    // through to QDialog, where Escape ends up in reject.
    if (!dialog || !dialog->IsModal()) {
        if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter) {
            // A window that is not modal hears Escape as a key of its own, if it cares.
            if (event->key() == Qt::Key_Escape) {
                RunGuarded([&] { window.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); });
            }
            event->ignore();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

ClientWidget::ClientWidget(Window& window, QWidget* parent) : QWidget(parent), window(window) {}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        QPoint p = event->position().toPoint();
        RunGuarded([&] { window.SendMessage(WM_RBUTTONDOWN, 0, MakePointLParam(p.x(), p.y())); });
        return;
    }
    QWidget::mousePressEvent(event);
}

// An anchored widget keeps its top left corner and stretches so that its right and bottom margins
// stay the same. In a client 300 wide, a widget at x 10 with a right margin of 5 becomes 285 wide.
// A client too small for that leaves it 1 pixel, never a negative size.
void ClientWidget::resizeEvent(QResizeEvent*) {
    for (const Anchor& anchor : anchors) {
        if (anchor.widget) {
            const QPoint at = anchor.widget->pos();
            anchor.widget->resize(std::max(1, width() - at.x() - anchor.rightMargin),
                                  std::max(1, height() - at.y() - anchor.bottomMargin));
        }
    }
}

void ClientWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (backgroundSet) {
        painter.fillRect(rect(), ToQBrush(background));
    } else {
        painter.fillRect(rect(), palette().window());
    }
    // The background is already filled, so the handler draws over it. The device context and its
    // painter live on this stack: the pointer in wParam is good only until the handler returns.
    RunGuarded([&] {
        if (window.impl->messageHandlers.count(WM_PAINT)) {
            DeviceContext dc(&painter);
            window.Dispatch({WM_PAINT, reinterpret_cast<WParam>(&dc), 0});
        }
    });
}

// Makes neither widget nor handle; those come with the creating calls. The parent is remembered,
// not owned.
Window::Window(Window* parent) : impl(std::make_unique<Impl>()) {
    impl->self = this;
    impl->parent = parent;
}

// Children go first, while the frame that holds their widgets still exists. Unlike Destroy this
// sends no WM_DESTROY and does not tell the application. Widgets may be deleted only while Qt's
// application object exists; after Destroy the pointer is null and the delete does nothing.
Window::~Window() {
    impl->children.clear();
    impl->menu.reset();
    if (QCoreApplication::instance()) {
        delete impl->widget.data();
    }
    impl->Unregister();
}

WindowHandle Window::Handle() const {
    return impl->handle;
}
Window* Window::Parent() const {
    return impl->parent;
}

Window* Window::FromHandle(WindowHandle handle) {
    auto found = Registry().find(handle);
    return found == Registry().end() ? nullptr : found->second;
}

namespace {

// A second handler for the same key would silently take the first one's place: a programming error.
template <class Table, class Key, class Handler>
void AddHandler(const Window& window, Table& table, Key key, Handler handler, const char* kind) {
    // emplace leaves an existing entry untouched and reports false, so the first handler is still
    // in place when the exception is thrown.
    if (!table.emplace(key, std::move(handler)).second) {
        throw std::logic_error("window \"" + window.Caption() + "\" already has a handler for " + kind + " " +
                               std::to_string(key));
    }
}

} // namespace

void Window::OnMessage(unsigned message, MessageHandler handler) {
    AddHandler(*this, impl->messageHandlers, message, std::move(handler), "message");
}
void Window::OnCommand(int command, std::function<void()> handler) {
    AddHandler(*this, impl->commandHandlers, command, std::move(handler), "command");
}
// The handler receives the notification code taken from lParam, not the id of the control.
void Window::OnControl(int id, std::function<void(int)> handler) {
    AddHandler(*this, impl->controlHandlers, id, std::move(handler), "control");
}
bool Window::HandlesCommand(int command) const {
    return impl->commandHandlers.contains(command);
}
bool Window::HandlesControl(int id) const {
    return impl->controlHandlers.contains(id);
}

// Runs the handler before returning and needs no handle, so it also works on a window that is not
// registered.
LResult Window::SendMessage(unsigned message, WParam wParam, LParam lParam) {
    return Dispatch({message, wParam, lParam});
}

void Window::PostMessage(unsigned message, WParam wParam, LParam lParam) {
    // The queue carries only the handle, so the window must have one before it can post to itself.
    impl->Register();
    platform::PostMessage(impl->handle, message, wParam, lParam);
}

// Looks for the most specific handler first: for WM_COMMAND the one for the command or control,
// then the one for the message number, then the default. A WM_COMMAND taken by the first never
// reaches a general WM_COMMAND handler.
LResult Window::Dispatch(const Message& message) {
    if (message.id == WM_COMMAND) {
        // Only the low 16 bits name the command: 0x10002 gives 2. A handler registered under an id
        // outside 0 to 65535 is therefore not matched.
        int id = static_cast<int>(message.wParam & 0xFFFF);
        // A zero lParam marks a command such as a menu's; any other value is a notification from a
        // control and is looked up in the other table.
        if (message.lParam == 0) {
            if (auto found = impl->commandHandlers.find(id); found != impl->commandHandlers.end()) {
                auto handler = found->second; // the handler may replace itself
                handler();
                return 0;
            }
        } else if (auto found = impl->controlHandlers.find(id); found != impl->controlHandlers.end()) {
            auto handler = found->second;
            handler(NotificationOf(message.lParam));
            return 0;
        }
    }
    if (auto found = impl->messageHandlers.find(message.id); found != impl->messageHandlers.end()) {
        auto handler = found->second;
        return handler(message);
    }
    return DefaultHandling(message);
}

// Reached only without a handler for the message: a window that registers one for WM_CLOSE must
// call CloseWindow itself if it is to close.
LResult Window::DefaultHandling(const Message& message) {
    if (message.id == WM_CLOSE) {
        CloseWindow();
    }
    return 0;
}

void Window::Create(const WindowSpec& spec) {
    impl->Register();
    impl->BuildFrame(spec.caption, spec.systemMenu, spec.sizable, false);
    if (!spec.takesFocus) {
        impl->widget->setAttribute(Qt::WA_ShowWithoutActivating);
        impl->widget->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    // The given size is that of the client area. It is fixed before adjustSize, which then fits
    // the frame around it.
    impl->client->setFixedSize(spec.width, spec.height);
    impl->widget->move(spec.x, spec.y);
    impl->widget->adjustSize();
    SetupWindow();
}

bool Window::IsCreated() const {
    return impl->widget != nullptr;
}

void Window::Show(ShowState state) {
    if (!impl->widget) {
        return;
    }
    switch (state) {
    case ShowState::Hidden:
        // The margins can be measured only while the window still shows; Move needs them to place
        // it when hidden.
        if (auto* frame = dynamic_cast<FrameWidget*>(impl->widget.data())) {
            frame->NoteFrame();
        }
        impl->widget->hide();
        break;
    case ShowState::Minimised:
        impl->widget->showMinimized();
        break;
    case ShowState::Maximised:
        impl->widget->showMaximized();
        break;
    case ShowState::Normal:
        // showNormal is kept for minimised windows, as it would also undo a maximised state; plain
        // show leaves that as it is.
        if (impl->widget->isMinimized()) {
            impl->widget->showNormal();
        } else {
            impl->KeepOnScreen();
            impl->widget->show();
        }
        break;
    }
}

// Works once per window, before its first normal showing, so a place the user chooses later is
// left alone.
void Window::Impl::KeepOnScreen() {
    auto* frame = dynamic_cast<FrameWidget*>(widget.data());
    if (placedOnScreen || !frame || frame->isVisible()) {
        return;
    }
    placedOnScreen = true;
    const QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // Before its first showing a window has no frame from the window manager: room is kept for a
    // title bar and borders. Its position is the frame's.
    QMargins margins = frame->FrameMargins();
    if (margins.isNull()) {
        margins = QMargins(4, 28, 4, 4);
    }
    const QRect area = screen->availableGeometry();
    const QSize framed = frame->size().grownBy(margins);
    const QPoint at = frame->pos();
    // The far edge is limited first and the near edge last. On an area from 0 to 1919, a framed
    // width of 408 at x 1700 moves to 1512; a window wider than the area gets x 0, so its top left
    // corner stays in reach.
    const int x = std::max(area.left(), std::min(at.x(), area.right() + 1 - framed.width()));
    const int y = std::max(area.top(), std::min(at.y(), area.bottom() + 1 - framed.height()));
    if (x != at.x() || y != at.y()) {
        frame->move(x, y);
    }
}

void Window::Hide() {
    Show(ShowState::Hidden);
}
bool Window::IsVisible() const {
    return impl->widget && impl->widget->isVisible();
}
bool Window::IsMinimised() const {
    return impl->widget && impl->widget->isMinimized();
}

// Takes the window apart but keeps the Window object and its handlers.
void Window::Destroy() {
    if (!impl->widget) {
        return;
    }
    // Saved because Unregister sets it to 0 and the application is told about it last.
    WindowHandle handle = impl->handle;
    // Sent while controls, menu and handle still exist, so the handler can still read them.
    Dispatch({WM_DESTROY, 0, 0});
    // All children lose their handles before the first is deleted, so a message sent by handle
    // during the deletion finds none of them.
    for (auto& child : impl->children) {
        child.window->impl->Unregister();
    }
    impl->children.clear();
    impl->menu.reset();
    // The pointers are cleared first, so IsCreated already says no. The widget is deleted later,
    // from the event loop, because this call may come from inside one of its own events, such as
    // closeEvent.
    QWidget* widget = impl->widget;
    impl->widget = nullptr;
    impl->client = nullptr;
    widget->hide();
    widget->deleteLater();
    impl->Unregister();
    if (Application* application = Application::Current()) {
        application->WindowDestroyed(handle);
    }
}

// False means that CanClose refused and nothing changed. Calling Destroy directly skips that
// question.
bool Window::CloseWindow() {
    if (!CanClose()) {
        return false;
    }
    Destroy();
    return true;
}

void Window::UserClose() {
    SendMessage(WM_CLOSE);
}

// Titles are set through TitleFor and read back through CaptionOf, so the widget's title itself is
// not the caption. Without a frame the caption is empty, and setting one has no effect.
std::string Window::Caption() const {
    return impl->widget ? FromQt(CaptionOf(impl->widget->windowTitle())) : std::string();
}
void Window::SetCaption(std::string_view caption) {
    if (impl->widget) {
        impl->widget->setWindowTitle(TitleFor(ToQt(caption)));
    }
}

std::string Window::CaptionUtf8() const {
    return impl->widget ? CaptionOf(impl->widget->windowTitle()).toUtf8().toStdString() : std::string();
}

void Window::SetCaptionUtf8(std::string_view caption) {
    if (impl->widget) {
        impl->widget->setWindowTitle(
            TitleFor(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()))));
    }
}

Rect Window::ClientRect() const {
    QWidget* area = impl->ControlParent();
    if (!area) {
        return {};
    }
    return {0, 0, area->width(), area->height()};
}

Point Window::ClientToScreen(Point client) const {
    QWidget* area = impl->client ? impl->client.data() : impl->widget.data();
    if (!area) {
        return client;
    }
    QPoint global = area->mapToGlobal(QPoint(client.x, client.y));
    return {global.x(), global.y()};
}

// Right and bottom lie one past the last pixel, while QRect's are the last pixel: left 10 and
// width 100 give 109 there and 110 here.
Rect Window::ScreenRect() const {
    if (!impl->widget) {
        return {};
    }
    QRect frame = impl->widget->frameGeometry();
    // An owned frame has a parent too, so the cast tells it from a control, whose geometry is
    // relative to its parent widget and must be mapped to the screen.
    if (impl->parent && !dynamic_cast<FrameWidget*>(impl->widget.data())) {
        QPoint origin = impl->widget->mapToGlobal(QPoint(0, 0));
        frame = QRect(origin, impl->widget->size());
    }
    return {frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1};
}

void Window::MoveTo(int x, int y) {
    QWidget* w = impl->widget;
    if (!w) {
        return;
    }
    // A window just shown has no frame from the window manager yet, so a move would put its
    // client area at the point and its title bar above it: the window's frame is placed instead.
    if (QWindow* window = w->windowHandle(); window && w->isWindow()) {
        window->setFramePosition(QPoint(x, y));
        return;
    }
    // Left for controls and for windows that have no native window yet.
    w->move(x, y);
}

void Window::Move(int x, int y, int width, int height) {
    QWidget* w = impl->widget;
    if (!w) {
        return;
    }
    // The rectangle is the frame's, title bar and borders included, as the window system's was.
    // A hidden window would be placed by its client area (its title bar above the screen), so
    // the client goes inside the frame it had when it last showed.
    QMargins frame;
    if (auto* frameWidget = dynamic_cast<FrameWidget*>(w)) {
        frame = frameWidget->FrameMargins();
    }
    // With margins of 4, 28, 4 and 4, a rectangle at 100,100 of 400 by 300 puts the client at
    // 104,128 with 392 by 268. A control has no margins and takes the rectangle as it is.
    w->setGeometry(x + frame.left(), y + frame.top(), std::max(1, width - frame.left() - frame.right()),
                   std::max(1, height - frame.top() - frame.bottom()));
}

void Window::SetTimer(int id, int milliseconds) {
    // The desktop keeps timers by handle and id, so the window needs a handle first.
    impl->Register();
    GetDesktop().StartTimer(impl->handle, id, milliseconds);
}

void Window::KillTimer(int id) {
    if (impl->handle) {
        GetDesktop().StopTimer(impl->handle, id);
    }
}

void Window::Invalidate() {
    if (impl->widget) {
        impl->widget->update();
        if (impl->client) {
            impl->client->update();
        }
    }
}

// Paints before it returns, where Invalidate only marks the area for the event loop. Frame and
// client are separate widgets and each is asked.
void Window::Update() {
    if (impl->widget) {
        impl->widget->repaint();
        if (impl->client) {
            impl->client->repaint();
        }
    }
}

void Window::SetTopmost(bool topmost) {
    impl->topmost = topmost;
    if (!impl->widget) {
        return;
    }
    // Changing a window flag makes Qt hide the widget, so its visibility is read before and
    // restored after.
    bool wasVisible = impl->widget->isVisible();
    impl->widget->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (wasVisible) {
        impl->widget->show();
    }
}

bool Window::IsTopmost() const {
    return impl->topmost;
}

void Window::Activate() {
    if (impl->widget) {
        impl->widget->raise();
        impl->widget->activateWindow();
    }
}

bool Window::IsActive() const {
    return impl->widget && impl->widget->isActiveWindow();
}

void Window::SetFocus() {
    if (impl->widget) {
        impl->widget->setFocus(Qt::OtherFocusReason);
    }
}

void Window::SetIcon(const Bitmap& icon) {
    if (impl->widget && !icon.IsNull()) {
        QIcon qicon(QPixmap::fromImage(ImageOf(icon)));
        impl->widget->setWindowIcon(qicon);
        // The icon of a window without a parent also becomes the application's default, used by
        // windows that set none.
        if (!impl->parent) {
            QApplication::setWindowIcon(qicon);
        }
    }
}

void Window::DragAcceptFiles(bool accept) {
    impl->acceptsDrops = accept;
    if (impl->widget) {
        impl->widget->setAcceptDrops(accept);
    }
}

bool Window::AcceptsDroppedFiles() const {
    return impl->acceptsDrops;
}

void Window::Enable(bool enable) {
    if (impl->widget) {
        impl->widget->setEnabled(enable);
    }
}

// Call it before the frame is built: BuildFrame reads the mark once to make the window
// application-modal. Closing and AnyWindowAnswersDuringWork read it afresh each time.
void Window::SetAnswersDuringWork(bool answers) {
    impl->answersDuringWork = answers;
}

// One visible topmost window other than self is enough. The result tells the caller that the flag
// was set; BuildFrame records it, so windows made later rise above this one in turn.
bool KeepAboveTopmost(QWidget& widget, const Window* self) {
    for (const auto& [handle, window] : Registry()) {
        if (window != self && window->impl->topmost && window->IsVisible()) {
            widget.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return true;
        }
    }
    return false;
}

bool AnyWindowAnswersDuringWork() {
    for (const auto& [handle, window] : Registry()) {
        if (window->impl->answersDuringWork && window->IsVisible()) {
            return true;
        }
    }
    return false;
}

bool Window::IsEnabled() const {
    return impl->widget && impl->widget->isEnabled();
}

void Window::ReportWrongControlKind(int id) const {
    std::fprintf(stderr, "folian: control %d of window \"%s\" is not of the kind the program expects\n", id,
                 Caption().c_str());
    std::abort();
}

// The pointers still belong to this window and are dead once it is destroyed.
std::vector<Window*> Window::Children() const {
    std::vector<Window*> children;
    for (const auto& child : impl->children) {
        children.push_back(child.window.get());
    }
    return children;
}

// The focus may sit in a widget inside the control, such as the edit field of a combo box, so
// ancestors count too. 0 means none of them, and a control whose id is 0 looks the same.
int Window::FocusedItem() const {
    QWidget* focus = QApplication::focusWidget();
    for (const auto& child : impl->children) {
        QWidget* w = child.window->impl->widget;
        if (w && focus && (w == focus || w->isAncestorOf(focus))) {
            return child.id;
        }
    }
    return 0;
}

Menu* Window::GetMenu() const {
    return impl->menu.get();
}

void Window::DropFiles(const std::vector<std::string>& files) {
    if (!impl->acceptsDrops) {
        return;
    }
    // Lives only for this call: the handler must copy the names it wants to keep.
    DropHandle drop{files};
    SendMessage(WM_DROPFILES, reinterpret_cast<WParam>(&drop), 0);
}

// An unknown handle gives 0, the same answer as from a window without a handler.
LResult SendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    Window* target = Window::FromHandle(window);
    return target ? target->Dispatch({message, wParam, lParam}) : 0;
}

// Returns at once without checking the handle; Qt owns the event from here and deletes it after
// delivery.
void PostMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    QCoreApplication::postEvent(&ThePostOffice(), new PostedMessageEvent(window, {message, wParam, lParam}));
}

std::vector<Window*> ShownWindows() {
    std::vector<Window*> shown;
    for (auto& [handle, window] : Registry()) {
        if (!window->impl->insideParent && window->IsVisible()) {
            shown.push_back(window);
        }
    }
    return shown;
}

// Reaches hidden windows too, but not those inside a parent. Handles are gathered first because a
// handler may create or destroy windows and so change the registry under the loop; a window
// destroyed on the way is then simply not found, and one created on the way is not told.
void BroadcastMessage(unsigned message, WParam wParam, LParam lParam) {
    std::vector<WindowHandle> topLevel;
    for (auto& [handle, window] : Registry()) {
        if (!window->impl->insideParent && window->IsCreated()) {
            topLevel.push_back(handle);
        }
    }
    for (WindowHandle handle : topLevel) {
        SendMessage(handle, message, wParam, lParam);
    }
}

} // namespace platform
