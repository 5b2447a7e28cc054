/*
 * Turns records into RIS text: one tagged line for each value that is present, closed by an ER
 * line. RisExport joins what RisRecord gives for each record, and RisRecord writes its values
 * through Names and Tag. Tag drops empty values, so fields are passed to it without a test.
 */
#include "cli/RisExport.h"

#include "cli/ExchangeFields.h"

namespace {

void Tag(std::string& out, std::string_view tag, std::string_view value) {
    if (value.empty())
        return;
    out += tag;
    out += "  - ";
    out += value;
    out += '\n';
}

// Each name gets a line of its own, as "Smith, John", or the surname alone when there is no given
// name.
void Names(std::string& out, std::string_view tag, std::string_view list) {
    for (const ExchangeName& name : ExchangeNames(list))
        Tag(out, tag, name.given.empty() ? name.surname : name.surname + ", " + name.given);
}

} // namespace

std::string RisRecord(const ReferenceRecord& record) {
    const ExchangeType type = ExchangeTypeOf(record);
    std::string out;
    Tag(out, "TY", type == ExchangeType::Article ? "JOUR" : type == ExchangeType::Book ? "BOOK" : "CHAP");
    Names(out, "AU", FieldText(record.Authors));
    std::string title = ExchangeText(FieldText(record.Title));
    const std::string source = ExchangeText(FieldText(record.Source));
    // A book's source is written only here, standing in for an empty title; JO and T2 below are
    // for articles and chapters.
    if (type == ExchangeType::Book && title.empty())
        title = source;
    Tag(out, "TI", title);
    if (type == ExchangeType::Article)
        Tag(out, "JO", source);
    else if (type == ExchangeType::Chapter)
        Tag(out, "T2", source);
    if (type != ExchangeType::Article) {
        // A2, the secondary authors, are a book's or chapter's editors to every RIS reader; the
        // older ED tag is not read by all of them.
        Names(out, "A2", FieldText(record.Editor));
        Tag(out, "PB", ExchangeText(FieldText(record.Publisher)));
        Tag(out, "CY", ExchangeText(FieldText(record.City)));
    }
    Tag(out, "PY", ExchangeText(FieldText(record.Year)));
    Tag(out, "VL", ExchangeText(FieldText(record.Volume)));
    Tag(out, "IS", ExchangeText(FieldText(record.Issue)));
    const PageRange pages = ExchangePages(FieldText(record.Pages));
    Tag(out, "SP", pages.first);
    Tag(out, "EP", pages.last);
    Tag(out, "AB", ExchangeText(FieldText(record.Abstract)));
    for (const std::string& keyword : ExchangeKeywords(FieldText(record.Keywords)))
        Tag(out, "KW", keyword);
    // Written without Tag, which would drop a line that has no value; RIS needs ER to end the
    // record.
    out += "ER  - \n";
    return out;
}

std::string RisExport(std::span<const ReferenceRecord> records) {
    std::string out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The blank line stands between records only, so an empty span gives an empty string.
        if (i > 0)
            out += '\n';
        out += RisRecord(records[i]);
    }
    return out;
}
