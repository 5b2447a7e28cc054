#include "styles/AuthorNames.h"

namespace {

constexpr std::size_t MaxAuthorsText = 255;
constexpr std::size_t MaxNameLength = 40;
constexpr std::size_t MaxInitials = 12;
constexpr int FullNameLetters = 12;
// AbsentName as one character, which is how an initial slot holds it.
constexpr char AbsentInitial = '*';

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

// The list's items as AuthorItem gives them, in order, without copying them.
class ItemWalk {
public:
    explicit ItemWalk(std::string_view list) : rest(WithoutMarker(list)) {}

    // False after the last item.
    bool Next(std::string_view& item) {
        if (ended)
            return false;
        const std::size_t comma = rest.find(',');
        item = Trimmed(rest.substr(0, comma));
        ended = comma == std::string_view::npos;
        if (!ended)
            rest.remove_prefix(comma + 1);
        return true;
    }

private:
    std::string_view rest;
    bool ended = false;
};

// A name split at its last blank: the surname before it and the letters after it, from which the
// initials are taken. A name without a blank is all surname and has no initials.
struct NameParts {
    explicit NameParts(std::string_view name) {
        const std::size_t blank = name.rfind(' ');
        surname = name.substr(0, blank);
        if (blank != std::string_view::npos)
            letters = name.substr(blank + 1);
    }

    // NameInitial as one character.
    char Initial(int k) const {
        if (k < 1 || static_cast<std::size_t>(k) > letters.size())
            return AbsentInitial;
        return letters[static_cast<std::size_t>(k - 1)];
    }

    std::string_view surname;
    std::string_view letters;
};

// A full-name author's given name as its first initial slot holds it: the first initial, then the
// next eleven letters that are not "*".
std::string GivenName(const NameParts& name) {
    std::string given(1, name.Initial(1));
    for (int letter = 2; letter <= FullNameLetters; ++letter)
        if (const char next = name.Initial(letter); next != AbsentInitial)
            given += next;
    return given;
}

int ValidForm(int form) {
    return form < 1 || form > 6 ? 1 : form;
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

void AppendInitial(std::string& initials, char initial, bool dotted) {
    AppendInitial(initials, std::string_view(&initial, 1), dotted); // "*" is AbsentName too
}

// Appends one author in a valid name form, given its initials text.
void AppendName(std::string& out, std::string_view surname, std::string_view initials, int form) {
    // A single-word name (a corporate author, an empty name) has no initials: no "*" and no
    // separator stand in their place.
    if (initials.empty()) {
        out += surname;
    } else if (form <= 2) {
        out += surname;
        out += ' ';
        out += initials;
    } else if (form <= 4) {
        out += surname;
        out += ", ";
        out += initials;
    } else {
        out += initials;
        out += ' ';
        out += surname;
    }
}

} // namespace

std::string AuthorItem(std::string_view list, int n) {
    if (n < 1)
        return std::string(AbsentName);
    ItemWalk items(list);
    std::string_view item;
    for (int k = 1; k <= n; ++k)
        if (!items.Next(item))
            return std::string(AbsentName);
    return std::string(item);
}

int AuthorCount(std::string_view list) {
    ItemWalk items(list);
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

std::string FormatName(std::string_view surname, std::string_view i1, std::string_view i2,
                       std::string_view i3, int form) {
    form = ValidForm(form);
    const bool dotted = IsDotted(form);
    std::string initials;
    AppendInitial(initials, i1, dotted);
    AppendInitial(initials, i2, dotted);
    AppendInitial(initials, i3, dotted);
    std::string name;
    AppendName(name, surname, initials, form);
    return name;
}

std::string AuthorList(std::string_view authors, const StyleRecord& style) {
    const std::string_view list = authors.substr(0, MaxAuthorsText);
    const bool fullNames = !list.empty() && list.front() == FullNameMarker;
    const int count = AuthorCount(list);
    const Connector connector = LastAuthorConnector(style);
    std::string text;
    std::string initials;
    ItemWalk items(list);
    std::string_view item;
    for (int k = 1; k <= count && items.Next(item); ++k) {
        const bool last = k == count && count > 1;
        const int form = ValidForm(k == 1 ? style.FirstAuthorForm.Get()
                                   : last ? LastNameForm(style)
                                          : MiddleNameForm(style));
        const bool dotted = IsDotted(form);
        const NameParts name(item);
        initials.clear();
        if (fullNames) {
            AppendInitial(initials, GivenName(name), dotted);
        } else {
            for (int slot = 1; slot <= 3; ++slot)
                AppendInitial(initials, name.Initial(slot), dotted);
        }
        if (last && connector != Connector::None)
            text += connector == Connector::Ampersand ? " & " : " and ";
        AppendName(text, name.surname, initials, form);
        if (k < count && !(k == count - 1 && connector != Connector::None))
            text += ", ";
    }
    return text;
}
