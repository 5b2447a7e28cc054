#pragma once

#include <cstddef>
#include <string_view>

// Where the year stands in a source line such as "J Physiol 2021 Oct;45(3):123-9": the first
// "19" or "20" followed by two digits; where there is none, the first "19" (the old rule, which
// only knew the 1900s); npos when there is neither. Splitting a source line at this position
// gives the journal before it and the year from it.
std::size_t FindYear(std::string_view text);
