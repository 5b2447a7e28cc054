/*
 * Turns authors into citation text. Both entry points follow one path: the form number is made
 * valid, the initials are gathered into one string with or without dots, and that string is joined
 * to the surname in the order the form asks for. FormatName does this for parts already split,
 * while AuthorList walks a whole authors text and adds the separators between names.
 */
#include "styles/AuthorNames.h"

namespace {

constexpr std::size_t MaxAuthorsText = 255;
constexpr std::size_t MaxInitials = 12;
constexpr int FullNameLetters = 12;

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

// Forms come in pairs, plain then dotted: 1 and 2 give "Smith JA" and "Smith J.A.", 3 and 4
// "Smith, JA" and "Smith, J.A.", 5 and 6 "JA Smith" and "J.A. Smith".
bool IsDotted(int form) {
    return form == 2 || form == 4 || form == 6;
}

void AppendInitial(std::string& initials, std::string_view initial, bool dotted) {
    if (initial == AbsentName)
        return;
    initials += initial;
    if (dotted)
        initials += '.';
    // The cut comes after the dot, so a twelve-letter given name in a dotted form reaches 13
    // characters and loses its dot.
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
    // Counted on the cut text, so the loop's idea of the last author matches the items it can
    // reach.
    const int count = AuthorCount(list);
    const Connector connector = LastAuthorConnector(style);
    std::string text;
    std::string initials;
    AuthorItems items(list);
    std::string_view item;
    for (int k = 1; k <= count && items.Next(item); ++k) {
        // A sole author does not count as last: it takes the first-author form and gets no
        // connector before it.
        const bool last = k == count && count > 1;
        const int form = ValidForm(k == 1 ? style.FirstAuthorForm.Get()
                                   : last ? LastNameForm(style)
                                          : MiddleNameForm(style));
        const bool dotted = IsDotted(form);
        const NameParts name(item);
        initials.clear();
        if (fullNames) {
            // The given name goes in as one initial, so a dotted form puts one dot after it, not
            // one per letter.
            AppendInitial(initials, GivenName(name), dotted);
        } else {
            for (int slot = 1; slot <= 3; ++slot)
                AppendInitial(initials, name.Initial(slot), dotted);
        }
        if (last && connector != Connector::None)
            text += connector == Connector::Ampersand ? " & " : " and ";
        AppendName(text, name.surname, initials, form);
        // The connector replaces the final comma: three names give "A, B and C" with one and "A,
        // B, C" without.
        if (k < count && !(k == count - 1 && connector != Connector::None))
            text += ", ";
    }
    return text;
}
