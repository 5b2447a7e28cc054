/*
 * Builds RIS text from records by way of an ExchangeRecord, one tagged line per value, with TY
 * first and ER last because these two lines bound a record for its reader.
 */
#include "import/RisExport.h"

#include "import/ExchangeRecord.h"

namespace {

void Tag(std::string& out, std::string_view tag, std::string_view value) {
    // An empty value writes no line, so the callers can pass fields without testing them first.
    if (value.empty())
        return;
    out += tag;
    out += "  - ";
    out += value;
    out += '\n';
}

void Names(std::string& out, std::string_view tag, const std::vector<ExchangeName>& names) {
    // A name without a given part goes out whole, as "World Health Organization" does; otherwise
    // the form is "Smith, John".
    for (const ExchangeName& name : names)
        Tag(out, tag, name.given.empty() ? name.surname : name.surname + ", " + name.given);
}

} // namespace

std::string RisRecord(const ReferenceRecord& record) {
    const ExchangeRecord exchange = ExchangeRecordOf(record);
    const ExchangeType type = exchange.type;
    std::string out;
    Tag(out, "TY", type == ExchangeType::Article ? "JOUR" : type == ExchangeType::Book ? "BOOK" : "CHAP");
    Names(out, "AU", exchange.authors);
    Tag(out, "TI", exchange.title);
    // The container is the journal of an article, but the enclosing title of a book or chapter.
    Tag(out, type == ExchangeType::Article ? "JO" : "T2", exchange.container);
    // A2, the secondary authors, are a book's or chapter's editors to every RIS reader; the older ED
    // tag is not read by all of them.
    Names(out, "A2", exchange.editors);
    Tag(out, "PB", exchange.publisher);
    Tag(out, "CY", exchange.city);
    Tag(out, "PY", exchange.year);
    Tag(out, "VL", exchange.volume);
    Tag(out, "IS", exchange.issue);
    Tag(out, "SP", exchange.pages.first);
    Tag(out, "EP", exchange.pages.last);
    Tag(out, "AB", exchange.abstract);
    for (const std::string& keyword : exchange.keywords)
        Tag(out, "KW", keyword);
    // Written directly, since Tag would drop a line whose value is empty.
    out += "ER  - \n";
    return out;
}

std::string RisExport(std::span<const ReferenceRecord> records) {
    std::string out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += RisRecord(records[i]);
    }
    return out;
}
