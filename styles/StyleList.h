#pragma once

#include "styles/StyleFile.h"
#include "styles/StyleRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view NewStyleEntry = "NEW STYLE";

struct StyleListEntry {
    std::string name;        // Windows-1252, as stored
    std::uint32_t itemValue; // the style's record number, or NewStyleItem
    bool operator==(const StyleListEntry&) const = default;
};

// The "Journal Style" box as loading leaves it: the entries in list order ("NEW STYLE" first, then
// the styles sorted without regard to case, equal names in record order), the entry to select (-1
// for none) and the CurrentStyle that goes with it. The window fills the box with these entries at
// these positions and selects `selection`.
struct StyleList {
    std::vector<StyleListEntry> entries;
    int selection = -1;
    std::int32_t currentStyle = NoStyleChosen;
};

// Orders names as the sorted combo box does: letters compared without regard to case, by their
// Windows-1252 characters. Negative, zero or positive.
int CompareStyleNames(std::string_view a, std::string_view b);

// True when the name begins with "DEFAULT" in any letter case.
bool IsDefaultStyleName(std::string_view name);

// The list for style names given in record order. Only the first MaxStyles names are listed: a
// longer file (made elsewhere) would give its record 999 the item value of "NEW STYLE".
StyleList MakeStyleList(const std::vector<std::string>& names);

// Reads every listed style of the file in record order, each into the style buffer as the program
// always has (so the buffer ends with the last of them), and makes the list.
StyleList LoadStyleList(const StyleFile& file, StyleRecord& styleBuffer);

// The record number of the style named `name` (Windows-1252): the first of exactly that name in
// record order, else the first whose name differs only in letter case; nothing when none has it.
std::optional<std::int32_t> FindStyleByName(const StyleFile& file, std::string_view name);
