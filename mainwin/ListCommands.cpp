// The reference list: the FolianView window (401), the hide-main mode (403), Find (212, 156) and
// Find Duplicates (405), whose results open search-results windows.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/StatusPopup.h"
#include "dialogs/WindowPlacement.h"
#include "import/DuplicateGroups.h"
#include "listsearch/FindDialog.h"
#include "listsearch/FindSearch.h"
#include "listsearch/ListLine.h"
#include "listsearch/ListViewWindow.h"
#include "listsearch/RecordWalk.h"
#include "listsearch/SearchResultsWindow.h"
#include "mainwin/CommandIds.h"
#include "mainwin/MainWindow.h"
#include "platform/Desktop.h"
#include "platform/Menu.h"

using namespace platform;

// The one FolianView object stays here and is opened whenever it is not created, while each search
// that lists something makes a results window of its own. Holding those by unique_ptr keeps their
// addresses fixed when the vector grows, so references handed out stay good until the object is
// dropped.
struct ListWindows {
    explicit ListWindows(MainWindow& main) : folianView(&main, main.GetSession(), main) {}
    ListViewWindow folianView;
    std::vector<std::unique_ptr<SearchResultsWindow>> searchResults;
    // Kept between searches, so the next Find dialog is handed the state as the last one left it.
    FindState find;

    // A closed results window is gone for good; its object goes at the next search.
    void DropClosedResults() {
        std::erase_if(searchResults, [](const auto& window) { return !window->IsCreated(); });
    }

    // A new results window, shown where it can be seen: not under FolianView nor exactly on the
    // results before it.
    SearchResultsWindow& OpenResults(MainWindow& main, std::string queryText) {
        // Closed windows go before the new one is added, so that the count used for its place
        // below takes in open windows only.
        DropClosedResults();
        auto& window = *searchResults.emplace_back(
            std::make_unique<SearchResultsWindow>(&main, main.GetSession(), main, std::move(queryText)));
        window.Open();
        const auto box = [](const Rect& r) { return ScreenBox{r.left, r.top, r.right, r.bottom}; };
        const ScreenBox listWindow = box(folianView.ScreenRect());
        // The last argument is the number of results windows already open. The new one is in the
        // vector by now, so with two open before it the size is 3 and 2 is passed. A null pointer
        // says that there is no FolianView to keep clear of.
        const ScreenBox place =
            PlaceResultsWindow(box(window.ScreenRect()), folianView.IsCreated() ? &listWindow : nullptr,
                               box(WorkArea()), static_cast<int>(searchResults.size()) - 1);
        window.MoveTo(place.left, place.top);
        return window;
    }
};

void MainWindow::BuildListCommands() {
    // Made before the handlers are entered, because they reach the windows and the Find state
    // through it. FolianView() and SearchResultsWindows() dereference it too, so neither may be
    // called earlier.
    listWindows = std::make_shared<ListWindows>(*this);
    OnCommand(commands::FolianView, [this] { OpenFolianView(); });
    OnCommand(commands::HideMainMode, [this] { ToggleHideMainMode(); });
    OnCommand(commands::Find, [this] { Find(); });
    OnControl(commands::FindOperation, [this](int) { Find(); });
    OnCommand(405, [this] { FindDuplicates(); });
}

ListViewWindow& MainWindow::FolianView() {
    return listWindows->folianView;
}

// A closed window can stay in the vector until the next OpenResults, hence the test. The pointers
// own nothing and must not be kept past that call, which destroys the windows closed by then.
std::vector<ListViewWindow*> MainWindow::SearchResultsWindows() const {
    std::vector<ListViewWindow*> open;
    for (const auto& window : listWindows->searchResults) {
        if (window->IsCreated()) {
            open.push_back(window.get());
        }
    }
    return open;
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
    if (listWindows->folianView.IsCreated()) {
        return;
    }
    listWindows->folianView.Open();
}

void MainWindow::ToggleHideMainMode() {
    SetHideMainMode(!hideMainMode);
}

void MainWindow::SetHideMainMode(bool on) {
    hideMainMode = on;
    GetMenu()->CheckItem(commands::HideMainMode, on);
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
            FindReferences(session.File(), find.QueryText, find.settings,
                           [&hits](std::int32_t index, const ReferenceRecord& record) {
                               hits.push_back({ListLine(record), static_cast<std::uint32_t>(index)});
                           });
        // A search that finds nothing says so, rather than seeming not to have run, and a query that
        // cannot match says why once, not with a beep for every reference tested.
        if (outcome.beeps > 0) {
            // One message at most is shown, in this order of causes: an outcome with both beeps
            // and tooComplex reports the parentheses alone.
            MessageBox(this,
                       "The query's parentheses do not pair up, so nothing can match: give every \"(\" "
                       "its \")\".",
                       "Find...", MB_OK | MB_ICONEXCLAMATION);
        } else if (outcome.tooComplex) {
            MessageBox(this, "The query is too complex to search: use fewer terms and parentheses.",
                       "Find...", MB_OK | MB_ICONEXCLAMATION);
        } else if (outcome.hits.empty()) {
            MessageBox(this, "No reference matches the query.", "Find...", MB_OK | MB_ICONINFORMATION);
        }
        // Tested apart from the messages, so an outcome that has both a complaint and hits gets
        // its message and then its window.
        if (!outcome.hits.empty()) {
            listWindows->OpenResults(*this, find.QueryText).AddHits(std::move(hits));
        }
    }
    RefreshCounters();
}

void MainWindow::FindDuplicates() {
    if (!store.FileOpen) {
        MessageBox(this, "Sorry, No File Open", "ERROR", MB_OK);
        return;
    }
    // Declared outside the block so that the message for an empty result comes once the WaitCursor
    // is destroyed and the popup closed.
    std::vector<std::vector<ListItem>> groups;
    {
        WaitCursor wait;
        ShowStatusPopup("Find Duplicates", "Finding Duplicates...", 5.0);
        // The whole file at once: the finder compares every record with every other.
        std::vector<ReferenceRecord> records;
        RecordWalk walk(session.File());
        records.reserve(static_cast<std::size_t>(walk.Count()));
        // No record may be skipped here: the indexes from DuplicateGroups serve below both as
        // places in this vector and as the numbers stored in the list items.
        for (const ReferenceRecord* record = walk.Next(); record; record = walk.Next()) {
            records.push_back(*record);
            // A file of 2500 records updates the popup twice, at 1000 and 2000.
            if (records.size() % 1000 == 0) {
                UpdateStatusPopup("Finding Duplicates...  Reading Record " + std::to_string(records.size()));
            }
        }
        for (const std::vector<std::int32_t>& group : DuplicateGroups(records)) {
            std::vector<ListItem>& lines = groups.emplace_back();
            for (const std::int32_t index : group) {
                lines.push_back({ListLine(records[index]), static_cast<std::uint32_t>(index)});
            }
        }
        // The lines are built by now, so the copied records are destroyed before the results
        // window is filled.
        records = {};
        if (!groups.empty()) {
            // Runs before the popup is closed, since the callback reports its progress there.
            listWindows->OpenResults(*this, "").AddGroups(groups, [](std::int32_t listed) {
                UpdateStatusPopup("Finding Duplicates...  Listing Reference " + std::to_string(listed));
            });
        }
        CloseStatusPopup();
    }
    if (groups.empty()) {
        MessageBox(this, "No reference is in the file more than once.", "Find Duplicates...",
                   MB_OK | MB_ICONINFORMATION);
    }
}
