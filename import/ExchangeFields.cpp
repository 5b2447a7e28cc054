/*
 * Derives from a record's raw fields what the exchange formats need: its type, its page range and
 * its keyword list. Fields are trimmed and cut up first, and each piece is converted by
 * ExchangeText as it is stored.
 */
#include "import/ExchangeFields.h"

#include "store/ExchangeText.h"

namespace {

// Empty text does not count as digits, so "12-" keeps an empty last page instead of being filled
// up to 12.
bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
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

PageRange ExchangePages(std::string_view pages) {
    pages = Trimmed(pages);
    // "431-456, 791-823": a list of ranges goes out as it stands.
    if (pages.find_first_of(",;") != std::string_view::npos)
        return {ExchangeText(pages), {}};
    const std::size_t dash = pages.find('-');
    if (dash == std::string_view::npos)
        return {ExchangeText(pages), {}};
    PageRange range{ExchangeText(pages.substr(0, dash)), ExchangeText(pages.substr(dash + 1))};
    // For all digits find_last_not_of gives npos, and adding 1 wraps it to 0; "S12" gives 1,
    // leaving "12".
    const std::size_t digitsAt = range.first.find_last_not_of("0123456789") + 1;
    const std::string_view digits = std::string_view(range.first).substr(digitsAt);
    // A shorter end borrows the leading characters of the start: "3642-9" takes "364" and adds
    // "9". In "12-15" the lengths are equal and nothing changes.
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
        // Blanks may follow the star, hence the second trim; a lone "*" ends up empty and is
        // dropped.
        if (!term.empty() && term.front() == '*')
            term = Trimmed(term.substr(1));
        if (!term.empty())
            terms.push_back(ExchangeText(term));
    }
    return terms;
}
