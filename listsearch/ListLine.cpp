#include "listsearch/ListLine.h"

#include "listsearch/RecordWalk.h"
#include "store/Windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::size_t MaxWorkingText = 255;

std::string_view WorkingText(std::string_view field) {
    return field.substr(0, MaxWorkingText);
}

// Simple case folding of the characters Windows-1252 can hold, as the list box applies it: one
// character each, so "ß" stays itself, and "µ" becomes the Greek small mu.
char32_t FoldCase(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    switch (c) {
    case 0xB5:
        return 0x3BC;
    case 0x152: // Œ
    case 0x160: // Š
    case 0x17D: // Ž
        return c + 1;
    case 0x178: // Ÿ
        return 0xFF;
    default:
        return c;
    }
}

// Every byte's folded character, replaced by its rank among the folded characters of all 256 bytes:
// comparing ranks orders exactly as comparing the folded characters, and ranks fit in a byte.
std::array<unsigned char, 256> MakeSortRanks() {
    std::array<char32_t, 256> folded{};
    for (int b = 0; b < 256; ++b)
        folded[b] = FoldCase(CodePointFromWindows1252(static_cast<unsigned char>(b)));
    std::array<char32_t, 256> distinct = folded;
    std::sort(distinct.begin(), distinct.end());
    const auto end = std::unique(distinct.begin(), distinct.end());
    std::array<unsigned char, 256> ranks{};
    for (int b = 0; b < 256; ++b)
        ranks[b] =
            static_cast<unsigned char>(std::lower_bound(distinct.begin(), end, folded[b]) - distinct.begin());
    return ranks;
}

const std::array<unsigned char, 256>& SortRanks() {
    static const std::array<unsigned char, 256> ranks = MakeSortRanks();
    return ranks;
}

int CompareRanked(std::string_view a, std::string_view b, const std::array<unsigned char, 256>& ranks) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int diff = ranks[static_cast<unsigned char>(a[i])] - ranks[static_cast<unsigned char>(b[i])];
        if (diff != 0)
            return diff;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void AppendListLine(std::vector<ListItem>& items, const ReferenceRecord& record, std::int32_t index) {
    items.push_back({ListLine(record), static_cast<std::uint32_t>(index)});
}

} // namespace

std::string ListLine(const ReferenceRecord& record) {
    const std::string_view authors = WorkingText(FieldText(record.Authors));
    const std::string_view firstAuthor = authors.substr(0, authors.find(','));
    const std::string_view year = FieldText(record.Year).substr(0, 4);
    const std::string_view title = WorkingText(FieldText(record.Title));
    std::string line;
    line.reserve(firstAuthor.size() + year.size() + title.size() + 5);
    line.append(firstAuthor).append("(").append(year).append(") : ").append(title);
    if (line.size() > MaxListLine)
        line.resize(MaxListLine);
    return line;
}

int CompareListText(std::string_view a, std::string_view b) {
    return CompareRanked(a, b, SortRanks());
}

// The ranked texts are made once, into one buffer, so that each comparison is a memcmp; ties go by
// the order of arrival, which is what a list box that puts new equal lines last gives.
void SortListItems(std::vector<ListItem>& items) {
    const auto& ranks = SortRanks();
    std::size_t total = 0;
    for (const ListItem& item : items)
        total += item.text.size();
    std::string keys(total, '\0');
    // The first eight ranks, most significant first and zero-padded, settle most comparisons without
    // touching the buffer; a shorter text padded with zeros still comes first, as it should.
    struct Key {
        std::uint64_t head;
        std::size_t offset;
        std::size_t length;
        std::size_t arrival;
    };
    std::vector<Key> order;
    order.reserve(items.size());
    std::size_t offset = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& text = items[i].text;
        for (std::size_t j = 0; j < text.size(); ++j)
            keys[offset + j] = static_cast<char>(ranks[static_cast<unsigned char>(text[j])]);
        std::uint64_t head = 0;
        for (std::size_t j = 0; j < 8; ++j)
            head = (head << 8) | (j < text.size() ? ranks[static_cast<unsigned char>(text[j])] : 0u);
        order.push_back({head, offset, text.size(), i});
        offset += text.size();
    }
    const char* base = keys.data();
    std::sort(order.begin(), order.end(), [base](const Key& a, const Key& b) {
        if (a.head != b.head)
            return a.head < b.head;
        const int byBytes = std::memcmp(base + a.offset, base + b.offset, std::min(a.length, b.length));
        if (byBytes != 0)
            return byBytes < 0;
        if (a.length != b.length)
            return a.length < b.length;
        return a.arrival < b.arrival;
    });
    std::vector<ListItem> sorted;
    sorted.reserve(items.size());
    for (const Key& key : order)
        sorted.push_back(std::move(items[key.arrival]));
    items = std::move(sorted);
}

std::vector<ListItem> BuildReferenceList(const ReferenceFile& file) {
    std::vector<ListItem> items;
    RecordWalk walk(file);
    items.reserve(static_cast<std::size_t>(walk.Count()));
    while (const ReferenceRecord* record = walk.Next())
        AppendListLine(items, *record, walk.Index() - 1);
    SortListItems(items);
    return items;
}

std::vector<ListItem> BuildReferenceList(const ReferenceFile& file, std::span<const std::int32_t> indices) {
    std::vector<ListItem> items;
    items.reserve(indices.size());
    for (const std::int32_t index : indices)
        AppendListLine(items, file.RecordAt(index), index);
    SortListItems(items);
    return items;
}

std::string SearchResultsCaption(std::string_view queryText, std::int32_t hitCount) {
    return "Search: " + std::string(queryText) + "  Items: " + std::to_string(hitCount);
}

std::string DuplicateLinePrefix(std::int32_t group, std::uint32_t index) {
    return "Group " + std::to_string(group + 1) + "  No. " + std::to_string(std::uint64_t{index} + 1) + "  ";
}
