#pragma once

#include <string>
#include <string_view>
#include <vector>

// The name rules that the formatter, the list lines and the exchange formats share.
//
// An authors text is a comma-separated list of names such as "Smith JM, Jones AB"; each name is a
// surname, a blank and initials. A leading "*" marks full given names ("*Smith John").
inline constexpr char FullNameMarker = '*';
// What AuthorItem gives past the last author, and NameInitial for an initial that is not there.
inline constexpr std::string_view AbsentName = "*";
// AbsentName as one character, which is how an initial slot holds it.
inline constexpr char AbsentInitial = '*';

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

// The list's items as AuthorItem gives them, in order, without copying them.
class AuthorItems {
public:
    explicit AuthorItems(std::string_view list);

    // False after the last item.
    bool Next(std::string_view& item);

private:
    std::string_view rest;
    bool ended = false;
};

// A name split at its last blank: the surname before it and the letters after it, from which the
// initials are taken. A name without a blank is all surname and has no initials.
struct NameParts {
    explicit NameParts(std::string_view name);

    // NameInitial as one character.
    char Initial(int k) const;

    std::string_view surname;
    std::string_view letters;
};

// One author or editor as the exchange formats write it, in UTF-8. `given` is empty for a name without a
// blank, such as a corporate author.
struct ExchangeName {
    std::string surname;
    std::string given; // initials as "J. M.", a full given name as it stands
    bool operator==(const ExchangeName&) const = default;
};

// "Smith JM, Jones AB" or "*Smith John": the names in order, empty ones left out. Run-together
// initials are spelled out with periods; given names are kept as they are. A name of three words or
// more that does not end in initials ("World Health Organization") is a corporate author, whole.
std::vector<ExchangeName> ExchangeNames(std::string_view list);
