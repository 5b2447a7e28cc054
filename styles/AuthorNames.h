#pragma once

#include "store/PersonNames.h"
#include "styles/StyleRecord.h"

#include <string>
#include <string_view>

// The formatter's name forms; the rules of an authors text are in store/PersonNames.h.

// One author in a name form. "*" marks an absent initial slot; the initials text, dots included,
// never grows beyond 12 characters. A name without initials is its surname alone, and a form
// outside 1-6 is written as form 1.
std::string FormatName(std::string_view surname, std::string_view i1, std::string_view i2,
                       std::string_view i3, int form);

// The author list of a citation: every author of `authors` (its first 255 characters) in the
// style's first, middle and last name forms, with ", " between them and the style's connector
// before the last.
std::string AuthorList(std::string_view authors, const StyleRecord& style);
