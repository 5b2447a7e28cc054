/*
 * Steps through the open file's records and starts the shown item's commands. A step first has the
 * window confirm the open file, then offers to save the item, then requests a record from the
 * session and has ShowRecord display it. The request waits for the save question, so that a failed
 * save leaves the item on screen.
 */
#include "mainwin/RecordCommands.h"

#include <algorithm>
#include <cstdint>

#include "mainwin/GoToDialog.h"
#include "mainwin/MainWindow.h"
#include "mainwin/SourceDialog.h"
#include "platform/Control.h"
#include "platform/Desktop.h"
#include "session/Session.h"

using namespace platform;

namespace {

// The buttons beside the counters, which the menu's Previous and Next Reference share.
constexpr int PreviousButton = 158, NextButton = 159, BeginningButton = 913, EndButton = 914;
constexpr int CitationSourceButton = 163;

} // namespace

RecordCommands::RecordCommands(MainWindow& window, Session& session)
    : window(window), session(session), store(session.Store()) {
    window.OnControl(PreviousButton, [this](int) { PreviousReference(); });
    window.OnControl(NextButton, [this](int) { NextReference(); });
    for (auto [button, step] : {std::pair{BeginningButton, &RecordCommands::BeginningOfFile},
                                std::pair{EndButton, &RecordCommands::EndOfFile},
                                std::pair{CitationSourceButton, &RecordCommands::CitationSource}}) {
        // The handler outlives the loop, so it keeps its own copy of step.
        window.OnControl(button, [this, step](int notification) {
            if (notification == BN_CLICKED) {
                (this->*step)();
            }
        });
    }
}

void RecordCommands::NewItem() {
    window.StartNewItemForUser();
}

void RecordCommands::SaveItem() {
    window.SaveItem();
}

void RecordCommands::GoTo() {
    GoToDialog::Open(&window, session, window);
}

void RecordCommands::CitationSource() {
    SourceDialog(&window, session, window).Execute();
}

void RecordCommands::PreviousReference() {
    if (!window.RequireOpenFile()) {
        return;
    }
    // Index 0 has no earlier record, so record 0 is requested again; from index 4 the step goes to
    // 3.
    if (store.CurrentIndex == 0) {
        if (!window.AskToSaveChangedItem()) {
            return;
        }
        session.RequestRecord(0);
        window.ShowRecord();
        return;
    }
    if (!window.AskToSaveItem()) {
        return;
    }
    session.RequestRecord(store.CurrentIndex - 1);
    window.ShowRecord();
}

void RecordCommands::NextReference() {
    if (!window.RequireOpenFile()) {
        return;
    }
    // With 5 records, index 4 is the last: 4 + 1 >= 5 stops here, before the user is asked to
    // save.
    if (store.CurrentIndex + 1 >= store.file.Count()) {
        MessageBox(&window, "File at End", "Sorry...", MB_OK);
        return;
    }
    if (!window.AskToSaveItem()) {
        return;
    }
    // Worked out and tested again, because a save in AskToSaveItem may have changed the index or
    // the count since the first test.
    const std::int32_t target = store.CurrentIndex + 1;
    if (target >= store.file.Count()) {
        MessageBox(&window, "File at End", "Sorry...", MB_OK);
        return;
    }
    session.RequestRecord(target);
    window.ShowRecord();
}

void RecordCommands::BeginningOfFile() {
    if (!window.RequireOpenFile() || !window.AskToSaveChangedItem()) {
        return;
    }
    session.RequestRecord(0);
    window.ShowRecord();
}

void RecordCommands::EndOfFile() {
    if (!window.RequireOpenFile() || !window.AskToSaveChangedItem()) {
        return;
    }
    // An empty file has no last record; ShowRecord shows the new item for it.
    session.RequestRecord(std::max(store.file.Count() - 1, std::int32_t{0}));
    window.ShowRecord();
}
