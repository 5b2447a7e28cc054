/*
 * Answers the program's message boxes, dialogs, file dialogs and pop-up menus from a queue of
 * scripted steps. The builder methods append steps; each such request writes its log entry first,
 * then has Take remove the front step if the kind fits, and returns the answer held there. A
 * request without a fitting step fails the test and gets a fallback answer, so the program can go
 * on. Timers sit in a map keyed by window and id and fire only inside AdvanceClock.
 */
#include "platform/testing/ScriptedUser.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/Application.h"
#include "platform/Dialog.h"
#include "platform/ResourceScript.h"
#include "platform/Window.h"

namespace platform::testing {

namespace {
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}
} // namespace

std::string ScriptedUser::Step::Describe() const {
    switch (kind) {
    case Kind::MessageBox:
        return "message box " + Quoted(text) + " / " + Quoted(caption);
    case Kind::Dialog:
        return "dialog " + text;
    case Kind::FileDialog:
        return "file dialog answered with " + Quoted(path);
    case Kind::PopupMenu:
        return "pop-up menu choice " + std::to_string(answer);
    }
    return "?";
}

ScriptedUser::ScriptedUser() {
    SetDesktop(this);
}

// Each step still queued is a failure of its own, unless DropUnused emptied the script before.
ScriptedUser::~ScriptedUser() {
    SetDesktop(nullptr);
    for (const std::string& unused : Unused()) {
        ADD_FAILURE() << "the program never showed the scripted " << unused;
    }
}

ScriptedUser& ScriptedUser::AnswerMessageBox(std::string text, std::string caption, int button) {
    // Steps are filled by position: kind, text, caption, answer, path, chosen, action, anyText. A
    // field added to Step in between shifts the values in all these builders.
    script.push_back({Step::Kind::MessageBox, std::move(text), std::move(caption), button, {}, -1, {}});
    return *this;
}

ScriptedUser& ScriptedUser::AnswerMessageBoxCaptioned(std::string caption, int button) {
    // The text here only serves Describe; the closing true sets anyText, which makes MessageBox
    // skip the comparison of texts.
    script.push_back({Step::Kind::MessageBox, "(any text)", std::move(caption), button, {}, -1, {}, true});
    return *this;
}

ScriptedUser& ScriptedUser::HandleDialog(std::string templateName, std::function<void(Dialog&)> action) {
    script.push_back({Step::Kind::Dialog, std::move(templateName), {}, 0, {}, -1, std::move(action)});
    return *this;
}

ScriptedUser& ScriptedUser::PressInDialog(std::string templateName, int button) {
    return HandleDialog(std::move(templateName), [button](Dialog& dialog) { dialog.PressButton(button); });
}

ScriptedUser& ScriptedUser::ChooseFile(std::string path, int chosen) {
    script.push_back({Step::Kind::FileDialog, {}, {}, IDOK, std::move(path), chosen, {}});
    return *this;
}

ScriptedUser& ScriptedUser::CancelFileDialog() {
    script.push_back({Step::Kind::FileDialog, {}, {}, IDCANCEL, {}, -1, {}});
    return *this;
}

ScriptedUser& ScriptedUser::FailFileDialog(int extendedErrorCode) {
    // The error code travels negated in answer, so 5 is stored as -5 and cannot be mistaken for
    // IDOK or IDCANCEL, which are positive.
    script.push_back({Step::Kind::FileDialog, {}, {}, -extendedErrorCode, {}, -1, {}});
    return *this;
}

ScriptedUser& ScriptedUser::ChooseFromPopupMenu(int command) {
    script.push_back({Step::Kind::PopupMenu, {}, {}, command, {}, -1, {}});
    return *this;
}

ScriptedUser& ScriptedUser::WhilePainting(std::function<void()> look) {
    whilePainting = std::move(look);
    return *this;
}

std::vector<std::string> ScriptedUser::Unused() const {
    std::vector<std::string> unused;
    for (const Step& step : script) {
        unused.push_back(step.Describe());
    }
    return unused;
}

// Looks at the front step only. On a mismatch the step stays queued and the caller's step is
// untouched, so one unexpected window does not use up the answer meant for the next.
bool ScriptedUser::Take(Step::Kind kind, const std::string& what, Step& step) {
    if (script.empty()) {
        ADD_FAILURE() << "unexpected " << what << " (the script had nothing left)";
        return false;
    }
    if (script.front().kind != kind) {
        ADD_FAILURE() << "unexpected " << what << "; the script expected the " << script.front().Describe();
        return false;
    }
    // The step leaves the script before its action runs, so a message box opened from within a
    // dialog's action finds the following step at the front.
    step = std::move(script.front());
    script.pop_front();
    return true;
}

std::vector<ScriptedUser::Shown> ScriptedUser::MessageBoxes() const {
    std::vector<Shown> boxes;
    for (const Shown& shown : log) {
        if (shown.kind == Shown::Kind::MessageBox) {
            boxes.push_back(shown);
        }
    }
    return boxes;
}

int ScriptedUser::Beeps() const {
    int beeps = 0;
    for (const Shown& shown : log) {
        beeps += shown.kind == Shown::Kind::Beep;
    }
    return beeps;
}

int ScriptedUser::MessageBox(Window*, const std::string& text, const std::string& caption, unsigned flags) {
    log.push_back({Shown::Kind::MessageBox, text, caption, flags, {}, {}});
    std::string what = "message box " + Quoted(text) + " / " + Quoted(caption);
    Step step;
    if (!Take(Step::Kind::MessageBox, what, step)) {
        // Without a step, a box with just an OK button is answered OK, and other boxes IDCANCEL.
        return (flags & MB_BUTTONMASK) == MB_OK ? IDOK : IDCANCEL;
    }
    // A wrong text or caption fails the test, but the step is used up and its answer still given.
    if (!step.anyText) {
        EXPECT_EQ(step.text, text) << "message box text";
    }
    EXPECT_EQ(step.caption, caption) << "caption of message box " << Quoted(text);
    return step.answer;
}

