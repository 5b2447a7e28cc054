#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "listsearch/ListLine.h"
#include "listwin/ListViewWindow.h"

// A list window that receives the hits of one search run; its caption counts them. The results of
// Find Duplicates are one too: their groups keep the order they come in instead of the list's.
class SearchResultsWindow : public ListViewWindow {
public:
    SearchResultsWindow(platform::Window* owner, Session& session, SessionHost& host, std::string queryText);

    void AddHit(std::int32_t index);
    // The hits of a whole run at once, in file order, each with its ListLine as the search made it:
    // the same list and caption as one AddHit each, without a read and a sorted insertion per line.
    void AddHits(std::vector<ListItem> hits);
    // The groups of the same reference entered more than once, one after another, each line where it
    // is given: the sorted list would scatter a group whose titles differ. Calls progress with the
    // number of lines listed so far, every so many lines.
    void AddGroups(const std::vector<std::vector<ListItem>>& groups,
                   const std::function<void(std::int32_t)>& progress = {});
    // The hits follow the file: a stored record's lines show it as stored, a deleted one's go, and
    // the window closes when the file is closed, replaced or another is opened.
    void SessionChanged(const SessionChange& change) override;

    std::int16_t HitCount = 0;

protected:
    void SetUpList() override;
    bool LinesKeepTheirPlaces() const override { return listsGroups; }
    // A group's line says its group and its reference's number: look-alike lines of two groups differ.
    std::string LineText(int line, std::uint32_t index, const ReferenceRecord& record) const override;

private:
    // Delete Record took the reference at index out of the file: the list drops its line and follows
    // the later references down one, so that no line shows or exports another reference.
    void RecordDeleted(std::int32_t index);
    void ShowGroupsCaption();

    std::string queryText;
    bool listsGroups = false;
    // For a list of groups: the group of each line, in list order.
    std::vector<std::int32_t> lineGroups;
};
