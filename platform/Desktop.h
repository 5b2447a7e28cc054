#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Drawing.h"
#include "platform/Message.h"

// Everything modal, timed or outside the program goes through one Desktop: the real one over the
// window system, or the scripted user of platform/testing that answers in order and records.
namespace platform {

class Dialog;
class Window;
struct MenuEntry;

// Message box flags.
enum : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_ICONSTOP = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_BUTTONMASK = 0x000F,
    MB_ICONMASK = 0x00F0,
};

// File dialog flags.
enum : unsigned {
    OFN_OVERWRITEPROMPT = 0x0002,
    OFN_PATHMUSTEXIST = 0x0800,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_ENABLEHOOK = 0x0020,
};

struct FileDialogRequest {
    Window* owner = nullptr;
    bool save = false;
    std::string title;
    std::string directory; // initial directory, full path
    std::string fileName;  // initial name or pattern, e.g. "*.bib"
    unsigned flags = 0;
    // Added, with its dot, to a typed name without an extension before the file is looked for;
    // empty for none.
    std::string defaultSuffix;
    // The hook's close test: the dialog's OK goes through only when it agrees.
    std::function<bool(const std::string& path)> canClose;
    // A choice of the dialog's own below the file's name and type ("&Encoding:"), when it has items:
    // its label, its items and the one offered.
    std::string choiceLabel;
    std::vector<std::string> choices;
    int chosen = 0;
};

struct FileDialogResult {
    int code = IDCANCEL; // IDOK, IDCANCEL, or a negative extended error code
    std::string path;    // full path after IDOK
    int chosen = 0;      // after IDOK, the item of the request's choice that the user left chosen
};

enum class CursorShape { Arrow, Wait };

class Desktop {
public:
    virtual ~Desktop() = default;

    virtual int MessageBox(Window* owner, const std::string& text, const std::string& caption,
                           unsigned flags) = 0;
    // Runs an already created modal dialog until EndDialog; returns its result.
    virtual int RunModal(Dialog& dialog) = 0;
    virtual FileDialogResult RunFileDialog(const FileDialogRequest& request) = 0;
    // Returns the chosen command, or 0.
    virtual int TrackPopupMenu(Window& owner, const std::vector<MenuEntry>& entries, int x, int y) = 0;

    virtual void StartTimer(WindowHandle window, int id, int milliseconds) = 0;
    virtual void StopTimer(WindowHandle window, int id) = 0;
    // Milliseconds on the clock the timers run by, from any start: what a timer's owner measures
    // waits with.
    virtual long Now() const = 0;

    virtual void Beep() = 0;
    virtual void SetCursor(CursorShape shape) = 0;
    // Long work calls this as it goes, so that its pop-up and the windows keep painting: what
    // is due is painted at most every few tens of milliseconds, or at once when `now`. No
    // command can start meanwhile: the user's input, timers, other programs' requests and
    // posted messages wait until the work has returned to the message loop.
    virtual void KeepPainting(bool now) = 0;
    // Opens the help file at its index (help command 3).
    virtual void ShowHelp(Window* owner, const std::string& helpFile, int command, long data) = 0;
    // Starts this program again with the show state; false when it could not be started.
    virtual bool StartInstance(bool minimised) = 0;
};

Desktop& GetDesktop();
// Tests install their scripted user; nullptr restores the real desktop.
void SetDesktop(Desktop* desktop);

// Shorthands over GetDesktop().
int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags);
// The part of the screen that windows may use (without panels), in pixels.
Rect WorkArea();
void MessageBeep();
void KeepPainting(bool now = false);

// Shows the wait cursor for its lifetime; made, it lets the windows paint (KeepPainting).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace platform
