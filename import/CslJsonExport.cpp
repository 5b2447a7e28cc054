/*
 * Each record becomes one JSON object on one line: it is first turned into an ExchangeRecord,
 * whose fields are then copied to CSL names in a fixed order, which the ordered JSON type keeps.
 * The array around the items is put together as text, so an item can also be made alone. A single
 * key maker serves the whole export and is asked once per record, in record order.
 */
#include "import/CslJsonExport.h"

#include "import/BibtexKeys.h"
#include "import/ExchangeRecord.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

Json Names(const std::vector<ExchangeName>& names) {
    Json list = Json::array();
    for (const ExchangeName& name : names) {
        // A name without initials is a corporate author, which CSL takes whole.
        if (name.given.empty())
            list.push_back(Json{{"literal", name.surname}});
        else
            list.push_back(Json{{"family", name.surname}, {"given", name.given}});
    }
    return list;
}

// An empty value adds no member, so the item has no "volume": "" for a record without a volume.
void Set(Json& item, const char* key, const std::string& value) {
    if (!value.empty())
        item[key] = value;
}

} // namespace

std::string CslJsonItem(const ReferenceRecord& record, std::string_view id) {
    const ExchangeRecord exchange = ExchangeRecordOf(record);
    Json item = Json::object();
    item["id"] = std::string(id);
    item["type"] = exchange.type == ExchangeType::Article ? "article-journal"
                   : exchange.type == ExchangeType::Book  ? "book"
                                                          : "chapter";
    if (!exchange.authors.empty())
        item["author"] = Names(exchange.authors);
    Set(item, "title", exchange.title);
    Set(item, "container-title", exchange.container);
    if (!exchange.editors.empty())
        item["editor"] = Names(exchange.editors);
    Set(item, "publisher", exchange.publisher);
    Set(item, "publisher-place", exchange.city);
    if (!exchange.year.empty()) {
        // A year of digits alone goes out as a number, "1998" as [[1998]]: a list of dates, each a
        // list that starts with its year. Anything else, such as "1998a", stays text.
        const bool digits = exchange.year.find_first_not_of("0123456789") == std::string::npos;
        item["issued"] = digits ? Json{{"date-parts", Json::array({Json::array({std::stoi(exchange.year)})})}}
                                : Json{{"literal", exchange.year}};
    }
    Set(item, "volume", exchange.volume);
    Set(item, "issue", exchange.issue);
    // 3642 and 3649 give "3642-3649"; without a last page the first stands alone, with no dash.
    Set(item, "page",
        exchange.pages.last.empty() ? exchange.pages.first
                                    : exchange.pages.first + "-" + exchange.pages.last);
    Set(item, "abstract", exchange.abstract);
    std::string keywords;
    for (const std::string& keyword : exchange.keywords)
        keywords += (keywords.empty() ? "" : ", ") + keyword;
    Set(item, "keyword", keywords);
    // The texts are UTF-8 made from Windows-1252 and always well-formed.
    return item.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string CslJsonExport(std::span<const ReferenceRecord> records) {
    std::string out(CslJsonStart);
    BibtexKeys keys;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i > 0)
            out += CslJsonBetween;
        out += CslJsonItem(records[i], keys.Next(records[i]));
    }
    // CslJsonEnd opens with the line break that ends the last item; with no items that would leave
    // a blank line.
    out += records.empty() ? "]\n" : std::string(CslJsonEnd);
    return out;
}
