#pragma once

#include "styles/StyleRecord.h"

#include <string>
#include <string_view>

// An authors text is a comma-separated list of names such as "Smith JM, Jones AB"; each name is a
// surname, a blank and initials. A leading "*" marks full given names ("*Smith John").
inline constexpr char FullNameMarker = '*';
// What AuthorItem gives past the last author, and NameInitial for an initial that is not there.
inline constexpr std::string_view AbsentName = "*";

// The n-th author (from 1), at most 40 characters, one leading blank dropped; "*" when the list has
// fewer than n authors. An empty list has one author, the empty name.
std::string AuthorItem(std::string_view list, int n);
// The number of authors before the first that AuthorItem gives as "*": an empty text counts as one
// author, a trailing comma adds an empty one, and an author that is "*" by itself ends the list.
int AuthorCount(std::string_view list);
// The text before the name's last blank; the whole name when it has none.
std::string Surname(std::string_view name);
// The k-th character (from 1) after the name's last blank, or "*" when there is no blank or no such
// character.
std::string NameInitial(std::string_view name, int k);
// One author in a name form. "*" marks an absent initial slot; the initials text, dots included,
// never grows beyond 12 characters. A name without initials is its surname alone, and a form
// outside 1-6 is written as form 1.
std::string FormatName(std::string_view surname, std::string_view i1, std::string_view i2,
                       std::string_view i3, int form);

// The author list of a citation: every author of `authors` (its first 255 characters) in the
// style's first, middle and last name forms, with ", " between them and the style's connector
// before the last.
std::string AuthorList(std::string_view authors, const StyleRecord& style);
