// The reference list: the FolianView window (401), the hide-main mode (403) and Find (212, 156),
// whose hits open search-results windows.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "listsearch/FindDialog.h"
#include "listsearch/FindSearch.h"
#include "listsearch/ListLine.h"
#include "listsearch/ListViewWindow.h"
#include "listsearch/ResultsPlacement.h"
#include "listsearch/SearchResultsWindow.h"
#include "mainwin/CommandIds.h"
#include "mainwin/MainWindow.h"
#include "platform/Desktop.h"
#include "platform/Menu.h"

using namespace platform;

struct ListWindows {
    explicit ListWindows(MainWindow& main) : folianView(main) {}
    ListViewWindow folianView;
    std::vector<std::unique_ptr<SearchResultsWindow>> searchResults;
    FindState find;

    // A closed results window is gone for good; its object goes at the next search.
    void DropClosedResults() {
        std::erase_if(searchResults, [](const auto& window) { return !window->IsCreated(); });
    }
};

void MainWindow::BuildListCommands() {
    listWindows = std::make_shared<ListWindows>(*this);
    OnCommand(commands::FolianView, [this] { OpenFolianView(); });
    OnCommand(commands::HideMainMode, [this] { ToggleHideMainMode(); });
    OnCommand(commands::Find, [this] { Find(); });
    OnControl(commands::FindOperation, [this](int) { Find(); });
}

ListViewWindow& MainWindow::FolianView() {
    return listWindows->folianView;
}

std::vector<ListViewWindow*> MainWindow::SearchResultsWindows() const {
    std::vector<ListViewWindow*> open;
    for (const auto& window : listWindows->searchResults) {
        if (window->IsCreated()) {
            open.push_back(window.get());
        }
    }
    return open;
}

bool MainWindow::FormatForList() {
    return FormatReference();
}

void MainWindow::ShowMainWindowAgain() {
    Move(10, 10, 600, 400);
    Show();
}

void MainWindow::OpenFolianView() {
    if (!store.FileOpen) {
        MessageBox(this, "Must open file first", "Sorry...", MB_OK);
        return;
    }
    if (store.ListWindowOpen) {
        return;
    }
    listWindows->folianView.Open();
    store.ListWindowOpen = true;
}

void MainWindow::ToggleHideMainMode() {
    HideMainMode = !HideMainMode;
    GetMenu()->CheckItem(commands::HideMainMode, HideMainMode);
}

void MainWindow::CloseFolianView() {
    if (store.ListWindowOpen) {
        store.ListWindowOpen = false;
        listWindows->folianView.SendMessage(WM_CLOSE);
    }
}

void MainWindow::RefillFolianView() {
    if (store.ListWindowOpen) {
        listWindows->folianView.Refill();
    }
}

void MainWindow::Find() {
    if (!store.FileOpen) {
        MessageBox(this, "Sorry, No File Open", "ERROR", MB_OK);
        return;
    }
    FindState& find = listWindows->find;
    if (FindDialog(this, find).Execute() == IDOK) {
        WaitCursor wait;
        // The hits' lines are made while the walk has their records at hand.
        std::vector<ListItem> hits;
        const FindOutcome outcome =
            FindReferences(store.file, find.QueryText, find.settings,
                           [&hits](std::int32_t index, const ReferenceRecord& record) {
                               hits.push_back({ListLine(record), static_cast<std::uint32_t>(index)});
                           });
        for (std::int32_t beep = 0; beep < outcome.beeps; ++beep) {
            MessageBeep();
        }
        // A search that finds nothing says so, rather than seeming not to have run; an unbalanced
        // query has already beeped for each reference.
        if (outcome.tooComplex) {
            MessageBox(this, "The query is too complex to search: use fewer terms and parentheses.",
                       "Find...", MB_OK | MB_ICONEXCLAMATION);
        } else if (outcome.hits.empty() && outcome.beeps == 0) {
            MessageBox(this, "No reference matches the query.", "Find...", MB_OK | MB_ICONINFORMATION);
        }
        if (!outcome.hits.empty()) {
            listWindows->DropClosedResults();
            auto& window = *listWindows->searchResults.emplace_back(
                std::make_unique<SearchResultsWindow>(*this, find.QueryText));
            window.Open();
            // Where it can be seen: not under FolianView nor exactly on the results before it.
            const auto box = [](const Rect& r) { return ScreenBox{r.left, r.top, r.right, r.bottom}; };
            const ScreenBox listWindow = box(listWindows->folianView.ScreenRect());
            const ScreenBox place =
                PlaceResultsWindow(box(window.ScreenRect()), store.ListWindowOpen ? &listWindow : nullptr,
                                   box(WorkArea()), static_cast<int>(listWindows->searchResults.size()) - 1);
            window.MoveTo(place.left, place.top);
            window.AddHits(std::move(hits));
        }
    }
    RefreshCounters();
}
