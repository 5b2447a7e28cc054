#pragma once

// Private to platform/: the Qt side of windows and controls.

#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Drawing.h"
#include "platform/Menu.h"
#include "platform/Window.h"

namespace platform {

QString ToQt(std::string_view ansi);
std::string FromQt(const QString& text);
QColor ToQColor(Colour colour);
QString ToQtPath(std::string_view nativePath);
std::string FromQtPath(const QString& path);

// The title a window shows for `caption`: Qt shows the program's name for an empty title, so a
// window without a caption gets a blank one; CaptionOf undoes it.
QString TitleFor(const QString& caption);
QString CaptionOf(const QString& title);

// The template's place of a control in pixels, kept on its widget for FitStaticText and for the
// list a simple combo box shows below its field.
inline constexpr const char* TemplateGeometryProperty = "folianTemplateGeometry";
// A static text keeps its template place unless its text would be cut there; then it grows to
// show the whole text, keeping its alignment.
void FitStaticText(QLabel& label);

// The title bar of a modal dialog or message box: caption, window menu and close button, no
// minimise or maximise (the customize hint makes these the only hints the window manager reads).
inline constexpr Qt::WindowFlags ModalFrameFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                   Qt::WindowCloseButtonHint;

// True while long work lets the windows paint (KeepPainting): then posted messages and the
// close box wait, so that no command starts in the middle of another.
bool PaintingOnly();
// Posts again what PaintingOnly held back, in order, for the message loop.
void ReleaseHeldMessages();
// True while a window that answers during work (Window::SetAnswersDuringWork) is on show: long
// work's painting then takes the user's input too, which only that window can receive.
bool AnyWindowAnswersDuringWork();
// Dialogs, message boxes and the work's pop-up stand above every window of the program: while a
// window kept on top (FolianView's Stay on Top) is on show, `widget` is kept on top too, and true
// is returned. `self` is the window of `widget`, when it is one of the program's.
bool KeepAboveTopmost(QWidget& widget, const Window* self = nullptr);

// Every entry from the window system into the program goes through here, so that an error
// escaping a handler ends the program with a report instead of unwinding through Qt.
void RunGuarded(const std::function<void()>& action);

QImage ImageOf(const Bitmap& bitmap);
QBrush ToQBrush(const Brush& brush);

// The top-level widget of every window of the program.
class FrameWidget : public QDialog {
public:
    explicit FrameWidget(Window& window);
    void done(int r) override;
    void reject() override;
    // The window manager's frame around the client area, as last seen while the window showed: a
    // hidden window's frame is not known.
    QMargins FrameMargins() const;
    // Keeps the frame as it is now, for when the window is hidden.
    void NoteFrame();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Window& window;
    QMargins lastFrame;
};

// The client area: controls live here; it paints the background brush and answers WM_PAINT.
class ClientWidget : public QWidget {
public:
    ClientWidget(Window& window, QWidget* parent);
    Brush background;
    bool backgroundSet = false;

    // Controls that keep their distance to the client's right and bottom edges as it is resized.
    struct Anchor {
        QPointer<QWidget> widget;
        int rightMargin = 0;
        int bottomMargin = 0;
    };
    std::vector<Anchor> anchors;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A right-button press on the window's own background reaches its handler table.
    void mousePressEvent(QMouseEvent* event) override;

private:
    Window& window;
};

struct Window::Impl {
    Window* self = nullptr;
    Window* parent = nullptr;
    WindowHandle handle = 0;
    std::map<unsigned, MessageHandler> messageHandlers;
    std::map<int, std::function<void()>> commandHandlers;
    std::map<int, std::function<void(int)>> controlHandlers;

    QPointer<QWidget> widget;      // the frame of a top-level window, or a control's widget
    QPointer<ClientWidget> client; // top-level windows only
    // Child windows, each under its id: the controls of a template, in the template's order.
    struct Child {
        int id = 0;
        std::unique_ptr<Window> window;
    };
    std::vector<Child> children;
    bool insideParent = false; // a control: it lives in its parent's client area, not on its own
    std::unique_ptr<Menu> menu;
    QEventLoop* modalLoop = nullptr; // while a modal dialog runs
    bool acceptsDrops = false;
    bool topmost = false;
    bool answersDuringWork = false;
    bool placedOnScreen = false; // moved inside the screen at its first showing
    int pixelsPerUnitX4 = 7;     // average character width: a horizontal dialog unit is a quarter
    int pixelsPerUnitY8 = 13;    // character height: a vertical dialog unit is an eighth

    void Register();
    void Unregister();
    QWidget* ControlParent() const;
    void BuildFrame(const std::string& caption, bool systemMenu, bool sizable, bool modal);
    // At its first showing a window that would reach past the screen's edge moves inside it.
    void KeepOnScreen();
};

// The Qt widget of a control, for the control classes.
QWidget* WidgetOf(const Window& window);
Window::Impl& ImplOf(const Window& window);

} // namespace platform
