#pragma once

#include "dialogs/PatternDialog.h"

class Session;
class SessionHost;

// "Citation Source": edits the fields of CurrentRecord that the main window does not show (journal
// or book, year, volume, issue, pages, editor, publisher, city, keywords). OK changes CurrentRecord
// in place; the record reaches the file only through Save Item, which OK offers for a new item.
class SourceDialog : public PatternDialog {
public:
    SourceDialog(platform::Window* owner, Session& session, SessionHost& host);

protected:
    void SetupWindow() override;

private:
    void Accept();

    Session& session;
    SessionHost& host;
};
