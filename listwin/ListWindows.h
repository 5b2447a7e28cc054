#pragma once

#include <memory>
#include <string>
#include <vector>

#include "listwin/FindDialog.h"
#include "listwin/ListViewWindow.h"

class SearchResultsWindow;

// The list windows beside the main window: FolianView over the whole file (401), and the results
// of Find (212, 156) and Find Duplicates (405), each a search-results window. Their commands are
// entered in the main window's handler table with the main window's; the windows work on the session, and on
// the main window through `host`.
class ListWindows {
public:
    ListWindows(platform::Dialog& main, Session& session, SessionHost& host);
    ~ListWindows();
    ListWindows(const ListWindows&) = delete;
    ListWindows& operator=(const ListWindows&) = delete;

    ListViewWindow& FolianView() { return folianView; }
    // The search-results windows still open, oldest first.
    std::vector<ListViewWindow*> SearchResultsWindows() const;

    // Commands 401, 212 and 405 of the main window (its command table enters them).
    void OpenFolianView();
    void Find();
    void FindDuplicates();

private:
    // A new results window, shown where it can be seen: not under FolianView nor exactly on the
    // results before it.
    SearchResultsWindow& OpenResults(std::string queryText);

    platform::Dialog& main;
    Session& session;
    SessionHost& host;
    ListViewWindow folianView;
    std::vector<std::unique_ptr<SearchResultsWindow>> searchResults;
    FindState find;
};
