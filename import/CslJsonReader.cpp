/*
 * Parses a whole CSL-JSON text at once and turns each object in its array into an ExchangeRecord.
 * ReadCslJson checks the nesting first, then parses, and returns early with an error text if
 * either fails. Item maps one object's keys to record fields with the help of Text, Names, Year
 * and TypeOf, which give an empty or default result for a value of the wrong kind instead of
 * throwing. Keys without a field are added to the dropped count that all items share.
 */
#include "import/CslJsonReader.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using Json = nlohmann::json;

// The deepest nesting of arrays and objects, counted without parsing: a parser that went into a
// text nested 10,000 deep would recurse as deep when the values are freed.
bool NestedTooDeep(std::string_view text) {
    // Brackets inside strings do not count, and a backslash skips the character after it so that
    // an escaped quote does not end the string. Depth 64 passes, 65 does not. A stray closing
    // bracket may take the depth below zero; the parser then rejects the text.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxCslJsonDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// A text or number value as text; anything else is empty.
std::string Text(const Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    // CSL allows volume, issue and year as numbers as well as strings, so 12 and "12" must give
    // the same text.
    if (value.is_number_integer())
        return std::to_string(value.get<std::int64_t>());
    if (value.is_number())
        return value.dump();
    return {};
}

std::vector<ExchangeName> Names(const Json& list) {
    std::vector<ExchangeName> names;
    if (!list.is_array())
        return names;
    for (const Json& name : list) {
        if (!name.is_object())
            continue;
        ExchangeName parsed;
        // A literal name, such as an institution's, is kept whole as the surname, and the other
        // name parts are not looked at.
        if (const auto literal = name.find("literal"); literal != name.end()) {
            parsed.surname = Text(*literal);
        } else {
            if (const auto family = name.find("family"); family != name.end())
                parsed.surname = Text(*family);
            // The particles ("van der") belong to the surname.
            for (const char* particle : {"non-dropping-particle", "dropping-particle"}) {
                // Each particle goes in front of what is there, so the order of the list matters:
                // family "Berg" with non-dropping "den" becomes "den Berg", then with dropping
                // "van" becomes "van den Berg".
                if (const auto found = name.find(particle); found != name.end() && !Text(*found).empty())
                    parsed.surname = Text(*found) + " " + parsed.surname;
            }
            if (const auto given = name.find("given"); given != name.end())
                parsed.given = Text(*given);
        }
        // A name with only a given part is left out, as is one whose values are neither text nor
        // numbers.
        if (!parsed.surname.empty())
            names.push_back(std::move(parsed));
    }
    return names;
}

// "issued": {"date-parts": [[2019, 5]]}, or {"raw": "2019-05"}, or {"literal": "2019"}.
std::string Year(const Json& issued) {
    if (!issued.is_object())
        return Text(issued);
    // The checks run from the outside in, since indexing an empty array would be undefined. For
    // [[2019, 5]] the result is "2019"; an empty [] or [[]] falls through to the other forms.
    if (const auto parts = issued.find("date-parts"); parts != issued.end() && parts->is_array() &&
                                                      !parts->empty() && (*parts)[0].is_array() &&
                                                      !(*parts)[0].empty())
        return Text((*parts)[0][0]);
    // These are returned whole, so "2019-05" keeps its month here.
    for (const char* form : {"raw", "literal"})
        if (const auto found = issued.find(form); found != issued.end())
            return Text(*found);
    return {};
}

ExchangeType TypeOf(const std::string& type) {
    if (type == "book")
        return ExchangeType::Book;
    if (type == "chapter" || type == "paper-conference" || type == "entry-encyclopedia" ||
        type == "entry-dictionary" || type == "entry")
        return ExchangeType::Chapter;
    return ExchangeType::Article;
}

ExchangeRecord Item(const Json& item, std::int32_t& dropped) {
    ExchangeRecord record;
    std::string pageFirst;
    // The library's default object keeps its keys sorted, so "container-author" comes before
    // "editor" and the editors win when an item has both. It also means "type" is seen after the
    // names, so checks that depend on the type wait until the loop is done.
    for (const auto& [key, value] : item.items()) {
        if (key == "type")
            record.type = TypeOf(Text(value));
        else if (key == "author")
            record.authors = Names(value);
        else if (key == "editor" || key == "container-author")
            record.editors = Names(value);
        else if (key == "title")
            record.title = Text(value);
        else if (key == "container-title")
            record.container = Text(value);
        else if (key == "publisher")
            record.publisher = Text(value);
        else if (key == "publisher-place")
            record.city = Text(value);
        else if (key == "issued")
            record.year = Year(value);
        else if (key == "volume")
            record.volume = Text(value);
        else if (key == "issue")
            record.issue = Text(value);
        else if (key == "page")
            record.pages = ParseExchangePages(Text(value));
        else if (key == "page-first")
            pageFirst = Text(value);
        else if (key == "abstract")
            record.abstract = Text(value);
        else if (key == "keyword") {
            const std::string keywords = Text(value);
            std::string_view rest = keywords;
            while (!rest.empty()) {
                // Commas and semicolons both separate: "heart; lung,,liver" gives heart, lung and
                // liver. Blanks around a term are trimmed and empty terms skipped.
                const std::size_t end = rest.find_first_of(",;");
                std::string_view term = rest.substr(0, end);
                const std::size_t begin = term.find_first_not_of(' ');
                if (begin != std::string_view::npos)
                    record.keywords.emplace_back(term.substr(begin, term.find_last_not_of(' ') - begin + 1));
                rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            }
        } else if (key != "id")
            ++dropped; // the id is the item's key, which records have no use for
    }
    // "page-first" is a fallback, used only if "page" gave no first page.
    if (record.pages.first.empty())
        record.pages.first = pageFirst;
    // In these records a non-empty Editor is what makes a book, so an article that kept its
    // editors would change type. They count as one dropped field however many names there were.
    if (record.type == ExchangeType::Article && !record.editors.empty()) {
        record.editors.clear();
        ++dropped;
    }
    return record;
}

} // namespace

ExchangeReading ReadCslJson(std::string_view text, std::size_t limit) {
    ExchangeReading reading;
    reading.limit = limit;
    // This has to come before the parse, because the nesting is what could exhaust the stack.
    if (NestedTooDeep(text)) {
        reading.error = "The file is not CSL-JSON: it is nested deeper than " +
                        std::to_string(MaxCslJsonDepth) + " levels.";
        return reading;
    }
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) {
        std::string reason = error.what();
        // "[json.exception.parse_error.101] parse error at line 1, ..." without its prefix.
        if (const std::size_t bracket = reason.find("] ");
            reason.starts_with("[json") && bracket != std::string::npos)
            reason = reason.substr(bracket + 2);
        // The parser quotes the bytes it last read, which may be anything (invalid UTF-8, a
        // terminal's control sequences); the line and column already say where.
        if (const std::size_t quoted = reason.find("; last read: "); quoted != std::string::npos)
            reason.erase(quoted);
        reading.error = "The file is not CSL-JSON: " + reason;
        return reading;
    }
    // A single item is wrapped in an array so that the loop below handles both forms.
    if (document.is_object())
        document = Json::array({std::move(document)});
    if (!document.is_array()) {
        reading.error = "The file is not CSL-JSON: it holds no array of items.";
        return reading;
    }
    for (const Json& item : document) {
        // Tested before each item, so items past the limit are neither converted nor counted as
        // skipped.
        if (reading.Full())
            break;
        if (!item.is_object()) {
            ++reading.skippedEntries;
            continue;
        }
        reading.Add(Item(item, reading.droppedFields));
    }
    return reading;
}
