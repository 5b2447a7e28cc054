/*
 * Splits an authors text into names and a name into surname and initials. AuthorItems walks the
 * list one item per call, and AuthorItem and AuthorCount are loops over it; NameParts cuts a
 * single name, and Surname and NameInitial read from that cut. These two types hold views into the
 * caller's text, which must outlive them. ExchangeNames walks the list by itself, dropping empty
 * items and converting the text to UTF-8.
 */
#include "store/PersonNames.h"

#include "store/ExchangeText.h"
#include "store/Windows1252.h"

namespace {

constexpr std::size_t MaxNameLength = 40;

std::string_view WithoutMarker(std::string_view list) {
    if (!list.empty() && list.front() == FullNameMarker)
        list.remove_prefix(1);
    return list;
}

std::string_view CutToName(std::string_view item) {
    // The cut comes before the blank is dropped, so a long item that follows ", " keeps 39
    // characters of its name, not 40.
    item = item.substr(0, MaxNameLength);
    if (!item.empty() && item.front() == ' ')
        item.remove_prefix(1);
    return item;
}

// Capital letters of Windows-1252, the accented ones included.
bool IsCapital(unsigned char c) {
    // 0xD7 is the multiplication sign amid the accented capitals; the four single codes are Š, Œ,
    // Ž and Ÿ, which lie outside that range.
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A || c == 0x8C ||
           c == 0x8E || c == 0x9F;
}

bool RunTogetherInitials(std::string_view given) {
    if (given.empty() || given.size() > 4)
        return false;
    // "JM" passes, while "John" fails at its "o" and "J.M." at its first period, so both of those
    // stay as typed.
    for (char c : given)
        if (!IsCapital(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Initials as people type them after a surname: "JM", "J.M.", "J-P".
bool InitialsLike(std::string_view word) {
    if (word.empty() || word.size() > 6 || !IsCapital(static_cast<unsigned char>(word.front())))
        return false;
    for (char c : word)
        if (!IsCapital(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            return false;
    return true;
}

// "World Health Organization": three words or more whose last is no initials are not a surname and
// its initials but a corporate author, kept whole as the readers keep one.
bool CorporateName(std::string_view item) {
    const std::size_t blank = item.rfind(' ');
    // Differing first and last blanks mean at least two of them: "Smith John" has one and is a
    // person, and "van der Berg JM" is saved by its initials.
    return blank != std::string_view::npos && item.find(' ') != blank &&
           !InitialsLike(Trimmed(item.substr(blank + 1)));
}

} // namespace

AuthorItems::AuthorItems(std::string_view list) : rest(WithoutMarker(list)) {}

bool AuthorItems::Next(std::string_view& item) {
    if (ended)
        return false;
    const std::size_t comma = rest.find(',');
    item = CutToName(rest.substr(0, comma));
    // The item after the last comma ends the walk, even when empty: "Smith J," gives "Smith J",
    // then "", then false.
    ended = comma == std::string_view::npos;
    if (!ended)
        rest.remove_prefix(comma + 1);
    return true;
}

NameParts::NameParts(std::string_view name) {
    const std::size_t blank = name.rfind(' ');
    // Without a blank, the npos length takes the whole name.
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
    // One leading marker is already gone here, so the text "*" counts one empty author, but "Smith
    // J,*,Jones A" stops at 1.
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

std::vector<ExchangeName> ExchangeNames(std::string_view list) {
    bool fullNames = false;
    if (!list.empty() && list.front() == FullNameMarker) {
        fullNames = true;
        list.remove_prefix(1);
    }
    std::vector<ExchangeName> names;
    for (std::string_view item : Split(list, ',')) {
        item = Trimmed(item);
        if (item.empty())
            continue;
        ExchangeName name;
        // Under the marker the last word is a given name, so "*van Gogh Vincent" must not be taken
        // for a corporate author.
        if (!fullNames && CorporateName(item)) {
            name.surname = ExchangeText(item);
            names.push_back(std::move(name));
            continue;
        }
        name.surname = ExchangeText(Surname(item));
        const std::size_t blank = item.rfind(' ');
        if (blank != std::string_view::npos) {
            const std::string_view given = Trimmed(item.substr(blank + 1));
            if (!fullNames && RunTogetherInitials(given)) {
                for (char initial : given) {
                    if (!name.given.empty())
                        name.given += ' ';
                    // Each Windows-1252 byte is one character, so initials can be converted
                    // singly: "JM" becomes "J. M.".
                    name.given += Windows1252ToUtf8(std::string_view(&initial, 1));
                    name.given += '.';
                }
            } else {
                name.given = ExchangeText(given);
            }
        }
        names.push_back(std::move(name));
    }
    return names;
}
