#include "import/ExchangeFields.h"

#include "import/TrimmedText.h"
#include "store/PersonNames.h"
#include "store/Windows1252.h"

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Capital letters of Windows-1252, the accented ones included.
bool IsCapital(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A || c == 0x8C ||
           c == 0x8E || c == 0x9F;
}

bool RunTogetherInitials(std::string_view given) {
    if (given.empty() || given.size() > 4)
        return false;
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
    return blank != std::string_view::npos && item.find(' ') != blank &&
           !InitialsLike(Trimmed(item.substr(blank + 1)));
}

} // namespace

ExchangeType ExchangeTypeOf(const ReferenceRecord& record) {
    if (!IsBook(record))
        return ExchangeType::Article;
    const std::string_view book = Trimmed(FieldText(record.Source));
    if (!book.empty() && book != Trimmed(FieldText(record.Title)))
        return ExchangeType::Chapter;
    return ExchangeType::Book;
}

std::string ExchangeText(std::string_view field) {
    // Line breaks inside a field (an abstract typed with paragraphs) become one blank each.
    std::string joined;
    bool inBreak = false;
    for (char c : Trimmed(field)) {
        const bool isBreak = c == '\r' || c == '\n' || c == '\t';
        if (!isBreak)
            joined += c;
        else if (!inBreak)
            joined += ' ';
        inBreak = isBreak;
    }
    return Windows1252ToUtf8(joined);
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

PageRange ExchangePages(std::string_view pages) {
    pages = Trimmed(pages);
    // "431-456, 791-823": a list of ranges goes out as it stands.
    if (pages.find_first_of(",;") != std::string_view::npos)
        return {ExchangeText(pages), {}};
    const std::size_t dash = pages.find('-');
    if (dash == std::string_view::npos)
        return {ExchangeText(pages), {}};
    PageRange range{ExchangeText(pages.substr(0, dash)), ExchangeText(pages.substr(dash + 1))};
    const std::size_t digitsAt = range.first.find_last_not_of("0123456789") + 1;
    const std::string_view digits = std::string_view(range.first).substr(digitsAt);
    if (AllDigits(range.last) && AllDigits(digits) && range.last.size() < digits.size())
        range.last = range.first.substr(0, range.first.size() - range.last.size()) + range.last;
    return range;
}

std::vector<std::string> ExchangeKeywords(std::string_view keywords) {
    constexpr std::string_view Marker = "MH:";
    std::vector<std::string> terms;
    if (!keywords.starts_with(Marker))
        return terms;
    for (std::string_view term : Split(keywords.substr(Marker.size()), ';')) {
        term = Trimmed(term);
        if (!term.empty() && term.front() == '*')
            term = Trimmed(term.substr(1));
        if (!term.empty())
            terms.push_back(ExchangeText(term));
    }
    return terms;
}
