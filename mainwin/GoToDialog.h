#pragma once

#include <cstdint>

#include "dialogs/PatternDialog.h"

class Session;
class SessionHost;

// "Go To...": jumps to the first record, the last one or one given by its number (from 1),
// offering to save a pending new item first.
class GoToDialog : public PatternDialog {
public:
    GoToDialog(platform::Window* owner, Session& session, SessionHost& host);

    // Command 204: refuses without an open file; otherwise runs the dialog and, when a record was
    // chosen, has the main window show it once the dialog has closed.
    static void Open(platform::Window* owner, Session& session, SessionHost& host);

protected:
    void SetupWindow() override;

private:
    void FirstItem();
    void LastItem();
    void ItemNumber();
    // False when the user said Yes and the item could not be saved: the dialog then stays open.
    bool AskToSave();
    void Choose(std::int32_t index);
    void RefuseOutOfBounds();

    Session& session;
    SessionHost& host;
    // The record count when the dialog opened.
    std::int32_t count = 0;
    // The record the user chose, shown once the dialog has closed.
    std::int32_t chosen = 0;
};
