#pragma once

#include <string>
#include <string_view>
#include <vector>

// Printer entries of the profile hold comma-separated fields: "Office Laser,LASER5,LPT1:" for the
// default printer, "LASER5,LPT1:,15,45" for an installed one.
namespace printing {

// Field `index` (from 0): the text between the index-th and the next comma. Blanks stay part of a
// field, an empty field keeps its place, and a field after the last comma is empty.
std::string ProfileField(std::string_view value, int index);

// The names of a section's keys as the old profile listed them: each once, in file order, and only
// as many as fit into maxCharacters with a terminating zero after each.
std::vector<std::string> ListedKeyNames(const std::vector<std::string>& keys, int maxCharacters = 1023);

} // namespace printing
