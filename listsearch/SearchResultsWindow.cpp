#include "listsearch/SearchResultsWindow.h"

#include <utility>
#include <vector>

#include "listsearch/ListLine.h"
#include "mainwin/MainWindow.h"
#include "platform/Control.h"

SearchResultsWindow::SearchResultsWindow(MainWindow& main, std::string queryText)
    : ListViewWindow(main, false), queryText(std::move(queryText)) {}

void SearchResultsWindow::SetUpList() {
    List().ResetContent();
    HitCount = 0;
}

void SearchResultsWindow::AddHit(std::int32_t index) {
    const ReferenceRecord record = main.Store().file.ReadRecord(index);
    const int line = List().AddString(ListLine(record));
    List().SetItemData(line, static_cast<std::uint32_t>(index));
    ++HitCount;
    SetCaption(SearchResultsCaption(queryText, HitCount));
}

void SearchResultsWindow::AddHits(std::span<const std::int32_t> indices) {
    if (indices.empty()) {
        return;
    }
    if (List().Count() > 0) {
        for (std::int32_t index : indices) {
            AddHit(index);
        }
        return;
    }
    std::vector<ListItem> items = BuildReferenceList(main.Store().file, indices);
    std::vector<std::pair<std::string, std::uint32_t>> lines;
    lines.reserve(items.size());
    for (ListItem& item : items) {
        lines.emplace_back(std::move(item.text), item.value);
    }
    List().SetItems(lines);
    HitCount = static_cast<std::int16_t>(items.size());
    SetCaption(SearchResultsCaption(queryText, HitCount));
}
