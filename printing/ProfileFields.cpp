/*
 * Splits comma-separated profile values and limits lists of key names, without changing what it is
 * given.
 */
#include "printing/ProfileFields.h"

#include <algorithm>

namespace printing {

std::string ProfileField(std::string_view value, int index) {
    for (int field = 0; field < index; ++field) {
        const size_t comma = value.find(',');
        if (comma == std::string_view::npos) {
            return {};
        }
        value.remove_prefix(comma + 1);
    }
    // Without a further comma the rest is taken whole: field 1 of "LASER5,LPT1:" is "LPT1:".
    return std::string(value.substr(0, value.find(',')));
}

std::vector<std::string> ListedKeyNames(const std::vector<std::string>& keys, int maxCharacters) {
    std::vector<std::string> names;
    int used = 0;
    for (const std::string& key : keys) {
        // A repeated key uses up room although it is listed once. "A" and "BB" take 2 + 3 = 5
        // characters, and the first key that goes over the limit ends the list.
        used += static_cast<int>(key.size()) + 1;
        if (used > maxCharacters) {
            break;
        }
        if (std::find(names.begin(), names.end(), key) == names.end()) {
            names.push_back(key);
        }
    }
    return names;
}

} // namespace printing
