#pragma once

#include "styles/StyleFile.h"
#include "styles/StyleRecord.h"

#include <cstdint>
#include <optional>
#include <string>

// Opens an existing style file: read-only for the commands that only read it.
void OpenStyleFile(StyleFile& file, const std::string& path, FileAccess access = FileAccess::ReadOnly);

// The record number of the style named `utf8Name`: the first of exactly that name in record order,
// else the first whose name differs only in letter case. Fails when there is none.
std::int32_t FindStyle(const StyleFile& file, const std::string& utf8Name);

// The style cite and intext use: the named one, or the one the window program preselects (the first
// name beginning with "DEFAULT" in list order). Fails when neither exists. Leaves `styleBuffer` as
// loading the list leaves it.
std::int32_t ChooseStyle(const StyleFile& file, const std::optional<std::string>& utf8Name,
                         StyleRecord& styleBuffer);
