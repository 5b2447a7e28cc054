#pragma once

#include "styles/StyleRecord.h"

#include <string>
#include <vector>

// The styles a new user's style file starts with: "DEFAULT", a numbered journal style, an author-year
// style and a book style, all but the numbered one with an in-text pattern.
std::vector<StyleRecord> StarterStyles();

enum class SeedResult { Created, LeftAlone };

// Writes StarterStyles() as the style file of `directory`, unless a file of that name is there
// already (whatever it holds). The file appears whole or not at all. Failures throw FileError.
SeedResult SeedStyleFile(const std::string& directory);
