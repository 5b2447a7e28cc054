#include "store/PersonNames.h"

namespace {

constexpr std::size_t MaxNameLength = 40;

std::string_view WithoutMarker(std::string_view list) {
    if (!list.empty() && list.front() == FullNameMarker)
        list.remove_prefix(1);
    return list;
}

std::string_view Trimmed(std::string_view item) {
    item = item.substr(0, MaxNameLength);
    if (!item.empty() && item.front() == ' ')
        item.remove_prefix(1);
    return item;
}

} // namespace

AuthorItems::AuthorItems(std::string_view list) : rest(WithoutMarker(list)) {}

bool AuthorItems::Next(std::string_view& item) {
    if (ended)
        return false;
    const std::size_t comma = rest.find(',');
    item = Trimmed(rest.substr(0, comma));
    ended = comma == std::string_view::npos;
    if (!ended)
        rest.remove_prefix(comma + 1);
    return true;
}

NameParts::NameParts(std::string_view name) {
    const std::size_t blank = name.rfind(' ');
    surname = name.substr(0, blank);
    if (blank != std::string_view::npos)
        letters = name.substr(blank + 1);
}

char NameParts::Initial(int k) const {
    if (k < 1 || static_cast<std::size_t>(k) > letters.size())
        return AbsentInitial;
    return letters[static_cast<std::size_t>(k - 1)];
}

std::string AuthorItem(std::string_view list, int n) {
    if (n < 1)
        return std::string(AbsentName);
    AuthorItems items(list);
    std::string_view item;
    for (int k = 1; k <= n; ++k)
        if (!items.Next(item))
            return std::string(AbsentName);
    return std::string(item);
}

int AuthorCount(std::string_view list) {
    AuthorItems items(list);
    std::string_view item;
    int count = 0;
    while (items.Next(item) && item != AbsentName)
        ++count;
    return count;
}

std::string Surname(std::string_view name) {
    return std::string(NameParts(name).surname);
}

std::string NameInitial(std::string_view name, int k) {
    return std::string(1, NameParts(name).Initial(k));
}
