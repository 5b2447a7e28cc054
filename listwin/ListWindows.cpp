// The reference list: the FolianView window (401), Find (212, 156) and Find Duplicates (405), whose
// results open search-results windows.

#include "listwin/ListWindows.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/StatusPopup.h"
#include "dialogs/WindowPlacement.h"
#include "import/DuplicateGroups.h"
#include "listsearch/FindSearch.h"
#include "listsearch/ListLine.h"
#include "listsearch/RecordWalk.h"
#include "listwin/ListCommandIds.h"
#include "listwin/SearchResultsWindow.h"
#include "platform/Desktop.h"
#include "session/Session.h"
#include "session/SessionHost.h"

using namespace platform;

ListWindows::ListWindows(Dialog& main, Session& session, SessionHost& host)
    : main(main), session(session), host(host), folianView(&main, session, host) {
    // The handler captures this, so the object must outlive the main window's use of it.
    main.OnControl(commands::FindOperation, [this](int) { Find(); });
}

// Defined here, where SearchResultsWindow is a complete type: the header only declares it, and
// unique_ptr needs the whole type to delete one.
ListWindows::~ListWindows() = default;

std::vector<ListViewWindow*> ListWindows::SearchResultsWindows() const {
    std::vector<ListViewWindow*> open;
    for (const auto& window : searchResults) {
        // A window the user has closed keeps its object until the next OpenResults, so closed ones
        // are passed over.
        if (window->IsCreated()) {
            open.push_back(window.get());
        }
    }
    return open;
}

SearchResultsWindow& ListWindows::OpenResults(std::string queryText) {
    // A closed results window is gone for good; its object goes at the next search.
    std::erase_if(searchResults, [](const auto& window) { return !window->IsCreated(); });
    // Each window has its own allocation, so the reference returned stays good when the vector
    // grows or drops other entries.
    auto& window = *searchResults.emplace_back(
        std::make_unique<SearchResultsWindow>(&main, session, host, std::move(queryText)));
    // Opened before it is measured, and before any hits go in, because opening runs SetUpList,
    // which empties the list.
    window.Open();
    const auto box = [](const Rect& r) { return ScreenBox{r.left, r.top, r.right, r.bottom}; };
    const ScreenBox listWindow = box(folianView.ScreenRect());
    // The last argument counts the results windows already open: with two open, the new one makes
    // three entries and 2 is passed. FolianView's box is passed only while that window exists.
    const ScreenBox place =
        PlaceResultsWindow(box(window.ScreenRect()), folianView.IsCreated() ? &listWindow : nullptr,
                           box(WorkArea()), static_cast<int>(searchResults.size()) - 1);
    window.MoveTo(place.left, place.top);
    return window;
}

void ListWindows::OpenFolianView() {
    if (!session.Store().FileOpen) {
        MessageBox(&main, "Must open file first", "Sorry...", MB_OK);
        return;
    }
    if (folianView.IsCreated()) {
        return;
    }
    folianView.Open();
}

void ListWindows::Find() {
    if (!session.Store().FileOpen) {
        MessageBox(&main, "Sorry, No File Open", "ERROR", MB_OK);
        return;
    }
    if (FindDialog(&main, find).Execute() == IDOK) {
        WaitCursor wait;
        // The hits' lines are made while the walk has their records at hand.
        std::vector<ListItem> hits;
        const FindOutcome outcome =
            FindReferences(session.Store().file, find.QueryText, find.settings,
                           [&hits](std::int32_t index, const ReferenceRecord& record) {
                               hits.push_back({ListLine(record), static_cast<std::uint32_t>(index)});
                           });
        // A search that finds nothing says so, rather than seeming not to have run, and a query that
        // cannot match says why once, not with a beep for every reference tested.
        if (outcome.beeps > 0) {
            MessageBox(&main,
                       "The query's parentheses do not pair up, so nothing can match: give every \"(\" "
                       "its \")\".",
                       "Find...", MB_OK | MB_ICONEXCLAMATION);
        } else if (outcome.tooComplex) {
            MessageBox(&main, "The query is too complex to search: use fewer terms and parentheses.",
                       "Find...", MB_OK | MB_ICONEXCLAMATION);
        } else if (outcome.hits.empty()) {
            MessageBox(&main, "No reference matches the query.", "Find...", MB_OK | MB_ICONINFORMATION);
        }
        // Tested apart from the messages above, so that hits are listed whenever there are some,
        // even after a warning. The callback has gathered their lines in hits, which AddHits takes
        // over.
        if (!outcome.hits.empty()) {
            OpenResults(find.QueryText).AddHits(std::move(hits));
        }
    }
    // Runs after a cancelled dialog too.
    host.RefreshCounters();
}

void ListWindows::FindDuplicates() {
    if (!session.Store().FileOpen) {
        MessageBox(&main, "Sorry, No File Open", "ERROR", MB_OK);
        return;
    }
    // Declared outside the block, so that the closing message comes up after the wait cursor and
    // the pop-up are gone.
    std::vector<std::vector<ListItem>> groups;
    {
        WaitCursor wait;
        ShowStatusPopup("Find Duplicates", "Finding Duplicates...", 5.0);
        // The whole file at once: the finder compares every record with every other.
        std::vector<ReferenceRecord> records;
        RecordWalk walk(session.Store().file);
        records.reserve(static_cast<std::size_t>(walk.Count()));
        for (const ReferenceRecord* record = walk.Next(); record; record = walk.Next()) {
            // A record's position in this vector serves as its record number below, so every
            // record the walk yields must be kept, in order.
            records.push_back(*record);
            // Renews the pop-up at 1000, 2000 and so on, not for each record.
            if (records.size() % 1000 == 0) {
                UpdateStatusPopup("Finding Duplicates...  Reading Record " + std::to_string(records.size()));
            }
        }
        for (const std::vector<std::int32_t>& group : DuplicateGroups(records)) {
            std::vector<ListItem>& lines = groups.emplace_back();
            for (const std::int32_t index : group) {
                // A group of records 4 and 9 gives two lines, with 4 and 9 as their values.
                lines.push_back({ListLine(records[index]), static_cast<std::uint32_t>(index)});
            }
        }
        // The lines have their own text by now, so the records can go before the list is filled.
        records = {};
        if (!groups.empty()) {
            OpenResults("").AddGroups(groups, [](std::int32_t listed) {
                UpdateStatusPopup("Finding Duplicates...  Listing Reference " + std::to_string(listed));
            });
        }
        CloseStatusPopup();
    }
    if (groups.empty()) {
        MessageBox(&main, "No reference is in the file more than once.", "Find Duplicates...",
                   MB_OK | MB_ICONINFORMATION);
    }
}
