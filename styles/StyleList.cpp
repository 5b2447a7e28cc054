/*
 * Compares style names without regard to case, builds the entries of the style box and looks a
 * style up by name. CompareStyleNames carries all of it: the sort, the search for the default
 * entry and the fallback of the lookup. LoadStyleList gets the names from the file and passes them
 * to MakeStyleList, which works on names alone.
 */
#include "styles/StyleList.h"

#include "store/ReferenceRecord.h"
#include "store/Windows1252.h"

#include <algorithm>
#include <numeric>

namespace {

// Simple case folding of the characters Windows-1252 can hold, as the platform's sorted lists apply it.
char32_t Folded(unsigned char byte) {
    const char32_t c = CodePointFromWindows1252(byte);
    // 0xD7 is the multiplication sign, which lies among the accented capitals but has no small
    // form; 0xC9 becomes 0xE9.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    switch (c) {
    case 0xB5:
        return 0x3BC; // micro sign folds to Greek mu
    case 0x152:
    case 0x160:
    case 0x17D:
        // Each of these capitals lies directly before its small letter: 0x160 gives 0x161.
        return c + 1;
    case 0x178:
        return 0xFF;
    default:
        return c;
    }
}

} // namespace

int CompareStyleNames(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char32_t x = Folded(static_cast<unsigned char>(a[i]));
        const char32_t y = Folded(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one name is the start of the other, the shorter sorts first: "Book" before "book 2".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsDefaultStyleName(std::string_view name) {
    constexpr std::string_view prefix = "DEFAULT";
    return name.size() >= prefix.size() && CompareStyleNames(name.substr(0, prefix.size()), prefix) == 0;
}

StyleList MakeStyleList(const std::vector<std::string>& names) {
    const std::size_t listed = std::min(names.size(), static_cast<std::size_t>(MaxStyles));
    std::vector<std::uint32_t> order(listed);
    std::iota(order.begin(), order.end(), 0u);
    // The indices start in ascending order, so it is the stable sort that keeps equal names in
    // record order. Sorting indices rather than names keeps the record number for itemValue.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
        return CompareStyleNames(names[x], names[y]) < 0;
    });

    StyleList list;
    list.entries.reserve(listed + 1);
    list.entries.push_back({std::string(NewStyleEntry), static_cast<std::uint32_t>(NewStyleItem)});
    for (std::uint32_t index : order)
        list.entries.push_back({names[index], index});
    // The search runs in sorted order, not record order: with "Default B" in record 0 and "DEFAULT
    // A" in record 4, entry 1 is selected and currentStyle is 4. Without a match both keep their
    // initial values.
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        if (IsDefaultStyleName(list.entries[i].name)) {
            list.selection = static_cast<int>(i);
            list.currentStyle = static_cast<std::int32_t>(list.entries[i].itemValue);
            break;
        }
    }
    return list;
}

StyleList LoadStyleList(const StyleFile& file, StyleRecord& styleBuffer) {
    const std::int32_t count = std::min(file.Count(), MaxStyles);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (std::int32_t index = 0; index < count; ++index) {
        styleBuffer = file.Read(index);
        names.emplace_back(FieldText(styleBuffer.StyleName));
    }
    return MakeStyleList(names);
}

std::optional<std::int32_t> FindStyleByName(const StyleFile& file, std::string_view name) {
    const std::int32_t count = std::min(file.Count(), MaxStyles);
    std::optional<std::int32_t> caseless;
    for (std::int32_t n = 0; n < count; ++n) {
        const StyleRecord style = file.Read(n);
        const std::string_view stored = FieldText(style.StyleName);
        // An exact name wins even after a caseless hit: "book" among "Book", "BOOK", "book" gives
        // 2, and without the third it gives 0.
        if (stored == name)
            return n;
        if (!caseless && CompareStyleNames(stored, name) == 0)
            caseless = n;
    }
    return caseless;
}
