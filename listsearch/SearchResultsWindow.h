#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "listsearch/ListLine.h"
#include "listsearch/ListViewWindow.h"

// A list window that receives the hits of one search run; its caption counts them.
class SearchResultsWindow : public ListViewWindow {
public:
    SearchResultsWindow(MainWindow& main, std::string queryText);

    void AddHit(std::int32_t index);
    // The hits of a whole run at once, in file order, each with its ListLine as the search made it:
    // the same list and caption as one AddHit each, without a read and a sorted insertion per line.
    void AddHits(std::vector<ListItem> hits);

    std::int16_t HitCount = 0;

protected:
    void SetUpList() override;

private:
    std::string queryText;
};
