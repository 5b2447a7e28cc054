#pragma once

#include "store/ReferenceFile.h"
#include "store/ReferenceRecord.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t MaxListLine = 255;

// The list windows' line for a reference: the first author, the year and the title,
// "Smith JM(1990) : Heart failure", cut to 255 characters.
std::string ListLine(const ReferenceRecord& record);

// What stands before a line of Find Duplicates' list, "Group 2  No. 7  ": the group (from 1), so that
// two groups of look-alike lines are told apart, and the reference's number in the file (from 1).
std::string DuplicateLinePrefix(std::int32_t group, std::uint32_t index);

// The sorted list box's order for Windows-1252 texts: without regard to case, character by character
// on the case-folded characters, a text before any longer text it begins. Negative, zero or positive.
int CompareListText(std::string_view a, std::string_view b);

// One line of a list window and its item value, the index of its reference in the file.
struct ListItem {
    std::string text;
    std::uint32_t value = 0;
    bool operator==(const ListItem&) const = default;
};

// The items, given in the order they would be added one at a time to a sorted list box, in the order
// the list box would then hold them: sorted by CompareListText, equal texts in the order they were
// added. Takes time n log n where adding them one by one takes n squared.
void SortListItems(std::vector<ListItem>& items);

// The FolianView list: the ListLine of every reference in the file, item value its index, sorted.
std::vector<ListItem> BuildReferenceList(const ReferenceFile& file);

// A search-results list: the ListLine of each given reference (hits, in file order), sorted.
std::vector<ListItem> BuildReferenceList(const ReferenceFile& file, std::span<const std::int32_t> indices);

// A search-results window's caption: "Search: SMITH  Items: 12", the whole count (the first
// four digits of a larger count would be a wrong number).
std::string SearchResultsCaption(std::string_view queryText, std::int32_t hitCount);
