/*
 * Fills a list window with search hits, singly or as a whole run, storing each record number as
 * its line's item data and renewing the caption after each addition.
 */
#include "listsearch/SearchResultsWindow.h"

#include <utility>
#include <vector>

#include "mainwin/MainWindow.h"
#include "platform/Control.h"

SearchResultsWindow::SearchResultsWindow(MainWindow& main, std::string queryText)
    : ListViewWindow(main, false), queryText(std::move(queryText)) {}

void SearchResultsWindow::SetUpList() {
    List().SetHorizontalExtent(HorizontalExtent);
    List().ResetContent();
    HitCount = 0;
}

void SearchResultsWindow::AddHit(std::int32_t index) {
    const ReferenceRecord record = main.Store().file.ReadRecord(index);
    // AddString answers with the place the line got, and the record number must go on that very
    // line.
    const int line = List().AddString(ListLine(record));
    List().SetItemData(line, static_cast<std::uint32_t>(index));
    ++HitCount;
    SetCaption(SearchResultsCaption(queryText, HitCount));
}

void SearchResultsWindow::AddHits(std::vector<ListItem> hits) {
    if (hits.empty()) {
        return;
    }
    // A list that already has lines takes the hits one by one, each finding its place among them.
    if (List().Count() > 0) {
        for (const ListItem& hit : hits) {
            AddHit(static_cast<std::int32_t>(hit.value));
        }
        return;
    }
    SortListItems(hits);
    std::vector<std::pair<std::string, std::uint32_t>> lines;
    lines.reserve(hits.size());
    for (ListItem& hit : hits) {
        lines.emplace_back(std::move(hit.text), hit.value);
    }
    List().SetItems(lines);
    HitCount = static_cast<std::int16_t>(lines.size());
    SetCaption(SearchResultsCaption(queryText, HitCount));
}
