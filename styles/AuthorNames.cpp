#include "styles/AuthorNames.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t MaxAuthorsText = 255;
constexpr std::size_t MaxNameLength = 40;
constexpr std::size_t MaxInitials = 12;
constexpr int FullNameLetters = 12;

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

// The list's items as AuthorItem gives them, in order.
std::vector<std::string_view> Items(std::string_view list) {
    list = WithoutMarker(list);
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        items.push_back(Trimmed(
            list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos)
            return items;
        start = comma + 1;
    }
}

bool IsDotted(int form) {
    return form == 2 || form == 4 || form == 6;
}

void AppendInitial(std::string& initials, std::string_view initial, bool dotted) {
    if (initial == AbsentName)
        return;
    initials += initial;
    if (dotted)
        initials += '.';
    if (initials.size() > MaxInitials)
        initials.resize(MaxInitials);
}

} // namespace

std::string AuthorItem(std::string_view list, int n) {
    if (n < 1)
        return std::string(AbsentName);
    const std::vector<std::string_view> items = Items(list);
    if (static_cast<std::size_t>(n) > items.size())
        return std::string(AbsentName);
    return std::string(items[static_cast<std::size_t>(n - 1)]);
}

int AuthorCount(std::string_view list) {
    const std::vector<std::string_view> items = Items(list);
    const auto end = std::find(items.begin(), items.end(), AbsentName);
    return static_cast<int>(end - items.begin());
}

std::string Surname(std::string_view name) {
    const std::size_t blank = name.rfind(' ');
    return std::string(blank == std::string_view::npos ? name : name.substr(0, blank));
}

std::string NameInitial(std::string_view name, int k) {
    const std::size_t blank = name.rfind(' ');
    if (blank == std::string_view::npos || k < 1)
        return std::string(AbsentName);
    const std::size_t at = blank + static_cast<std::size_t>(k);
    if (at >= name.size())
        return std::string(AbsentName);
    return std::string(1, name[at]);
}

std::string FormatName(std::string_view surname, std::string_view i1, std::string_view i2,
                       std::string_view i3, int form) {
    if (form < 1 || form > 6)
        form = 1;
    const bool dotted = IsDotted(form);
    std::string initials;
    AppendInitial(initials, i1, dotted);
    AppendInitial(initials, i2, dotted);
    AppendInitial(initials, i3, dotted);
    // A single-word name (a corporate author, an empty name) has no initials: no "*" and no
    // separator stand in their place.
    if (initials.empty())
        return std::string(surname);
    if (form <= 2)
        return std::string(surname) + " " + initials;
    if (form <= 4)
        return std::string(surname) + ", " + initials;
    return initials + " " + std::string(surname);
}

std::string AuthorList(std::string_view authors, const StyleRecord& style) {
    const std::string_view list = authors.substr(0, MaxAuthorsText);
    const bool fullNames = !list.empty() && list.front() == FullNameMarker;
    const int count = AuthorCount(list);
    const Connector connector = LastAuthorConnector(style);
    std::string text;
    for (int k = 1; k <= count; ++k) {
        const std::string item = AuthorItem(list, k);
        const std::string surname = Surname(item).substr(0, MaxNameLength);
        std::string i1 = NameInitial(item, 1), i2 = NameInitial(item, 2), i3 = NameInitial(item, 3);
        if (fullNames) {
            for (int letter = 2; letter <= FullNameLetters; ++letter) {
                const std::string next = NameInitial(item, letter);
                if (next != AbsentName)
                    i1 += next;
            }
            i1.resize(std::min(i1.size(), MaxInitials));
            i2 = i3 = AbsentName;
        }
        const bool last = k == count && count > 1;
        const int form = k == 1 ? style.FirstAuthorForm.Get()
                         : last ? LastNameForm(style)
                                : MiddleNameForm(style);
        if (last && connector != Connector::None)
            text += connector == Connector::Ampersand ? " & " : " and ";
        text += FormatName(surname, i1, i2, i3, form);
        if (k < count && !(k == count - 1 && connector != Connector::None))
            text += ", ";
    }
    return text;
}
