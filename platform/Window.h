#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Drawing.h"
#include "platform/Message.h"

namespace platform {

class Control;
class Menu;
struct DialogTemplate;

enum class ShowState { Normal, Minimised, Maximised, Hidden };

// A window without a template: a caption, a border and a place on the screen.
struct WindowSpec {
    std::string caption;
    int x = 0, y = 0, width = 0, height = 0; // pixels, screen position
    bool systemMenu = true;
    bool sizable = false;
    // False for a pop-up that only tells: it never takes the keyboard from the window in use.
    bool takesFocus = true;
};

// A window of the program: a handler table keyed by message, menu command and control id,
// and the operations the program performs on windows. Texts are Windows-1252.
class Window {
public:
    explicit Window(Window* parent = nullptr);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowHandle Handle() const; // 0 until created and after destruction
    Window* Parent() const;
    static Window* FromHandle(WindowHandle handle);

    using MessageHandler = std::function<LResult(const Message&)>;
    void OnMessage(unsigned message, MessageHandler handler);
    // WM_COMMAND with lParam 0: menu commands.
    void OnCommand(int command, std::function<void()> handler);
    // WM_COMMAND with lParam non-zero: controls and operations invoked by other windows.
    void OnControl(int id, std::function<void(int notification)> handler);
    // Whether a handler is entered for the command or the control.
    bool HandlesCommand(int command) const;
    bool HandlesControl(int id) const;

    LResult SendMessage(unsigned message, WParam wParam = 0, LParam lParam = 0);
    void PostMessage(unsigned message, WParam wParam = 0, LParam lParam = 0);
    // Runs the handler table; unanswered messages get DefaultHandling.
    LResult Dispatch(const Message& message);

    void Create(const WindowSpec& spec);
    bool IsCreated() const;
    void Show(ShowState state = ShowState::Normal);
    void Hide();
    bool IsVisible() const;
    bool IsMinimised() const;
    // Destroys the window and its controls; the object lives on.
    void Destroy();
    // Asks CanClose, then destroys. Returns whether the window was destroyed.
    bool CloseWindow();
    virtual bool CanClose() { return true; }

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    // Captions that name files: file names are the file system's bytes, shown as UTF-8 the way
    // the desktop shows them, never through the records' Windows-1252.
    std::string CaptionUtf8() const;
    void SetCaptionUtf8(std::string_view caption);
    Rect ClientRect() const;
    Rect ScreenRect() const; // the frame's position and size on the screen
    Point ClientToScreen(Point client) const;
    void Move(int x, int y, int width, int height);
    // Moves the frame, title bar included, to a place on the screen; the size stays.
    void MoveTo(int x, int y);
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    void Invalidate();
    void Update(); // repaints at once
    void SetTopmost(bool topmost);
    bool IsTopmost() const;
    void Activate();
    // Whether the window is the one the user's keys go to.
    bool IsActive() const;
    void SetFocus();
    void SetIcon(const Bitmap& icon);
    void DragAcceptFiles(bool accept);
    bool AcceptsDroppedFiles() const;
    void Enable(bool enable);
    bool IsEnabled() const;
    // A window that answers the user while long work runs, such as the work's pop-up with its
    // Cancel button: shown, it keeps the user's input from the program's other windows, as a modal
    // window does, and the work's painting (KeepPainting) lets that input reach it. Set before Create.
    void SetAnswersDuringWork(bool answers);

    // Controls built from the window's template, looked up by id. Item() of a missing id is a
    // programming error and ends the program with a message naming the window and the id.
    Control& Item(int id) const;
    template <class T> T& ItemAs(int id) const;
    Control* FindItem(int id) const;
    std::vector<Control*> Controls() const;
    void SetItemText(int id, std::string_view text);
    // At most bufferSize - 1 characters, as from a buffer of bufferSize bytes.
    std::string ItemText(int id, int bufferSize = 256) const;
    // The control's whole text in UTF-8, as typed: what ItemText turns into Windows-1252.
    std::string ItemTextUtf8(int id) const;
    // The window's child windows (its controls), in the order they were made.
    std::vector<Window*> Children() const;
    // Id of the control holding the keyboard focus, or 0.
    int FocusedItem() const;
    Menu* GetMenu() const;

    // What a user does, for tests and for the platform's own event handling.
    void DropFiles(const std::vector<std::string>& files);
    void UserClose(); // the title bar's close box or the system menu's Close

    struct Impl;
    std::unique_ptr<Impl> impl;

protected:
    // Runs once while the window is created, before it is first shown.
    virtual void SetupWindow() {}
    virtual LResult DefaultHandling(const Message& message);

    void CreateFromTemplate(const DialogTemplate& dialogTemplate, bool modal);
    [[noreturn]] void ReportWrongControlKind(int id) const;

    friend class Dialog;
};

// The program's top-level windows on show, in no particular order.
std::vector<Window*> ShownWindows();

template <class T> T& Window::ItemAs(int id) const {
    auto* control = dynamic_cast<T*>(&Item(id));
    if (!control) {
        ReportWrongControlKind(id);
    }
    return *control;
}

} // namespace platform
