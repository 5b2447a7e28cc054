#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "listsearch/ListViewWindow.h"

// A list window that receives the hits of one search run; its caption counts them.
class SearchResultsWindow : public ListViewWindow {
public:
    SearchResultsWindow(MainWindow& main, std::string queryText);

    void AddHit(std::int32_t index);
    // The hits of a whole run at once, in file order: the same list and caption as one AddHit
    // each, without a sorted insertion per line.
    void AddHits(std::span<const std::int32_t> indices);

    std::int16_t HitCount = 0;

protected:
    void SetUpList() override;

private:
    std::string queryText;
};
