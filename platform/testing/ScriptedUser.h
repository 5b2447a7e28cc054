#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Desktop.h"

namespace platform {
class Dialog;
}

namespace platform::testing {

// Stands in for the user and the desktop in window tests. Message boxes, modal dialogs, file
// dialogs and pop-up menus are answered by the script, in order; anything the script did not
// expect fails the test, naming it. Timers run on a virtual clock that only the test advances.
// Everything shown is recorded. Installs itself for its lifetime.
class ScriptedUser : public Desktop {
public:
    ScriptedUser();
    ~ScriptedUser() override;

    // The script.
    ScriptedUser& AnswerMessageBox(std::string text, std::string caption, int button);
    // A message box of that caption whatever its text, for texts that name a file the test does not
    // know by name; the test looks at the text in Log().
    ScriptedUser& AnswerMessageBoxCaptioned(std::string caption, int button);
    // The action gets the created dialog and must end it, for example with PressButton(IDOK).
    ScriptedUser& HandleDialog(std::string templateName, std::function<void(Dialog&)> action);
    ScriptedUser& PressInDialog(std::string templateName, int button);
    // chosen: the item to pick in the dialog's own choice (Encoding); -1 leaves the one offered.
    ScriptedUser& ChooseFile(std::string path, int chosen = -1);
    ScriptedUser& CancelFileDialog();
    ScriptedUser& FailFileDialog(int extendedErrorCode);
    ScriptedUser& ChooseFromPopupMenu(int command);
    // Runs whenever the program lets its windows paint in the middle of long work, so that a
    // test can look at what the user sees then.
    ScriptedUser& WhilePainting(std::function<void()> look);

    // Steps of the script not yet used.
    std::vector<std::string> Unused() const;
    // Forgets them: the rest of a command that a fatal error ended would have used them.
    void DropUnused() { script.clear(); }

    // What was shown.
    struct Shown {
        enum class Kind { MessageBox, Dialog, FileDialog, PopupMenu, Beep, Help, StartInstance, Cursor };
        Kind kind;
        std::string text;    // message text, dialog template name, help file
        std::string caption; // message caption, file dialog title
        unsigned flags = 0;  // message box or file dialog flags; start-minimised for StartInstance
        FileDialogRequest fileRequest;
        CursorShape cursor = CursorShape::Arrow;
    };
    const std::vector<Shown>& Log() const { return log; }
    std::vector<Shown> MessageBoxes() const;
    int Beeps() const;
    // How often the program let its windows paint in the middle of long work (not in Log()).
    int Paints() const { return paints; }
    CursorShape Cursor() const { return cursor; }

    // The virtual clock.
    long Now() const override { return now; }
    // Moves the clock on, delivering every WM_TIMER that falls due on the way, in order.
    void AdvanceClock(int milliseconds);
    bool TimerRunning(WindowHandle window, int id) const;
    int TimerPeriod(WindowHandle window, int id) const; // 0 when not running

    // Desktop
    int MessageBox(Window* owner, const std::string& text, const std::string& caption,
                   unsigned flags) override;
    int RunModal(Dialog& dialog) override;
    FileDialogResult RunFileDialog(const FileDialogRequest& request) override;
    int TrackPopupMenu(Window& owner, const std::vector<MenuEntry>& entries, int x, int y) override;
    void StartTimer(WindowHandle window, int id, int milliseconds) override;
    void StopTimer(WindowHandle window, int id) override;
    void Beep() override;
    void SetCursor(CursorShape shape) override;
    void KeepPainting(bool now) override;
    void ShowHelp(Window* owner, const std::string& helpFile, int command, long data) override;
    bool StartInstance(bool minimised) override;

private:
    struct Step {
        enum class Kind { MessageBox, Dialog, FileDialog, PopupMenu } kind;
        std::string text, caption;
        int answer = 0;
        std::string path;
        int chosen = -1;
        std::function<void(Dialog&)> action;
        bool anyText = false;
        std::string Describe() const;
    };
    bool Take(Step::Kind kind, const std::string& what, Step& step);

    struct Timer {
        int period = 0;
        long due = 0;
        long order = 0;
    };
    std::deque<Step> script;
    std::vector<Shown> log;
    std::map<std::pair<WindowHandle, int>, Timer> timers;
    long now = 0;
    long timerOrder = 0;
    CursorShape cursor = CursorShape::Arrow;
    std::function<void()> whilePainting;
    int paints = 0;
};

} // namespace platform::testing