int ScriptedUser::RunModal(Dialog& dialog) {
    log.push_back({Shown::Kind::Dialog, dialog.TemplateName(), dialog.Caption(), 0, {}, {}});
    Step step;
    if (Take(Step::Kind::Dialog, "dialog " + dialog.TemplateName(), step)) {
        // Template names are compared without regard to case.
        EXPECT_EQ(UpperCase(step.text), UpperCase(dialog.TemplateName())) << "dialog template";
        if (step.action) {
            step.action(dialog);
        }
        if (!dialog.HasEnded()) {
            ADD_FAILURE() << "the script left dialog " << dialog.TemplateName() << " open";
        }
    }
    // Reached with the dialog open when no step fitted or the action did not end it; ending it
    // here gives Result a cancelled outcome to return.
    if (!dialog.HasEnded()) {
        dialog.EndDialog(IDCANCEL);
    }
    return dialog.Result();
}

FileDialogResult ScriptedUser::RunFileDialog(const FileDialogRequest& request) {
    Shown shown{Shown::Kind::FileDialog, request.fileName, request.title, request.flags, request, {}};
    log.push_back(shown);
    Step step;
    if (!Take(Step::Kind::FileDialog, "file dialog " + Quoted(request.title), step)) {
        return {IDCANCEL, {}};
    }
    // The program's close test is asked only about an accepted path. A refusal fails the test and
    // comes back as a cancel.
    if (step.answer == IDOK && request.canClose && !request.canClose(step.path)) {
        ADD_FAILURE() << "the file dialog's close test refused " << Quoted(step.path);
        return {IDCANCEL, {}};
    }
    // With two choices, 1 passes and 2 fails; -1, for no pick, never fails.
    if (step.chosen >= static_cast<int>(request.choices.size())) {
        ADD_FAILURE() << "the file dialog " << Quoted(request.title) << " has no choice " << step.chosen;
    }
    // Cancel and the negated error codes leave here, with the offered choice unchanged.
    if (step.answer != IDOK) {
        return {step.answer, {}, request.chosen};
    }
    return {IDOK, step.path, step.chosen >= 0 ? step.chosen : request.chosen};
}

int ScriptedUser::TrackPopupMenu(Window&, const std::vector<MenuEntry>&, int, int) {
    log.push_back({Shown::Kind::PopupMenu, {}, {}, 0, {}, {}});
    Step step;
    return Take(Step::Kind::PopupMenu, "pop-up menu", step) ? step.answer : 0;
}

void ScriptedUser::StartTimer(WindowHandle window, int id, int milliseconds) {
    // Starting a running timer again replaces its entry: the period counts from now, and it goes
    // behind the others in order. At 100 with 50 milliseconds it is due at 150.
    timers[{window, id}] = {milliseconds, now + milliseconds, timerOrder++};
}

void ScriptedUser::StopTimer(WindowHandle window, int id) {
    timers.erase({window, id});
}

bool ScriptedUser::TimerRunning(WindowHandle window, int id) const {
    return timers.count({window, id}) != 0;
}

int ScriptedUser::TimerPeriod(WindowHandle window, int id) const {
    auto found = timers.find({window, id});
    return found == timers.end() ? 0 : found->second.period;
}

// Fires timers one at a time, earliest first. From 0, a 40 millisecond timer advanced by 100 fires
// at 40 and 80, is next due at 120, and the clock ends at 100.
void ScriptedUser::AdvanceClock(int milliseconds) {
    const long target = now + milliseconds;
    while (true) {
        // The search starts afresh each round, because a handler may have started or stopped
        // timers.
        auto next = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            // Timers due at the same moment fire in the order they were started.
            if (it->second.due <= target &&
                (next == timers.end() || it->second.due < next->second.due ||
                 (it->second.due == next->second.due && it->second.order < next->second.order))) {
                next = it;
            }
        }
        if (next == timers.end()) {
            break;
        }
        // Copies of the key, still valid after the entry is erased here or by a handler.
        auto [window, id] = next->first;
        now = next->second.due;
        // The next due time is set before delivery, so a handler that restarts or stops its own
        // timer has the last word. The step of at least 1 keeps a period of 0 from holding the
        // loop at one moment forever.
        next->second.due += std::max(1, next->second.period);
        // A timer whose window no longer exists is dropped without a message.
        if (!Window::FromHandle(window)) {
            timers.erase(next);
            continue;
        }
        platform::SendMessage(window, WM_TIMER, static_cast<WParam>(id), 0);
        Application::ProcessMessages();
    }
    now = target;
}

void ScriptedUser::KeepPainting(bool) {
    // Every request counts here: the desktop's own rate is the real desktop's business.
    ++paints;
    if (whilePainting) {
        whilePainting();
    }
}

void ScriptedUser::Beep() {
    log.push_back({Shown::Kind::Beep, {}, {}, 0, {}, {}});
}

void ScriptedUser::SetCursor(CursorShape shape) {
    cursor = shape;
    log.push_back({Shown::Kind::Cursor, {}, {}, 0, {}, shape});
}

void ScriptedUser::ShowHelp(Window*, const std::string& helpFile, int command, long) {
    // The help command is kept in the entry's flags.
    log.push_back({Shown::Kind::Help, helpFile, {}, static_cast<unsigned>(command), {}, {}});
}

bool ScriptedUser::StartInstance(bool minimised) {
    log.push_back({Shown::Kind::StartInstance, {}, {}, minimised ? 1u : 0u, {}, {}});
    return true;
}

} // namespace platform::testing
